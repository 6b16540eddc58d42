/*
 * Checks how a minimum and maximum size turn lengths and content into a final size, and how fixed
 * widths and padding narrow them.
 */
#include "toolkit/src/layout/limits.h"

#include <gtest/gtest.h>

namespace toolkit::layout {
namespace {

TEST(Limits, ResolveByLength) {
    Limits l({10, 10}, {200, 100});
    // Fill takes the maximum of 200, and the content height of 5 is raised to the minimum of 10.
    EXPECT_EQ(l.resolve(Length::fill(), Length::shrink(), {50, 5}), (core::Size{200, 10}));
    EXPECT_EQ(l.resolve(Length::fixed(500), Length::fixed(40), {0, 0}), (core::Size{200, 40}));
    EXPECT_EQ(l.resolve(Length::shrink(), Length::fill_portion(3), {150, 50}), (core::Size{150, 100}));
    // Fill inside an infinite axis (a scrollable's content) takes what the content needs.
    Limits inf({0, 0}, {100, Limits::infinity});
    EXPECT_EQ(inf.resolve(Length::fill(), Length::fill(), {20, 300}), (core::Size{100, 300}));
    // Portions are capped at 1000.
    EXPECT_EQ(Length::fill_portion(5000).value, 1000.0f);
}

TEST(Limits, FixedPinsAndPaddingShrinks) {
    Limits l = Limits({0, 0}, {100, 100}).width(Length::fixed(30)).shrink(core::Padding(5, 10));
    // The width is pinned to 30, then loses 10 on each side; the height loses 5 on each side.
    EXPECT_EQ(l.min().width, 10.0f);
    EXPECT_EQ(l.max().width, 10.0f);
    EXPECT_EQ(l.max().height, 90.0f);
    Limits tiny = Limits({0, 0}, {4, 4}).shrink(core::Padding(10));
    // 4 - 20 would be negative, so the size stops at zero.
    EXPECT_EQ(tiny.max(), (core::Size{0, 0}));
}

}  // namespace
}  // namespace toolkit::layout
