/*
 * Checks how the widget tree keeps, makes and destroys states as one view replaces another. Most
 * tests build a tree from one element, write a value into a state, diff the tree against a newly
 * built element and read the value back, while a global count of live states shows whether any was
 * leaked or dropped too soon. The last two wrap a widget in a message map, which must disturb
 * neither its state nor its events.
 */
#include "toolkit/src/widget/tree.h"

#include <gtest/gtest.h>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/scrollable.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text_input.h"

namespace toolkit::widget {
namespace {

using Msg = int;
using widgets::Column;
using widgets::Space;

// A widget whose state counts live instances, to see states made and destroyed.
int alive = 0;
// The starting value 7 marks a state just made: the tests write other numbers, so a 7 read back
// where one of those stood means a new state. Copying is deleted, so the count rises only when a
// state is built and falls only when one is destroyed.
struct Counted {
    int value = 7;
    Counted() { ++alive; }
    Counted(const Counted&) = delete;
    ~Counted() { --alive; }
};

class Probe final : public Widget<Msg> {
public:
    layout::Sizing size() const override { return {layout::Length::shrink(), layout::Length::shrink()}; }
    Tag tag() const override { return Tag::of<Counted>(); }
    State state() const override { return State::make<Counted>(); }
    layout::Node layout(Tree&, const layout::Limits&) override { return layout::Node({1, 1}); }
    void draw(const Tree&, render::Renderer&, const theme::Theme&, const theme::InheritedStyle&, layout::Layout,
              core::Cursor, const core::Rectangle&) const override {}
};

Element<Msg> column(std::vector<Element<Msg>> kids) { return Column<Msg>(std::move(kids)); }
// Moves the elements in one at a time, since filling a vector from a braced list would copy them.
std::vector<Element<Msg>> list(Element<Msg> a, Element<Msg> b) {
    std::vector<Element<Msg>> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
}

TEST(Tree, StatesKeptByPositionAndTagRecreatedOrDestroyedOtherwise) {
    Element<Msg> first = column(list(Probe(), Space<Msg>(layout::px(1), layout::px(1))));
    Tree tree(first.widget());
    EXPECT_EQ(alive, 1);
    tree.children[0].state_as<Counted>().value = 42;

    // Same widget type at the same place: the state survives.
    tree.diff(column(list(Probe(), Probe())).widget());
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(tree.children[0].state_as<Counted>().value, 42);

    // Another type at the first place: its state goes (destructor runs), a new one comes.
    tree.diff(column(list(Space<Msg>(layout::px(1), layout::px(1)), Probe())).widget());
    EXPECT_EQ(alive, 1);
    tree.diff(column(list(Probe(), Probe())).widget());
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(tree.children[0].state_as<Counted>().value, 7);

    // Leaving the tree destroys the state.
    tree.diff(column({}).widget());
    EXPECT_EQ(alive, 0);
}

// The effects rack's case: rows reordered, added and removed keep their own states.
TEST(Tree, KeyedChildrenKeepTheirStateWhereverTheyMove) {
    // Builds a column from pairs of key and flag: true gives a Probe, false a Space, which the
    // count ignores. An empty key pushes the child without one.
    auto keyed = [](std::vector<std::pair<std::string, bool>> rows) {
        Column<Msg> c;
        for (auto& [key, probe] : rows) {
            if (key.empty())
                c.push(probe ? Element<Msg>(Probe()) : Element<Msg>(Space<Msg>(layout::px(1), layout::px(1))));
            else
                c.push(key, probe ? Element<Msg>(Probe()) : Element<Msg>(Space<Msg>(layout::px(1), layout::px(1))));
        }
        return c;
    };
    auto values = [](const Tree& t) {
        std::vector<int> v;
        // The tag is checked before the state is read as Counted; a child of another type shows as
        // 0.
        for (const auto& c : t.children) v.push_back(c.tag == Tag::of<Counted>() ? c.state_as<Counted>().value : 0);
        return v;
    };
    Tree tree(keyed({{"filter", true}, {"delay", true}, {"reverb", true}}));
    tree.children[0].state_as<Counted>().value = 1;
    tree.children[1].state_as<Counted>().value = 2;
    tree.children[2].state_as<Counted>().value = 3;

    struct Step {
        const char* name;
        std::vector<std::pair<std::string, bool>> rows;
        std::vector<int> expected;
        // Compared with the global counter of the same name, which catches a state that stays
        // behind after its row has gone.
        int alive;
    };
    // Each step diffs the tree that the step before it left, so their order matters. Filter, delay
    // and reverb hold 1, 2 and 3, so the reordered rows read 3, 1, 2. Chorus is new and reads 7.
    // Once reverb is a Space it reads 0 and its old state is destroyed, taking the count from 3 to
    // 2.
    const std::vector<Step> steps = {
        {"reordered", {{"reverb", true}, {"filter", true}, {"delay", true}}, {3, 1, 2}, 3},
        {"one removed", {{"reverb", true}, {"delay", true}}, {3, 2}, 2},
        {"one added between", {{"reverb", true}, {"chorus", true}, {"delay", true}}, {3, 7, 2}, 3},
        {"a key now on another widget type", {{"reverb", false}, {"chorus", true}, {"delay", true}}, {0, 7, 2}, 2},
        {"an unkeyed child keeps its place", {{"", true}, {"chorus", true}, {"delay", true}}, {7, 7, 2}, 3},
    };
    for (const auto& step : steps) {
        tree.diff(keyed(step.rows));
        EXPECT_EQ(values(tree), step.expected) << step.name;
        EXPECT_EQ(alive, step.alive) << step.name;
    }
    tree.diff(column({}).widget());
    EXPECT_EQ(alive, 0);
}

TEST(Tree, MapIsTransparentToWidgetState) {
    Element<Msg> plain = widgets::Scrollable<Msg>(Space<Msg>(layout::px(1), layout::px(500)));
    Tree tree(plain.widget());
    tree.state_as<widgets::Scrollable<Msg>::State>().offset = 30;
    Element<std::string> mapped =
        Element<Msg>(widgets::Scrollable<Msg>(Space<Msg>(layout::px(1), layout::px(500)))).map([](int i) {
            return std::to_string(i);
        });
    // The mapped element has to show the same tag as the scrollable inside it and add no level to
    // the tree. Otherwise this diff would make a new state and the offset of 30 would be lost.
    tree.diff(mapped.widget());
    EXPECT_EQ(tree.state_as<widgets::Scrollable<Msg>::State>().offset, 30);
}

TEST(Element, MapAlsoMapsOverlayMessages) {
    // A button inside a map publishes through it.
    std::vector<std::string> out;
    Shell<std::string> shell(out);
    Element<std::string> e =
        Element<Msg>(widgets::Button<Msg>(Space<Msg>(layout::px(10), layout::px(10))).on_press(5)).map([](int i) {
            return "got " + std::to_string(i);
        });
    Tree tree(e.widget());
    layout::Node node = e.widget().layout(tree, layout::Limits({0, 0}, {100, 100}));
    core::MemoryClipboard cb;
    auto at = core::Cursor::at({5, 5});
    e.widget().update(tree, core::ButtonPressed{}, layout::Layout(node), at, cb, shell, {0, 0, 100, 100});
    // The button works with a shell for int messages, so the map has to carry the capture over to
    // the outer shell as well as convert the message.
    EXPECT_TRUE(shell.is_event_captured());
    e.widget().update(tree, core::ButtonReleased{}, layout::Layout(node), at, cb, shell, {0, 0, 100, 100});
    EXPECT_EQ(out, std::vector<std::string>{"got 5"});
}

}  // namespace
}  // namespace toolkit::widget
