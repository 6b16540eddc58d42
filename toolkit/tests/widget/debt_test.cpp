/*
 * Checks that a message a widget still owes gets out once, whether the widget settles it or its
 * state is dropped first. The table test runs a small widget in a real runtime and compares the
 * messages that come back from events, from rebuilds of the view and from the close, so that a
 * debt paid early, late or twice shows up. The other test works on the book of debts directly,
 * with no widget.
 */
#include "toolkit/src/widget/debt.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/src/app/runtime.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::widget {
namespace {

// A press makes the widget owe its number until the release settles it, as a drag owes its end.
struct Holding {
    Owed<int> release;
};

class Holder final : public Widget<int> {
public:
    explicit Holder(int number) : number_(number) {}
    layout::Sizing size() const override { return {layout::px(50), layout::px(50)}; }
    Tag tag() const override { return Tag::of<Holding>(); }
    State state() const override { return State::make<Holding>(); }
    layout::Node layout(Tree&, const layout::Limits& limits) override {
        return layout::Node(limits.resolve(layout::px(50), layout::px(50), {0, 0}));
    }
    void draw(const Tree&, render::Renderer&, const theme::Theme&, const theme::InheritedStyle&, layout::Layout,
              core::Cursor, const core::Rectangle&) const override {}
    void update(Tree& tree, const core::Event& e, layout::Layout, core::Cursor, core::Clipboard&, Shell<int>& shell,
                const core::Rectangle&) override {
        auto& state = tree.state_as<Holding>();
        // The cursor is not looked at, so a press or release anywhere counts. The debt goes into
        // the tree's state and not into the widget, because the widget is built anew with each
        // view while the state outlives it.
        if (std::holds_alternative<core::ButtonPressed>(e)) state.release.owe(shell, number_);
        if (std::holds_alternative<core::ButtonReleased>(e)) state.release.settle(shell);
    }

private:
    int number_;
};

using Strings = std::vector<std::string>;

// The holder sits under a map into the window's message type, so its debts travel as its
// messages do.
class DebtScript {
public:
    DebtScript() {
        // Reads shown at each build, so a change of the flag has no effect until the next rebuild.
        program_.view_fn = [this]() -> Element<std::string> {
            if (!shown) return widgets::Space<std::string>(layout::px(10), layout::px(10));
            return Element<int>(Holder(7)).map([](int n) { return "release " + std::to_string(n); });
        };
        runtime_.emplace(program_, core::Size{100, 100}, clipboard_);
    }
    Strings send(core::Event e) {
        runtime_->queue_event(std::move(e));
        return runtime_->process();
    }
    // A new size builds the view again.
    Strings rebuild() { return send(core::WindowResized{{width_ += 1, 100}}); }
    // What the program heard as the runtime ended.
    Strings close() {
        // Messages of earlier steps are cleared first, so that what is left after the reset came
        // from the runtime's end alone.
        program_.received.clear();
        runtime_.reset();
        return program_.received;
    }

    bool shown = true;

private:
    float width_ = 100;
    testing::LambdaProgram<std::string> program_;
    core::MemoryClipboard clipboard_;
    // Declared last and so destroyed first, while the program and clipboard it was built on still
    // exist.
    std::optional<app::Runtime<std::string>> runtime_;
};

TEST(Debt, ADiscardedStatesDebtIsPaidOnceAtTheDiffOrTheCloseThatDropsIt) {
    const Strings owed{"release 7"};
    struct Case {
        const char* name;
        bool hide;     // the view drops the holder while it is pressed
        bool release;  // it was released before
        Strings at_rebuild, at_close;
    };
    for (const Case& c : {
             Case{"settled the ordinary way", false, true, {}, {}},
             Case{"dropped by a diff", true, false, owed, {}},
             Case{"dropped at the close", false, false, {}, owed},
         }) {
        DebtScript s;
        EXPECT_EQ(s.send(testing::move(10, 10)), Strings{}) << c.name;
        EXPECT_EQ(s.send(testing::press()), Strings{}) << c.name;
        if (c.release) {
            EXPECT_EQ(s.send(testing::release()), owed) << c.name;
        }
        // If the holder stays, its state survives both rebuilds with the debt still open, and the
        // close is what pays it.
        s.shown = !c.hide;
        EXPECT_EQ(s.rebuild(), c.at_rebuild) << c.name;
        EXPECT_EQ(s.rebuild(), Strings{}) << c.name << ": paid once";
        if (c.hide) {
            s.shown = true;
            EXPECT_EQ(s.rebuild(), Strings{}) << c.name << ": a new holder owes nothing";
            // This release reaches a holder whose new state never saw a press, so settling must
            // publish nothing.
            EXPECT_EQ(s.send(testing::release()), Strings{}) << c.name << ": nothing left to settle";
        }
        EXPECT_EQ(s.close(), c.at_close) << c.name;
    }
}

TEST(Debt, TheBookKeepsRoomForEveryOpenDebtAndCountsWhatIsPaid) {
    DebtBook<std::string> book;
    std::optional<Debt> first(book.open("first"));
    std::optional<Debt> second(book.open("second"));
    Debt third = book.open("third");
    EXPECT_EQ(book.open_debts(), 3u);
    // Cancelling closes the debt without paying it, so "third" is missing from what take returns
    // below.
    third.cancel();
    EXPECT_FALSE(third.open());
    // Destroying an open debt makes it fall due. The second goes before the first, so the payments
    // come in that order and not in the order of opening.
    second.reset();
    first.reset();
    EXPECT_EQ(book.open_debts(), 0u);
    EXPECT_EQ(book.take(), (Strings{"second", "first"})) << "in the order they fell due";
    EXPECT_TRUE(book.empty());

    // A debt that outlives its book falls due nowhere.
    auto gone = std::make_unique<DebtBook<std::string>>();
    Debt orphan = gone->open("orphan");
    gone.reset();
}

}  // namespace
}  // namespace toolkit::widget
