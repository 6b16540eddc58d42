// The sizes an editor accepts from a host's proposal, in physical pixels.
#include "toolkit/src/app/size_rules.h"

#include <gtest/gtest.h>

namespace toolkit::app {
namespace {

TEST(SizeRules, ProposalsAreClampedToTheLimitsAndKeepTheAspect) {
    // Both limits are 1.75 times apart (1575 / 900 and 1015 / 580), so clamping to either keeps
    // the aspect of about 1.552.
    SizeRules editor{true, {900, 580}, {1575, 1015}, 900.0f / 580.0f};
    SizeRules free{true, {100, 100}, {2000, 2000}, std::nullopt};
    SizeRules fixed{false, {900, 580}, {900, 580}, std::nullopt};
    struct Case {
        const char* name;
        // A reference, so the three rules above must outlive the cases.
        const SizeRules& rules;
        PhysicalSize proposed;
        float scale;
        PhysicalSize expected;
    };
    // A width of 1200 allows a height of 1200 / 1.552 = 773. The limits are logical and grow with
    // the scale: at 2 the smallest size is 1800 × 1160, which lifts 1000 × 1000. A scale that is
    // not a number gives the same result as 1.
    const std::vector<Case> cases = {
        {"the base size", editor, {900, 580}, 1, {900, 580}},
        {"too wide: the width gives way", editor, {1400, 580}, 1, {900, 580}},
        {"too tall: the height gives way", editor, {1200, 1000}, 1, {1200, 773}},
        {"above the largest", editor, {4000, 4000}, 1, {1575, 1015}},
        {"below the smallest", editor, {10, 10}, 1, {900, 580}},
        {"at the host's scale 2", editor, {1000, 1000}, 2, {1800, 1160}},
        {"free in both", free, {640, 480}, 1, {640, 480}},
        {"free but clamped", free, {50, 3000}, 1, {100, 2000}},
        {"not resizable: the current size", fixed, {1200, 800}, 1, {900, 580}},
        {"a scale that is no number", free, {640, 480}, std::numeric_limits<float>::quiet_NaN(), {640, 480}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.rules.adjust(c.proposed, c.scale, {900, 580}), c.expected) << c.name;
}

}  // namespace
}  // namespace toolkit::app
