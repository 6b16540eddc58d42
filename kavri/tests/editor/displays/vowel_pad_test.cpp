// The vowel pad: where the table's letters sit, presses and drags clamped into the pad, the
// resets of Ctrl-click and double click (and not of a triple click), the order of the gestures,
// and what the trail and the live point draw.
#include "kavri/src/editor/displays/vowel_pad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <utility>

#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/tests/support/display_script.h"
#include "velmar/tests/support/scene.h"

namespace kavri::editor::displays {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using toolkit::core::Modifiers;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::layout::px;
using velmar::testing::El;
using Strings = std::vector<std::string>;

// Only the second of the four flags is set; the reset test presses with it held.
constexpr Modifiers ctrl{false, true, false, false};
// A pad of 400 × 200 at the window's origin: its pad rectangle is (35, 22.5) to (365, 177.5).
constexpr float pad_left = 35, pad_top = 22.5f, pad_width = 330, pad_height = 155;

// Positions are compared as fractions of the pad, from 0 to 1 on both axes, within 0.001. The loop
// after the cases walks four tables and holds each vowel to that range.
TEST(VowelPositions, TenorAndBassLettersSitInsideThePad) {
    struct Case {
        std::uint8_t table;
        std::size_t vowel;
        float x, y;
    };
    // Table 1 is checked for vowels 0 to 4 and table 0 for its first alone. That one has y = 0,
    // right on the pad's edge, so the range check further down has to accept the ends 0 and 1
    // themselves.
    for (const Case& c : {Case{1, 0, 0.315f, 0.0667f}, Case{1, 1, 0.4f, 0.25f}, Case{1, 2, 0.71f, 0.6667f},
                          Case{1, 3, 0.85f, 0.25f}, Case{1, 4, 0.95f, 0.1667f}, Case{0, 0, 0.375f, 0.0f}}) {
        const auto p = dsp::vowel_positions(c.table)[c.vowel];
        EXPECT_NEAR(p.x, c.x, 1e-3) << int(c.table) << " " << c.vowel;
        EXPECT_NEAR(p.y, c.y, 1e-3) << int(c.table) << " " << c.vowel;
    }
    // No vowel of any table needs the clamp.
    for (std::uint8_t t = 0; t < 4; ++t)
        for (const auto& p : dsp::vowel_positions(t)) {
            EXPECT_GE(p.x, 0.0f);
            EXPECT_LE(p.x, 1.0f);
            EXPECT_GE(p.y, 0.0f);
            EXPECT_LE(p.y, 1.0f);
        }
}

// Holds everything a pad reads as fields of the fixture, so a test can change the trail or the
// sounding voice after the pad is open and see it in the next draw. Tests that open a pad per case
// call finish() before the next one.
class VowelPadScript : public velmar::testing::DisplayScript {
protected:
    // The defaults are what a reset goes back to, so the reset test expects exactly 0.71 and 0.67.
    // They also put the set point almost on the tenor's "a" at (0.71, 0.6667), and x carries F2
    // while y carries F1.
    FloatParam x{"Vowel F2", 0.71f, FloatRange::linear(0, 1)};
    FloatParam y{"Vowel F1", 0.67f, FloatRange::linear(0, 1)};
    VowelTrail trail;
    DisplaySnapshot sounding;  // no voice sounding

    // The pad fills its 400 × 200 window from the origin, which is what makes the pixel constants
    // above hold. Table 1 supplies the letters that the guide and letter tests look for.
    velmar::testing::Script& open_pad() {
        return open(
            [this] {
                VowelPad pad(x, y);
                pad.width(px(400)).height(px(200)).trail(trail).sounding(sounding).table(1);
                return El(std::move(pad));
            },
            {400, 200});
    }
    // Turns pad fractions into window pixels, with v growing downward: at(0.25, 0.5) is 35 + 82.5
    // = 117.5 across and 22.5 + 77.5 = 100 down.
    [[nodiscard]] static Point at(float u, float v) { return {pad_left + u * pad_width, pad_top + v * pad_height}; }
};

// Each case puts both parameters back to their start first, because a press writes its result into
// them. The messages are taken in two batches, once after the press and once after the release, so
// the order within each gesture can be checked.
TEST_F(VowelPadScript, APressJumpsThereClampedIntoThePadAndTheReleaseEndsXThenY) {
    struct Case {
        Point at;
        float x, y;
    };
    // The press at (5, 5) would be (5 − 35) / 330 = −0.09 and (5 − 22.5) / 155 = −0.11, both
    // clamped to 0. The one at (398, 100) is 1.1 across, clamped to 1, and 77.5 / 155 = 0.5 down.
    for (const Case& c : {Case{at(0.25f, 0.5f), 0.25f, 0.5f}, Case{{5, 5}, 0, 0},  // in the margin: the corner
                          Case{{398, 100}, 1, 0.5f}, Case{at(1, 1), 1, 1}}) {
        (void)x.set_normalized_value(0.71f);
        (void)y.set_normalized_value(0.67f);
        auto& s = open_pad();
        s.move_to(c.at).press();
        const Strings pressed = s.take_described();
        // Both axes open before either is set. The sets that follow are not compared as text; the
        // parameter values at the end of the case stand for them, with room for rounding.
        ASSERT_GE(pressed.size(), 2u);
        EXPECT_EQ(pressed[0], "begin Vowel F2");
        EXPECT_EQ(pressed[1], "begin Vowel F1");
        s.release();
        EXPECT_EQ(s.take_described(), (Strings{"end Vowel F2", "end Vowel F1"}));
        EXPECT_NEAR(x.unmodulated_value(), c.x, 1e-5) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(y.unmodulated_value(), c.y, 1e-5) << c.at.x << ", " << c.at.y;
        finish();
    }
}

TEST_F(VowelPadScript, OnlyAxesThatChangePushAndADragPinsAtTheEdges) {
    (void)x.set_normalized_value(0.5f);
    (void)y.set_normalized_value(0.5f);
    auto& s = open_pad();
    // Both gestures open even though the press lands on the set point, since a later move may
    // change either axis. Only the sets are left out when the value is the same.
    s.move_to(at(0.5f, 0.5f)).press();
    EXPECT_EQ(s.take_described(), (Strings{"begin Vowel F2", "begin Vowel F1"})) << "on the set point: no set";
    s.move_to(at(0.75f, 0.5f));
    EXPECT_EQ(s.take_described(), (Strings{"set Vowel F2 0.75"}));
    // This is −135 / 330 across and 877.5 / 155 down, so F2 is pinned at 0 and F1 at 1. The next
    // position is outside on the same two sides and clamps to the same values, hence no messages.
    s.move_to({-100, 900});
    EXPECT_EQ(s.take_described(), (Strings{"set Vowel F2 0", "set Vowel F1 1"}));
    s.move_to({-50, 950});
    EXPECT_TRUE(s.take().empty()) << "pinned: nothing changes";
    EXPECT_NE(s.interaction(), MouseInteraction::Crosshair) << "no crosshair while dragging outside";
    s.release();
    EXPECT_EQ(s.take_described(), (Strings{"end Vowel F2", "end Vowel F1"}));
}

// Runs the same checks for the two ways to reset, starting from values that are neither the
// defaults nor the pressed point, so that each step shows in the messages.
TEST_F(VowelPadScript, CtrlClickAndDoubleClickResetBothAndStartNoDrag) {
    for (bool double_click : {false, true}) {
        (void)x.set_normalized_value(0.2f);
        (void)y.set_normalized_value(0.3f);
        auto& s = open_pad();
        s.move_to(at(0.4f, 0.4f));
        if (double_click) {
            // The first click is an ordinary press that moves the point to (0.4, 0.4). Its
            // messages are thrown away so that only those of the second press are compared.
            s.click();
            (void)s.take();
            s.press();
        } else {
            s.modifiers(ctrl).press();
        }
        // A reset is a complete gesture per axis, begin, set and end, one axis after the other.
        // Nothing is left open, so the release that follows has no end to send.
        EXPECT_EQ(s.take_described(), (Strings{"begin Vowel F2", "set Vowel F2 0.71", "end Vowel F2", "begin Vowel F1",
                                               "set Vowel F1 0.67", "end Vowel F1"}));
        s.move_to(at(0.1f, 0.1f)).release();
        EXPECT_TRUE(s.take().empty()) << "no drag after a reset";
        EXPECT_FLOAT_EQ(x.unmodulated_value(), 0.71f);
        finish();
    }
}

TEST_F(VowelPadScript, ATripleClickIsAPlainPressThatDrags) {
    auto& s = open_pad();
    s.move_to(at(0.4f, 0.4f)).click().click();
    (void)s.take();
    // After two full clicks the second has reset both values, and this third press has to jump
    // back to (0.4, 0.4) as a plain one does.
    s.press();
    const Strings third = s.take_described();
    ASSERT_FALSE(third.empty());
    EXPECT_EQ(third[0], "begin Vowel F2");
    s.move_to(at(0.6f, 0.4f));
    // The press already left F1 at 0.4 and the move keeps that height, so F2 alone is set.
    EXPECT_EQ(s.take_described(), (Strings{"set Vowel F2 0.6"}));
    s.release();
}

// With the point on the grid's top edge, the glow around it is clipped by the pad, not the grid.
TEST_F(VowelPadScript, TheGlowIsClippedToThePadNotTheGrid) {
    // With y at 0 the point lies at 22.5 px, on the grid's top edge, where the glow reaches above
    // the grid and the two possible clips give different pictures.
    y.set_plain_value_from_double(0);
    auto& s = open_pad();
    toolkit::render::Renderer r;
    s.runtime().draw(r);
    const toolkit::core::Color glow = velmar::widgets::Palette::accent.with_alpha(0.05f);
    std::vector<toolkit::core::Rectangle> clips;
    std::optional<toolkit::core::Rectangle> glow_clip;
    // Walks the commands in drawing order and keeps the clips open at each moment as a stack, so
    // the last entry is the innermost clip around the current quad.
    for (const auto& c : r.scene().base) {
        if (auto* push = std::get_if<toolkit::render::PushClip>(&c)) clips.push_back(push->bounds);
        if (std::holds_alternative<toolkit::render::PopClip>(c) && !clips.empty()) clips.pop_back();
        // The background can be something other than a plain colour, so that is tested before it
        // is compared. Should several quads have the glow's colour, the clip of the last one is
        // kept.
        if (auto* q = std::get_if<toolkit::render::QuadCommand>(&c);
            q && std::get_if<toolkit::core::Color>(&q->background) &&
            *std::get_if<toolkit::core::Color>(&q->background) == glow && !clips.empty())
            glow_clip = clips.back();
    }
    ASSERT_TRUE(glow_clip) << "the glow is drawn in a clip";
    EXPECT_EQ(*glow_clip, (toolkit::core::Rectangle{0, 0, 400, 200}));
}

// The guides from the set point to the pad's edges give way to the letters they would run through:
// with the point just above or right of the tenor's "a", neither crosses its letter, and both still
// reach their edges.
TEST_F(VowelPadScript, TheGuidesStopShortOfTheVowelLetters) {
    const toolkit::core::Color guide = velmar::widgets::Palette::accent.with_alpha(0.45f);
    const Point a = at(0.71f, 0.6667f);
    const float w = velmar::widgets::measure_text("a", velmar::widgets::fonts::mono, 13);
    // The box the letter is taken to cover: as wide as the text measures, centred on the vowel,
    // and 4 px to each side of it vertically.
    const toolkit::core::Rectangle letter{a.x - w / 2, a.y - 4, w, 8};
    // The first point is straight above the letter, in the way of the guide to the bottom edge;
    // the second is level with it on the right, in the way of the guide to the left edge.
    for (const auto& [u, v] : {std::pair{0.71f, 0.5f}, std::pair{0.75f, 0.6667f}}) {
        (void)x.set_normalized_value(u);
        (void)y.set_normalized_value(v);
        auto& s = open_pad();
        // A guide interrupted by a letter is drawn as several quads, so the lengths are summed by
        // direction. A quad at most 1.01 px wide counts as vertical.
        float vertical = 0, horizontal = 0;
        for (const auto& q : velmar::testing::draw_scene(s).quads_of(guide)) {
            EXPECT_FALSE(q.bounds.intersects(letter)) << u << ", " << v;
            (q.bounds.width <= 1.01f ? vertical : horizontal) += std::max(q.bounds.width, q.bounds.height);
        }
        const Point p = at(u, v);
        // Up to 14 px may be lost to the gap. From (0.71, 0.5) the way down is 177.5 − 100 = 77.5
        // px, so more than 63.5 px has to be drawn; a guide that ended at the letter would fall
        // short.
        EXPECT_GT(vertical, pad_top + pad_height - p.y - 14) << u << ", " << v;
        EXPECT_GT(horizontal, p.x - pad_left - 14) << u << ", " << v;
        finish();
    }
}

// The trail and the sounding voice are the editor's, read when the pad draws: they move without
// a new view.
TEST_F(VowelPadScript, TheTrailDrawsOneSegmentFewerThanItsPointsAndTheLiveRingNeedsDistance) {
    const toolkit::core::Color trail_color = velmar::widgets::Palette::accent.with_alpha(0.45f);
    // The guides have this same colour but are drawn as quads, so looking at strokes 1.5 px wide
    // leaves the trail alone.
    auto trail_strokes = [&](const velmar::testing::Scene& scene) {
        std::vector<velmar::testing::DrawnStroke> out;
        for (const auto& st : scene.strokes_of_width(1.5f))
            if (st.color == trail_color) out.push_back(st);
        return out;
    };
    trail.push({0.1f, 0.1f});
    auto& s = open_pad();
    EXPECT_TRUE(trail_strokes(velmar::testing::draw_scene(s)).empty()) << "one point: no line";
    // Adds 23 points to the one already there, 24 in all. The pad is not opened again, so the next
    // draw also shows that it reads the trail afresh.
    for (int i = 1; i < 24; ++i) trail.push({0.03f * static_cast<float>(i), 0.5f});
    const auto strokes = trail_strokes(velmar::testing::draw_scene(s));
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].points.size(), 24u) << "23 segments";

    // The live ring's hole: a disc of radius 3 in the panel's darkest colour.
    auto live_rings = [&] {
        std::size_t n = 0;
        for (const auto& q : velmar::testing::draw_scene(s).quads_of(velmar::widgets::Palette::bg_1))
            if (q.bounds.width == 6.0f && q.bounds.height == 6.0f) ++n;
        return n;
    };
    EXPECT_EQ(live_rings(), 0u) << "no voice sounding";
    sounding.pad_x = 0.2f;
    sounding.pad_y = 0.2f;
    EXPECT_EQ(live_rings(), 0u) << "the point of a voice that does not sound";
    sounding.active = true;
    // One pixel across is 1 / 330 of the range, so this puts the voice 1.5 px to the right of the
    // set point and level with it, too near for a ring of its own.
    sounding.pad_x = 0.71f + 1.5f / pad_width;
    sounding.pad_y = 0.67f;
    EXPECT_EQ(live_rings(), 0u) << "1.5 px from the set point";
    // Now the voice is about 168 px to the left of the set point and 73 px above it, far enough
    // for the ring to show.
    sounding.pad_x = 0.2f;
    sounding.pad_y = 0.2f;
    EXPECT_EQ(live_rings(), 1u);
    const auto letters = velmar::testing::draw_scene(s);
    for (const char* l : {"i", "e", "a", "o", "u", "F2 ›", "F1 ↓"}) EXPECT_TRUE(letters.has_text(l)) << l;
}

}  // namespace
}  // namespace kavri::editor::displays
