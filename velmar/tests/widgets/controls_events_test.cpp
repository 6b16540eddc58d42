// Event scripts for the segmented selector, the amount bar and the power toggle.
#include <gtest/gtest.h>

#include "dorvik/src/params/enums/fx_enums.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/amount_bar.h"
#include "velmar/src/widgets/power_toggle.h"
#include "velmar/src/widgets/segmented.h"
#include "velmar/tests/support/params.h"
#include "velmar/tests/support/scene.h"
#include "velmar/tests/support/script.h"

namespace velmar::widgets {
namespace {

using framework::params::BoolParam;
using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::IntParam;
using framework::params::ParamKind;
using testing::El;
using testing::Script;
using toolkit::core::Modifiers;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Status;
using toolkit::layout::px;
using Strings = std::vector<std::string>;

// Drives a segmented selector, an amount bar and a power toggle with synthetic input and checks
// what comes back: the published messages, the parameter values, the event status and the
// pointer's state. Views hold references to parameters owned by the test, and the fake GUI context
// writes each message into them, so one press changes what the next one meets. The fixture closes
// the window after a script and checks that its gestures were paired. The last test reads drawn
// quads instead of messages.
constexpr Modifiers shift{true, false, false, false};
constexpr Modifiers ctrl{false, true, false, false};
constexpr Modifiers none{};

EnumParam filter_mode(int index) { return testing::enum_param<dorvik::params::FilterMode>("Mode", index); }

// Ends every script with the window closed and checks the pairing of begins and ends and of the
// pointer's hides and shows.
class ControlScript : public ::testing::Test {
protected:
    std::optional<Script> script;
    // Replacing a script destroys the old one first, which restores the earlier pointer before the
    // new script saves it.
    Script& open(std::function<El()> view) { return script.emplace(std::move(view)); }
    void TearDown() override {
        if (!script) return;
        // Closing comes before the checks because widget states dropped with the window may still
        // owe an EndSet or a show of the pointer.
        script->close();
        EXPECT_TRUE(script->gui.balanced());
        EXPECT_EQ(script->pointer.hides, script->pointer.shows);
    }
};

// A selector of width w at the window's origin: segment i's centre.
Point segment_centre(float w, int n, int i) {
    // The width loses a 2-px margin at each side and a 2-px gap between neighbours, and the rest
    // is shared out. For w = 110 and n = 2 a segment is (110 - 4 - 2) / 2 = 52 px wide, so segment
    // 1 is centred at 2 + 54 + 26 = 82.
    const float s = (w - 4 - 2 * static_cast<float>(n - 1)) / static_cast<float>(n);
    return {2 + static_cast<float>(i) * (s + 2) + s / 2, 14};
}

TEST_F(ControlScript, SegmentPressesAreWholeGesturesOfTheParametersKind) {
    BoolParam brake("Brake", false);
    IntParam voices("Voices", 1, {1, 4});
    EnumParam mode = filter_mode(0);
    struct Case {
        const char* name;
        std::function<El()> view;
        Point at;
        Strings messages;
        ParamKind kind;
    };
    // The expected values are normalised over the parameter's range: voice 3 of 1 to 4 is (3 - 1)
    // / 3 = 0.6667, and the last choice is 1.
    for (const Case& c : {
             Case{"Brake",
                  [&] {
                      return El(Segmented(brake, {"Run", "Brake"}).width(px(110)));
                  },
                  segment_centre(110, 2, 1),
                  {"begin Brake", "set Brake 1", "end Brake"},
                  ParamKind::Bool},
             Case{"voices 3",
                  [&] {
                      return El(Segmented(voices, {"1", "2", "3", "4"}).width(px(96)));
                  },
                  segment_centre(96, 4, 2),
                  {"begin Voices", "set Voices 0.6667", "end Voices"},
                  ParamKind::Int},
             Case{"Notch",
                  [&] {
                      return El(Segmented(mode, {"LP", "HP", "BP", "Notch"}).width(px(180)));
                  },
                  segment_centre(180, 4, 3),
                  {"begin Mode", "set Mode 1", "end Mode"},
                  ParamKind::Enum},
         }) {
        Script& s = open(c.view);
        s.move_to(c.at).press();
        EXPECT_EQ(s.last_status(), Status::Captured) << c.name;
        const auto messages = s.take();
        EXPECT_EQ(testing::describe(messages), c.messages) << c.name;
        // The text form of a message leaves out the kind of its parameter, so that is compared
        // separately.
        for (const auto& m : messages) EXPECT_EQ(m.param.kind(), c.kind) << c.name;
        // The first press has already been applied, so this one lands on the segment that is now
        // selected.
        s.release().press();
        EXPECT_EQ(s.take_described(), Strings{}) << c.name << ": the selected segment is pressed silently";
        EXPECT_EQ(s.last_status(), Status::Captured) << c.name;
        // Called by hand so that every case has its own pairing checked, not just the last. The
        // framework's later call finds the window closed and repeats the same comparisons.
        TearDown();
    }
}

TEST_F(ControlScript, GapsMarginsAndOtherButtonsHitNothing) {
    EnumParam mode = filter_mode(0);
    Script& s = open([&] { return El(Segmented(mode, {"LP", "HP", "BP", "Notch"}).width(px(180))); });
    // Segments are 42.5 px wide: the first gap runs from 44.5 to 46.5.
    for (Point p : {Point{45, 14}, Point{1, 14}, Point{30, 1}, Point{30, 27}, Point{179, 14}}) {
        // Besides the gap at x 45, the points lie in the side margins (x 1 and 179) and above and
        // below the segments, which run from y 2 to 26.
        s.move_to(p).press();
        EXPECT_EQ(s.last_status(), Status::Ignored) << p.x << ", " << p.y;
        EXPECT_EQ(s.interaction(), MouseInteraction::Idle);
        s.release();
    }
    // Another button over a real segment is ignored as well, yet the hover still shows the pointer
    // hand.
    s.move_to(segment_centre(180, 4, 1)).event(toolkit::core::ButtonPressed{toolkit::core::MouseButton::Right});
    EXPECT_EQ(s.last_status(), Status::Ignored);
    EXPECT_EQ(s.interaction(), MouseInteraction::Pointer);
    EXPECT_EQ(s.take_described(), Strings{});
}

TEST_F(ControlScript, SegmentHoverRedrawsOnlyWhenTheSegmentChanges) {
    EnumParam mode = filter_mode(0);
    Script& s = open([&] { return El(Segmented(mode, {"LP", "HP", "BP", "Notch"}).width(px(180))); });
    // Damage left from earlier is drained first, so the answer concerns this one move.
    auto damaged = [&](Point p) {
        (void)s.runtime().take_damage();
        s.move_to(p);
        return !s.runtime().take_damage().empty();
    };
    // x 20 and 30 both lie in the first segment, 2 to 44.5, and x 60 in the second, 46.5 to 89.
    EXPECT_TRUE(damaged({20, 14}));
    EXPECT_FALSE(damaged({30, 14})) << "within the segment";
    EXPECT_TRUE(damaged({60, 14})) << "the next segment";
    EXPECT_EQ(s.last_status(), Status::Ignored) << "moves are never captured";
    EXPECT_TRUE(damaged({100, 100})) << "leaving clears the hover";
    EXPECT_FALSE(damaged({120, 120}));
}

TEST_F(ControlScript, SegmentCurrentChoiceRoundsTheEffectiveValue) {
    EnumParam mode = filter_mode(0);
    Segmented seg(mode, {"LP", "HP", "BP", "Notch"});
    // Four choices make three steps, so an offset of 0.5 from index 0 gives 0.5 × 3 = 1.5; the 0.2
    // below gives 0.6, which rounds to 1.
    mode.set_modulation_offset(0.5f);  // the host's modulation is part of what shows
    EXPECT_EQ(seg.current(), 2u) << "round(1.5) = 2";
    mode.set_modulation_offset(0.2f);
    EXPECT_EQ(seg.current(), 1u);
    // Two segments in 84 px are (84 - 4 - 2) / 2 = 39 px wide, the second starts at 2 + 39 + 2 =
    // 43, and the height loses both margins: 28 - 4 = 24.
    const toolkit::core::Rectangle b{0, 0, 84, 28};
    Segmented two(mode, {"a", "b"});
    EXPECT_FLOAT_EQ(two.segment(b, 1).width, 39.0f);
    EXPECT_FLOAT_EQ(two.segment(b, 1).x, 43.0f);
    EXPECT_FLOAT_EQ(two.segment(b, 0).height, 24.0f);
}

// An amount bar 100 px wide at the window's origin: the axis runs from 6 to 94 (88 px).
constexpr float axis_at(float v) { return 6 + 88 * v; }

// The parameter and the flag are members, so they are still alive when TearDown closes the window.
// The view reads `disabled` by reference each time it is built, so a change shows after a rebuild.
class AmountBarScript : public ControlScript {
protected:
    FloatParam amount{"Amount", 0.0f, FloatRange::linear(-1, 1)};  // default: normalised 0.5
    bool disabled = false;
    Script& bar() {
        return open([&] { return El(AmountBar(amount).width(px(100)).bipolar(true).disabled(disabled)); });
    }
};

TEST_F(AmountBarScript, ClickJumpsDragFollowsShiftDragIsFine) {
    Script& s = bar();
    struct Case {
        float x, value;
    };
    // Presses at x 2 and 99 fall outside the axis and clamp to its ends; x 50 is its middle, (50 -
    // 6) / 88 = 0.5.
    for (const Case& c : {Case{50, 0.5f}, Case{2, 0.0f}, Case{99, 1.0f}, Case{axis_at(0.25f), 0.25f}}) {
        s.move_to({c.x, 6}).press();
        EXPECT_NEAR(amount.unmodulated_normalized_value(), c.value, 1e-5) << c.x;
        s.release();
        s.move_to({c.x + 20, 6});  // out of the click series
    }
    s.take();

    // The last move goes to y 40, well below the bar, and must still set the value from x alone.
    s.move_to({axis_at(0.5f), 6}).press().move_to({axis_at(0.7f), 6}).move_to({axis_at(0.2f), 40}).release();
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.2f, 1e-5) << "a drag follows the pointer, anywhere";
    s.take();

    // The value stays at the 0.2 left by the drag above although the press is at 0.6, so a fine
    // drag is relative to the value and not to the pointer.
    s.move_to({axis_at(0.6f), 6}).modifiers(shift).press();
    EXPECT_TRUE(s.pointer.hidden());
    EXPECT_EQ(s.take_described(), (Strings{"begin Amount"})) << "a fine drag does not jump";
    // Sent as 18 moves of about 4.9 px, which together add 88 / 88 × 0.1 to the 0.2.
    s.drag_by({88, 0});
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.3f, 1e-5) << "a whole axis of travel is a tenth";
    EXPECT_EQ(s.position(), (Point{axis_at(0.6f), 6})) << "held in place";
    EXPECT_EQ(s.interaction(), MouseInteraction::Hidden);
    s.release();
    EXPECT_FALSE(s.pointer.hidden());
    EXPECT_EQ(s.take_described().back(), "end Amount");
}

// Releasing shift in mid-drag turns a fine drag into a plain one. The distance between value and
// pointer, 0.37 - 0.8 = -0.43, is kept, so the pointer at 0.9 gives 0.47.
TEST_F(AmountBarScript, LettingGoOfShiftContinuesFromTheValueReached) {
    (void)amount.set_normalized_value(0.37f);
    Script& s = bar();
    s.move_to({axis_at(0.8f), 6}).modifiers(shift).press();
    s.modifiers(none);
    EXPECT_FALSE(s.pointer.hidden());
    // A tiny move is needed to make the bar compute a value in its new mode; a jump to the pointer
    // would show as 0.8.
    s.move_to({axis_at(0.8f) + 0.001f, 6});
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.37f, 1e-4) << "offset −0.43: no jump";
    s.move_to({axis_at(0.9f), 6}).release();
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.47f, 1e-4);
}

TEST_F(AmountBarScript, ResetsStartNoDragATripleClickDoes) {
    (void)amount.set_normalized_value(0.9f);
    Script& s = bar();
    s.move_to({20, 6}).modifiers(ctrl).click();
    // The 0.5 is the parameter's default, 0 in -1 to 1, and not the place clicked.
    EXPECT_EQ(s.take_described(), (Strings{"begin Amount", "set Amount 0.5", "end Amount"}));
    (void)amount.set_normalized_value(0.9f);
    // This click counts as the first of a new series; its messages are dropped so that the next
    // check sees the second click alone.
    s.move_to({70, 6}).modifiers(none).click().take();
    s.click();
    EXPECT_EQ(s.take_described(), (Strings{"begin Amount", "set Amount 0.5", "end Amount"})) << "double";
    s.press();
    EXPECT_EQ(s.take_described().front(), "begin Amount") << "the third click drags";
    s.release();
}

TEST_F(AmountBarScript, DisabledBarsEndTheirGestureAndIgnorePresses) {
    Script& s = bar();
    s.move_to({50, 6}).modifiers(shift).press().drag_by({10, 0});
    disabled = true;
    // Messages up to the rebuild are discarded, so the end expected below must come from the move
    // that follows: the disabled bar closes its gesture at the next event it gets.
    s.rebuild().take();
    s.move_to(s.position());
    EXPECT_EQ(s.take_described(), (Strings{"end Amount"}));
    EXPECT_FALSE(s.pointer.hidden());
    s.modifiers(none).move_to({80, 6}).press().release();
    EXPECT_EQ(s.last_status(), Status::Ignored);
    EXPECT_EQ(s.take_described(), Strings{});
    EXPECT_EQ(s.interaction(), MouseInteraction::Idle);
}

TEST_F(AmountBarScript, DroppedMidDragAndLostReleasePairTheirGestures) {
    bool shown = true;
    // Switching `shown` swaps the bar for an empty space at the next rebuild, which drops the
    // bar's state in the middle of its drag.
    Script& s = open([&] {
        if (shown) return El(AmountBar(amount).width(px(100)));
        return El(toolkit::widgets::Space<testing::ParamMessage>(px(1), px(1)));
    });
    s.move_to({50, 6}).modifiers(shift).press().drag_by({20, 0});
    shown = false;
    s.rebuild();
    EXPECT_EQ(s.take_described().back(), "end Amount");
    EXPECT_FALSE(s.pointer.hidden());
    shown = true;
    s.rebuild().modifiers(none).move_to({30, 6}).press().take();  // its release is lost
    // The move keeps the unfinished drag going; its messages are thrown away so that the next
    // press's own come first.
    s.move_to({80, 6}).take();
    s.press();
    const Strings m = s.take_described();
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[0], "end Amount") << "the open gesture ends before the next begins";
    EXPECT_EQ(m[1], "begin Amount");
    s.release();
}

// A press flips the toggle at once with a complete gesture, so the release adds no messages.
TEST_F(ControlScript, PowerToggleFlipsInOneGestureAndStaysLitUntilRelease) {
    BoolParam on("On", true);
    Script& s = open([&] { return El(PowerToggle(on)); });
    s.move_to({11, 11});
    EXPECT_EQ(s.interaction(), MouseInteraction::Pointer);
    s.press();
    EXPECT_EQ(s.take_described(), (Strings{"begin On", "set On 0", "end On"}));
    EXPECT_EQ(s.last_status(), Status::Captured);
    s.release().press();
    EXPECT_EQ(s.take_described(), (Strings{"begin On", "set On 1", "end On"}));
    s.release();
    on.set_modulation_offset(-1);  // shows off while the host holds it down: a press asks for on again
    s.press();
    // The stored value is on already, so asking for on changes nothing and no set stands between
    // begin and end.
    EXPECT_EQ(s.take_described(), (Strings{"begin On", "end On"}));
    // The point (30, 30) lies outside the toggle's 22 × 23 px.
    s.release().move_to({30, 30}).press();
    EXPECT_EQ(s.last_status(), Status::Ignored);
    EXPECT_EQ(PowerToggle(on).size().width, px(22));
    EXPECT_EQ(PowerToggle(on).size().height, px(23));
    EXPECT_EQ(PowerToggle(on).compact(true).size().height, px(18));
}

// A 40-px routing bar (axis 28 px from x 6): where the fill would hide under the 12-px handle it
// reaches past the handle's far edge, and then not out of its near edge too; a long fill and the
// empty one keep their ends.
TEST(AmountBarFill, AShortFillShowsPastItsHandle) {
    struct Case {
        float amount;        // in −1 … 1
        float left, right;   // the fill's ends
    };
    // Centre of the handle: amount 0 lies at 20, 0.10 at 21.4 and 0.30 at 24.2.
    const auto at = [](float amount) { return 6 + 28 * (0.5f + amount / 2); };
    // At 0.10 the handle covers 15.4 to 27.4 and would hide a fill from 18, so the fill runs on to
    // 30.4. At 0.30 the handle starts at 18.2, so the fill starts there too and ends at 33.2. At
    // 0.8 the handle starts at 25.2, which leaves 7.2 px of fill in view, and nothing is extended.
    for (const Case& c : {Case{0.10f, at(0) - 2, at(0.10f) + 6 + 3}, Case{-0.10f, at(-0.10f) - 6 - 3, at(0) + 2},
                          Case{0.30f, at(0.30f) - 6, at(0.30f) + 6 + 3},  // 0.2 px beside the handle: too little
                          Case{-0.30f, at(-0.30f) - 6 - 3, at(-0.30f) + 6}, Case{0.0f, at(0) - 2, at(0) + 2},
                          Case{0.8f, at(0) - 2, at(0.8f) + 2}}) {
        FloatParam amount{"Amount", c.amount, FloatRange::linear(-1, 1)};
        Script s([&] { return El(AmountBar(amount).width(px(40)).bipolar(true).color(Palette::sources[3])); },
                 {40, 12});
        const testing::Scene scene = testing::draw_scene(s);
        // The fill is found by its colour, so the count of one also requires that no other quad of
        // the bar is drawn in it.
        const auto fills = scene.quads_of(Palette::sources[3]);
        ASSERT_EQ(fills.size(), 1u) << c.amount;
        EXPECT_NEAR(fills[0].bounds.x, c.left, 1e-3f) << c.amount;
        EXPECT_NEAR(fills[0].bounds.right(), c.right, 1e-3f) << c.amount;
    }
    // At any width a routed amount shows beside its handle, on one side only.
    for (const float width : {40.0f, 47.0f, 60.0f, 90.0f})
        for (int k = -20; k <= 20; ++k) {
            // Zero is left out because its fill, 2 px to either side of the centre, stays under
            // the handle.
            if (k == 0) continue;
            const float a = static_cast<float>(k) / 20;
            FloatParam amount{"Amount", a, FloatRange::linear(-1, 1)};
            Script s([&] { return El(AmountBar(amount).width(px(width)).bipolar(true).color(Palette::sources[3])); },
                     {width, 12});
            const auto fills = testing::draw_scene(s).quads_of(Palette::sources[3]);
            ASSERT_EQ(fills.size(), 1u);
            // The handle's centre again, for a general width: the axis is the width less 6 px at
            // each end.
            const float e = 6 + (width - 12) * (0.5f + a / 2);
            const bool left = fills[0].bounds.x<e - 6 - 0.01f, right = fills[0].bounds.right()> e + 6 + 0.01f;
            // Unequal flags mean that exactly one side shows; a fill hidden altogether and one
            // sticking out at both sides fail alike. The 0.01 px in the flags absorbs rounding.
            EXPECT_NE(left, right) << width << " px, " << a;
        }
}

}  // namespace
}  // namespace velmar::widgets
