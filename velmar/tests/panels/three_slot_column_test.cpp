#include "velmar/src/panels/three_slot_column.h"

#include <gtest/gtest.h>

#include "toolkit/src/widgets/space.h"

namespace velmar::panels {
namespace {

using toolkit::layout::Length;
using toolkit::layout::Limits;
using toolkit::widgets::Space;
using Column = ThreeSlotColumn<int>;

constexpr float inf = Limits::infinity;

// Strips 24 px high that would like to be `strip_width` wide, and a body that fills its square.
Column column(float max_side, Length strip_width = Length::fill()) {
    return Column(Space<int>(strip_width, Length::fixed(24)), Space<int>(Length::fill(), Length::fill()),
                  Space<int>(strip_width, Length::fixed(24)), 6, max_side);
}

TEST(ThreeSlotColumn, TheSquareTakesTheTighterSideUpToTheMaximum) {
    struct Case {
        float w, h, max_side;
        float side;  // the node is side wide and side + 60 high
    };
    const Case cases[] = {
        {300, 400, 240, 240},                          // avail 340, width 300, capped
        {200, 400, 240, 200},  {500, 1000, 240, 240},  // the extra room is left to the parent
        {inf, inf, 1000, 240},                         // unbounded both ways
        {180, inf, 1000, 180}, {inf, 160, 1000, 100},  // avail = 160 - 60
        {300, 40, 240, 0},                             // the strips alone overflow: the column collapses
    };
    for (const auto& c : cases) {
        Column col = column(c.max_side);
        toolkit::widget::Tree tree(col);
        const auto node = col.layout(tree, Limits({0, 0}, {c.w, c.h}));
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(node.size(), (toolkit::core::Size{c.side, c.side + 60}));
        ASSERT_EQ(node.children.size(), 3u);
        EXPECT_EQ(node.children[0].bounds, (toolkit::core::Rectangle{0, 0, c.side, 24}));
        EXPECT_EQ(node.children[1].bounds, (toolkit::core::Rectangle{0, 30, c.side, c.side}));
        EXPECT_EQ(node.children[2].bounds, (toolkit::core::Rectangle{0, 36 + c.side, c.side, 24}));
    }
}

TEST(ThreeSlotColumn, StripsTakeTheBodysWidthWhateverTheirOwn) {
    Column col = column(240, Length::fixed(400));
    toolkit::widget::Tree tree(col);
    const auto node = col.layout(tree, Limits({0, 0}, {300, 400}));
    EXPECT_EQ(node.children[0].bounds.width, 240);
    EXPECT_EQ(node.children[2].bounds.width, 240);
    const auto sizing = col.size();
    EXPECT_EQ(sizing.width, Length::shrink());
    EXPECT_EQ(sizing.height, Length::fill());
}

TEST(ThreeSlotColumn, ATreeWithoutThreeChildrenLaysOutEmpty) {
    Column col = column(240);
    toolkit::widget::Tree tree(col);
    tree.children.pop_back();
    const auto node = col.layout(tree, Limits({0, 0}, {300, 400}));
    EXPECT_EQ(node.size(), (toolkit::core::Size{0, 0}));
    EXPECT_TRUE(node.children.empty());
    // The other operations visit no child the tree or the layout lacks.
    EXPECT_EQ(
        col.mouse_interaction(tree, toolkit::layout::Layout(node), toolkit::core::Cursor::at({1, 1}), {0, 0, 300, 400}),
        toolkit::core::MouseInteraction::None);
}

}  // namespace
}  // namespace velmar::panels
