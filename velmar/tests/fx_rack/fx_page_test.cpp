// The FX page driven through its mouse areas, and its pictures.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "dorvik/src/params/fx_services.h"
#include "toolkit/src/app/offscreen.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/tests/fx_rack/fx_page_harness.h"
#include "velmar/tests/support/golden.h"
#include "velmar/tests/support/mod_fixture.h"
#include "velmar/tests/support/scene.h"

namespace velmar::testing {
namespace {

using dorvik::effects::EffectKind;
using K = EffectKind;

// The chain card's body starts below the 21-px header, its 1-px line and the 8-px padding; rows
// are 30 px high, 3 px apart, and the grip sits after the row's 8-px side padding.
constexpr float body_top = 30.0f;
constexpr float row_pitch = 33.0f;
float row_centre(std::size_t position) { return body_top + row_pitch * static_cast<float>(position) + 15.0f; }
constexpr float grip_x = 8.0f + 8.0f + 3.0f;

std::vector<K> order(const dorvik::params::FxParams& fx) {
    const auto o = dorvik::params::fx_order_from_params(fx);
    return {o.begin(), o.end()};
}

TEST(FxPage, AGripDraggedOntoAnotherRowWritesTheEightSlots) {
    FxPageHarness page;
    page.move_to({grip_x, row_centre(1)}).press();
    EXPECT_EQ(page.rack.dragged, K::Distortion);
    EXPECT_EQ(page.rack.selected, K::Distortion);
    for (float y = row_centre(1); y <= row_centre(5); y += 6) page.move_to({120, y});
    page.move_to({120, row_centre(5)});
    EXPECT_EQ(page.rack.hovered_row, 5u);
    page.release();
    ASSERT_EQ(page.applied.size(), 1u);
    ASSERT_EQ(page.applied[0].size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(page.applied[0][i].param, framework::params::ParamRef(page.fx.order[i].kind));
    EXPECT_EQ(order(page.fx),
              (std::vector<K>{K::Filter, K::Chorus, K::Flanger, K::Delay, K::Reverb, K::Distortion, K::EQ, K::Rotary}));
    EXPECT_TRUE(page.gui.balanced());
    EXPECT_FALSE(page.rack.dragged);
}

TEST(FxPage, AReleaseInTheGapOrOutsideTheCardWritesNothing) {
    FxPageHarness page;
    page.move_to({grip_x, row_centre(2)}).press();
    page.move_to({120, row_centre(3) + 16.5f}).release();  // between rows 3 and 4
    page.move_to({grip_x, row_centre(2)}).press();
    page.move_to({600, 300}).release();  // over the effect card
    EXPECT_TRUE(page.applied.empty());
    EXPECT_TRUE(page.gestures.empty());
    EXPECT_FALSE(page.rack.dragged);
}

TEST(FxPage, TheGhostFollowsThePointerAndStopsAtTheTop) {
    FxPageHarness page;
    page.move_to({grip_x, row_centre(3)}).press();
    const auto ghost_top = [&] {
        // The ghost is the last row-sized box drawn, 30 px high across the chain's body.
        std::optional<float> top;
        for (const auto& q : draw_scene_of(page.runtime()).quads)
            if (q.bounds.height == 30 && q.bounds.width == 240 - 16) top = q.bounds.y;
        return top;
    };
    page.move_to({100, row_centre(4)});
    EXPECT_EQ(page.rack.cursor_y, row_centre(4) - body_top);
    EXPECT_EQ(ghost_top(), row_centre(4) - 15);
    page.move_to({100, body_top + 4});
    EXPECT_EQ(ghost_top(), body_top);
    page.release();
    page.rebuild();
    EXPECT_FALSE(ghost_top() == std::optional<float>(body_top) && page.rack.dragged);
}

TEST(FxPage, AnOffEffectsToggleStillWorksWhileItsMixKnobIgnoresDrags) {
    FxPageHarness page;
    (void)page.fx.chorus.on.set_normalized_value(0.0f);
    page.rebuild();
    // Chorus is row 2: its toggle follows the grip, its knob sits before the 36-px value text.
    page.move_to({8 + 8 + 8 + 6 + 11, row_centre(2)}).press().release();
    ASSERT_FALSE(page.gestures.empty());
    EXPECT_EQ(page.gestures.front().param, framework::params::ParamRef(page.fx.chorus.on));
    EXPECT_TRUE(page.fx.chorus.on.value());
    EXPECT_TRUE(page.gui.balanced());
    (void)page.fx.chorus.on.set_normalized_value(0.0f);
    page.rebuild();
    page.gestures.clear();
    const float knob_x = 240 - 8 - 8 - 36 - 6 - 12;
    page.move_to({knob_x, row_centre(2)}).press();
    page.move_to({knob_x, row_centre(2) - 20}).release();
    EXPECT_TRUE(page.gestures.empty());
}

// Each row's Mix knob shows its track on the row's face: on the raised face of the selected row
// (Distortion, row 1) as well as on the others, switched off or on.
TEST(FxPage, TheMixKnobsTrackStandsOffEveryRowsFace) {
    FxPageHarness page;
    for (const bool on : {false, true}) {
        (void)page.fx.dist.on.set_normalized_value(on ? 1.0f : 0.0f);
        (void)page.fx.chorus.on.set_normalized_value(on ? 1.0f : 0.0f);
        page.rebuild();
        toolkit::app::Offscreen offscreen;
        const toolkit::app::Image& image = offscreen.render(page.runtime());
        const auto pixel = [&](float x, float y) {
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
            return std::array<int, 3>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
        };
        const float knob_x = 240 - 8 - 8 - 36 - 6 - 12;
        for (const std::size_t row : {1u, 2u}) {
            // The track at 9 o'clock (radius 9 of the 24-px knob), and the face just left of the knob.
            const auto track = pixel(knob_x - 9, row_centre(row)), face = pixel(knob_x - 15, row_centre(row));
            int contrast = 0;
            for (int c = 0; c < 3; ++c) contrast = std::max(contrast, std::abs(track[c] - face[c]));
            EXPECT_GE(contrast, 8) << "row " << row << (on ? ", on" : ", off");
        }
    }
}

// LFO 1 routed to the Delay's Feedback: on the Delay card that knob wears the route's ring in LFO 1's
// colour, and a drag of the decorated knob is still one paired gesture on the feedback alone.
TEST(FxPage, AKnobReachedByARouteShowsItsRingAndStillDragsInOneGesture) {
    using dorvik::params::ModDestination;
    using dorvik::params::ModSource;
    const auto lfo1 = static_cast<std::uint8_t>(ModSource::Lfo1);
    const widgets::Color route_color = modulation::source_color(lfo1);
    const auto ring_strokes = [&](FxPageHarness& page) {
        page.rack.selected = K::Delay;
        page.rebuild();
        std::size_t n = 0;
        for (const auto& s : draw_scene_of(page.runtime()).strokes) n += s.color == route_color && s.width == 2;
        return n;
    };
    FxPageHarness plain;
    EXPECT_EQ(ring_strokes(plain), 0u) << "no route, no ring";

    FxPageHarness page(FxPageHarness::page_size,
                       make_slots({{lfo1, static_cast<std::uint8_t>(ModDestination::FxDelayFeedback), 0.4f}}));
    EXPECT_EQ(ring_strokes(page), 1u) << "one ring, on the feedback knob only";
    // The knob sits above its label: 36 px across, the label 10.5 px below its bottom edge.
    std::optional<Point> centre;
    for (const auto& t : draw_scene_of(page.runtime()).placed_texts)
        if (t.text == "Feedback") centre = Point{t.at.x, t.at.y - 10.5f - 18};
    ASSERT_TRUE(centre);
    expect_golden(page, "fx_page_delay_routed");

    const float before = page.fx.delay.fb.value();
    // The knob hides and holds the cursor: the hand's motion comes as raw deltas.
    page.move_to(*centre).press();
    for (int i = 0; i < 6; ++i) page.event(toolkit::core::PointerDelta{{0, -5}});
    page.release();
    EXPECT_EQ(page.pointer.hides, 1);
    EXPECT_EQ(page.pointer.shows, 1);
    const framework::params::ParamRef fb(page.fx.delay.fb);
    ASSERT_GE(page.gestures.size(), 3u);
    EXPECT_EQ(page.gestures.front().kind, ParamMessage::Kind::BeginSet);
    EXPECT_EQ(page.gestures.back().kind, ParamMessage::Kind::EndSet);
    for (const auto& g : page.gestures) EXPECT_EQ(g.param, fb);
    EXPECT_GT(page.fx.delay.fb.value(), before);
    EXPECT_TRUE(page.gui.balanced());
    EXPECT_EQ(page.slots->slots[0].amt.value(), 0.4f) << "the route's amount stays";
}

TEST(FxPage, GoldenEachEffectSelected) {
    FxPageHarness page;
    // At construction: the Distortion card and no drop target.
    expect_golden(page, "fx_page_distortion");
    const char* names[] = {"filter", "distortion", "chorus", "flanger", "delay", "reverb", "eq", "rotary"};
    for (K k : dorvik::effects::all_effect_kinds) {
        if (k == K::Distortion) continue;
        page.rack.selected = k;
        page.rebuild();
        expect_golden(page, std::string("fx_page_") + names[dorvik::effects::effect_index(k)]);
    }
}

TEST(FxPage, GoldenGhostDuringADrag) {
    FxPageHarness page;
    page.move_to({grip_x, row_centre(1)}).press();
    page.move_to({120, row_centre(4) + 5});
    expect_golden(page, "fx_page_drag_ghost");
}

}  // namespace
}  // namespace velmar::testing
