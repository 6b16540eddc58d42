/*
 * Checks the LFO panel from its smallest parts up to the whole view. The icon curves are sampled
 * at chosen phases, the sync toggle is clicked from several starting divisions, and the full panel
 * is dragged and then drawn to see which labels it holds. The views read the parameters by
 * reference, so each test sets the LFO up first and keeps it alive as long as the script that
 * shows it.
 */
#include <gtest/gtest.h>

#include "dorvik/src/params/lfo.h"
#include "velmar/src/panels/lfo_env_panels.h"
#include "velmar/src/panels/shape_icons.h"
#include "velmar/src/panels/sync_toggle.h"
#include "velmar/tests/support/scene.h"
#include "velmar/tests/support/script.h"

namespace velmar::panels {
namespace {

using dorvik::params::LfoParams;

LfoParams synced_lfo() {
    return LfoParams::with_delay(LfoParams::with_sync(LfoParams::make("LFO 1", 3.0f, dorvik::params::LfoShape::Sine)));
}

TEST(ShapeIcons, CurvesAndOptions) {
    struct Case {
        int shape;
        float t, value;
    };
    // Edges matter most here: shape 4 has already dropped at exactly 0.5, and shape 5 holds its
    // last step of -0.8 at 1.0 instead of reading past it. Shape 9 is unknown and gives the sine's
    // 1.0 at a quarter.
    const Case cases[] = {
        {0, 0.25f, 1.0f}, {1, 0.0f, 0.0f},   {1, 0.25f, 1.0f}, {1, 0.75f, -1.0f}, {2, 0.0f, -1.0f},
        {3, 0.0f, 1.0f},  {4, 0.49f, 1.0f},  {4, 0.5f, -1.0f}, {5, 0.1f, 0.6f},   {5, 0.3f, -0.4f},
        {5, 0.6f, 0.9f},  {5, 0.99f, -0.8f}, {5, 1.0f, -0.8f}, {9, 0.25f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(lfo_icon_curve(c.shape, c.t), c.value, 1e-5) << c.shape << " " << c.t;
    // A phase of 1.25 gives the same peak that shape 1 has at 0.25 in the table above.
    EXPECT_NEAR(sweep_shape_icon(1, 1.25f), 1.0f, 1e-5);
    EXPECT_NEAR(sweep_shape_icon(1, 0.5f), 0.0f, 1e-5);
    EXPECT_NEAR(sweep_shape_icon(0, 0.25f), 1.0f, 1e-5);
    // The range is half open: 0 to 6 gives six options, and 3 to 3 gives none.
    EXPECT_EQ(lfo_shape_options(0, 6).size(), 6u);
    EXPECT_TRUE(lfo_shape_options(3, 3).empty());
    // Past the six shapes an icon draws the sine.
    const auto extra = lfo_shape_options(6, 7);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_NEAR(std::get<widgets::SegmentIcon>(extra[0])(0.25f), 1.0f, 1e-5);
}

TEST(SyncToggle, SwitchesFreeToAQuarterAndAnyDivisionToFree) {
    auto lfo = synced_lfo();
    struct Case {
        int from, to;
    };
    // Index 0 is free running. Divisions 5 and 9 both go to 0, and from 0 the toggle goes to 5
    // whatever division was set earlier.
    for (const Case c : {Case{0, 5}, Case{5, 0}, Case{9, 0}}) {
        (void)lfo.sync.set_normalized_value(lfo.sync.preview_normalized(c.from));
        testing::Script s([&] { return sync_toggle_row(lfo.sync); });
        s.move_to({15, 10}).click();
        // Comparing the whole list also proves that a click sends exactly one message, not a set
        // for each press and release.
        EXPECT_EQ(s.take(), (std::vector{widgets::ParamMessage::set(lfo.sync, lfo.sync.preview_normalized(c.to))}))
            << c.from;
    }
}

TEST(LfoPanel, TheRateKnobEditsTheDivisionOnlyWhileSyncIsLive) {
    auto lfo = synced_lfo();
    (void)lfo.sync.set_normalized_value(lfo.sync.preview_normalized(5));  // 1/4
    testing::Script synced([&] { return lfo_panel_view(lfo, widgets::Palette::accent); }, {300, 220});
    // The knob in the first cell, below the 44-px display and the 24-px selector, moves the division.
    synced.move_to({24, 44 + 12 + 24 + 12 + 18}).press();
    synced.drag_by({0, -30}).release();
    const auto moved = synced.take();
    // The loop below would pass on an empty list, so a drag that missed the knob has to stop the
    // test here.
    ASSERT_FALSE(moved.empty());
    for (const auto& m : moved) EXPECT_TRUE(m.param == framework::params::ParamRef(lfo.sync));
    EXPECT_TRUE(testing::draw_scene(synced).has_text("Sync"));
    EXPECT_TRUE(testing::draw_scene(synced).has_text("Delay"));

    // Made without the sync and delay steps that synced_lfo adds, so the panel has nothing to
    // build those two controls from.
    auto plain = LfoParams::make("LFO 3", 3.0f, dorvik::params::LfoShape::Sine);  // no Sync, no Delay
    testing::Script free([&] { return lfo_panel_view(plain, widgets::Palette::accent); }, {300, 220});
    const auto scene = testing::draw_scene(free);
    EXPECT_FALSE(scene.has_text("Sync"));
    EXPECT_FALSE(scene.has_text("Delay"));
    // Shows that the panel was really drawn; the two absence checks above would also pass on an
    // empty scene.
    EXPECT_TRUE(scene.has_text("Rate"));
}

}  // namespace
}  // namespace velmar::panels
