/*
 * Checks how a window size becomes a UI scale, how sizes are rounded at that scale, and how scopes
 * set and restore the current scale that the sizing functions read.
 */
#include "velmar/src/widgets/ui_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmar::widgets {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(UiScale, FollowsTheTighterDirectionWithinOneToOneAndThreeQuarters) {
    struct Case {
        float w, h, bw, bh, scale;
    };
    // The smaller of the two ratios counts, kept within 1 to 1.75: 2000 / 900 = 2.22 and 2000 /
    // 580 = 3.45 both exceed the limit, giving 1.75. A base size that is zero, negative or NaN
    // falls back to 1, as does an infinite window.
    for (const Case& c : {
             Case{900, 580, 900, 580, 1.0f},
             Case{600, 400, 900, 580, 1.0f},  // smaller never shrinks
             Case{1350, 870, 900, 580, 1.5f},
             Case{2000, 2000, 900, 580, 1.75f},
             Case{1800, 580, 900, 580, 1.0f},  // the height decides
             Case{1200, 0, 900, 580, 1.0f},
             Case{1200, 900, 0, 580, 1.0f},
             Case{1200, 900, 900, -1, 1.0f},
             Case{1200, 900, nan, 580, 1.0f},
             Case{1350, nan, 900, 580, 1.5f},  // a height that is not a number leaves the width
             Case{inf, inf, 900, 580, 1.0f},
         }) {
        EXPECT_FLOAT_EQ(compute_ui_scale(c.w, c.h, c.bw, c.bh), c.scale) << c.w << " x " << c.h;
    }
}

TEST(UiScale, ScaledSizesRoundHalvesAwayFromZero) {
    UiScaleScope at(1.3f);
    EXPECT_EQ(scaled_8(), 10.0f);  // 10.4
    {
        UiScaleScope inner(1.25f);
        EXPECT_EQ(scaled_10(), 13.0f);  // 12.5
        EXPECT_EQ(scaled_4(), 5.0f);
        EXPECT_EQ(scaled_6(), 8.0f);  // 7.5
    }
    EXPECT_EQ(ui_scale_ref(), 1.3f) << "an inner scope restores the outer scale";
    UiScaleScope top(1.75f);
    EXPECT_EQ(scaled_8(), 14.0f);
    EXPECT_EQ(scaled_12(), 21.0f);
}

TEST(UiScale, ClosureBuildsAtTheWindowsScaleAndRestoresIt) {
    // The scale outlives a single test, so one left behind by a scope would show up here.
    ASSERT_EQ(ui_scale_ref(), 1.0f);
    // 1350 / 900 = 870 / 580 = 1.5, and 8 × 1.5 = 12.
    const float seen = ui_scale_closure({1350, 870}, [] { return scaled_8(); });
    EXPECT_EQ(seen, 12.0f);
    EXPECT_EQ(ui_scale_ref(), 1.0f);
}

}  // namespace
}  // namespace velmar::widgets
