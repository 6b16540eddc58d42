/*
 * Checks how a line of children is divided along its main axis and aligned across it. Each item
 * pairs its lengths with a function that lays it out within the limits it is handed.
 */
#include "toolkit/src/layout/flex.h"

#include <gtest/gtest.h>

namespace toolkit::layout {
namespace {

// The lambda copies its values, since it is called after `item` has returned.
FlexItem item(Length w, Length h, core::Size content) {
    return {{w, h}, [=](const Limits& l) { return Node(l.resolve(w, h, content)); }};
}

TEST(Flex, FixedAndShrinkFirstThenPortionsShareTheRest) {
    // 300 wide, padding 10 each side, spacing 5: 280 - 15 = 265; fixed 40 and shrink 25 leave 200.
    std::vector<FlexItem> items{item(px(40), px(10), {}), item(Length::fill_portion(1), Length::shrink(), {0, 20}),
                                item(Length::shrink(), px(30), {25, 0}), item(Length::fill_portion(3), px(5), {})};
    Node n = flex(Axis::Horizontal, Limits({0, 0}, {300, 100}), Length::fill(), Length::shrink(), core::Padding(10), 5,
                  core::Alignment::Center, items);
    ASSERT_EQ(n.children.size(), 4u);
    EXPECT_EQ(n.size(), (core::Size{300, 50}));
    // Four portions share the 200 px, 50 each: one for this child, three for the last.
    EXPECT_FLOAT_EQ(n.children[1].bounds.width, 50);
    EXPECT_FLOAT_EQ(n.children[3].bounds.width, 150);
    // Each x adds the width before it and the spacing: 10 + 40 + 5 = 55, 55 + 50 + 5 = 110, 110 +
    // 25 + 5 = 140.
    EXPECT_FLOAT_EQ(n.children[0].bounds.x, 10);
    EXPECT_FLOAT_EQ(n.children[1].bounds.x, 55);
    EXPECT_FLOAT_EQ(n.children[2].bounds.x, 110);
    EXPECT_FLOAT_EQ(n.children[3].bounds.x, 140);
    // Centred on the cross axis inside the 30-px inner height.
    EXPECT_FLOAT_EQ(n.children[0].bounds.y, 10 + 10);
    EXPECT_FLOAT_EQ(n.children[2].bounds.y, 10);
}

TEST(Flex, FixedChildrenGiveWayWhenTheLineIsShort) {
    Node n = flex(Axis::Vertical, Limits({0, 0}, {100, 100}), Length::shrink(), Length::shrink(), {}, 0,
                  core::Alignment::Start, {item(px(10), px(70), {}), item(px(10), px(80), {})});
    // Space is handed out in order: the first child takes its full 70, and the second gets the 30
    // left instead of 80.
    EXPECT_FLOAT_EQ(n.children[0].bounds.height, 70);
    EXPECT_FLOAT_EQ(n.children[1].bounds.height, 30);
    EXPECT_FLOAT_EQ(n.children[1].bounds.y, 70);
}

}  // namespace
}  // namespace toolkit::layout
