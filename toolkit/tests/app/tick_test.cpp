// The window's tick through the runtime: what a program and its widgets make of it, and what a
// tick that changes nothing costs (no view, no layout, no frame).
#include "toolkit/src/app/runtime.h"

#include <gtest/gtest.h>

#include <string>

#include "toolkit/src/app/subscription.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::app {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using layout::px;

// A leaf that counts the ticks it sees, and answers each with a redraw (an animation) or a request
// for the next tick (a delay, which the pointer's arrival also starts) for as long as it is told to.
struct TickLog {
    int seen = 0;
    int redraws = 0;  // ticks still to answer with a redraw
    int waits = 0;    // ticks still to answer with a request for the next one
};

class TickCounter final : public widget::Widget<Msg> {
public:
    explicit TickCounter(TickLog& log) : log_(log) {}
    layout::Sizing size() const override { return {px(20), px(20)}; }
    layout::Node layout(widget::Tree&, const layout::Limits& limits) override {
        return layout::Node(limits.resolve(px(20), px(20), {0, 0}));
    }
    void draw(const widget::Tree&, render::Renderer&, const theme::Theme&, const theme::InheritedStyle&,
              layout::Layout, core::Cursor, const core::Rectangle&) const override {}
    void update(widget::Tree&, const core::Event& e, layout::Layout, core::Cursor, core::Clipboard&,
                widget::Shell<Msg>& shell, const core::Rectangle&) override {
        if (!std::holds_alternative<core::Tick>(e)) {
            if (log_.waits > 0) shell.request_tick();
            return;
        }
        ++log_.seen;
        if (log_.redraws > 0) {
            --log_.redraws;
            shell.request_redraw();
        }
        if (log_.waits > 0) {
            --log_.waits;
            shell.request_tick();
        }
    }

private:
    TickLog& log_;
};

struct Fixture {
    testing::LambdaProgram<Msg> program;
    core::MemoryClipboard clipboard;
    TickLog log;
    int views = 0;
    ViewChange tick_view = ViewChange::unchanged;  // what the program makes of a tick
    std::optional<Runtime<Msg>> runtime;

    Fixture() {
        program.view_fn = [this] {
            ++views;
            widgets::Column<Msg> column;
            column.push(TickCounter(log));
            column.push(widgets::Space<Msg>(px(100), px(50)));
            return El(std::move(column));
        };
        program.subscription_fn = [] {
            return on_tick<Msg>([](core::Tick::Clock::time_point) -> std::optional<Msg> { return "tick"; });
        };
        program.update_fn = [this](const Msg& m) {
            if (m != "tick") return Task<Msg>::none();
            switch (tick_view) {
            case ViewChange::unchanged: return Task<Msg>::unchanged();
            case ViewChange::redraw: return Task<Msg>::redraw();
            case ViewChange::rebuild: break;
            }
            return Task<Msg>::none();
        };
        runtime.emplace(program, core::Size{200, 100}, clipboard);
        settle();
    }
    // Draws what is to be drawn, as the compositor does after each pump.
    void settle() {
        render::Renderer r;
        if (runtime->needs_redraw()) runtime->draw(r);
    }
    void run(core::Event e) {
        runtime->queue_event(std::move(e));
        (void)runtime->process();
    }
};

TEST(Tick, ATickThatChangesNothingBuildsNoViewAndAsksForNoFrame) {
    Fixture f;
    f.run(testing::tick());  // the first one after the view was built goes through its widgets
    f.settle();
    const int views = f.views;
    for (int i = 0; i < 5; ++i) {
        f.run(testing::tick());
        EXPECT_FALSE(f.runtime->needs_redraw());
    }
    EXPECT_EQ(f.views, views);
    EXPECT_EQ(f.program.received.size(), 6u) << "the program still hears each tick";
    EXPECT_FALSE(f.runtime->wants_tick());

    f.tick_view = ViewChange::redraw;
    f.run(testing::tick());
    EXPECT_TRUE(f.runtime->needs_redraw()) << "what the widgets read when drawn moved";
    EXPECT_EQ(f.views, views);
    f.settle();

    f.tick_view = ViewChange::rebuild;
    f.run(testing::tick());
    EXPECT_EQ(f.views, views + 1);
    EXPECT_TRUE(f.runtime->needs_redraw());
    EXPECT_FALSE(f.runtime->wants_tick()) << "a view a tick built waits for the next tick that comes";
}

TEST(Tick, WidgetsSeeTicksOnlyWhileOneMayWantThem) {
    Fixture f;
    f.run(testing::tick());
    EXPECT_EQ(f.log.seen, 1) << "a new view's widgets see the first tick";
    f.run(testing::tick());
    f.run(testing::tick());
    EXPECT_EQ(f.log.seen, 1) << "no widget wanted more";

    // An animation in a new view asks for each frame: drawn again, not built again.
    f.log.redraws = 2;
    f.tick_view = ViewChange::rebuild;
    f.run(testing::tick());
    f.tick_view = ViewChange::unchanged;
    const int views = f.views;
    f.settle();
    for (int i = 0; i < 4; ++i) {
        f.run(testing::tick());
        EXPECT_EQ(f.runtime->needs_redraw(), i < 2) << i;
        EXPECT_EQ(f.runtime->wants_tick(), i < 2) << i;
        f.settle();
    }
    EXPECT_EQ(f.log.seen, 4) << "two frames, then the tick that found no animation";
    EXPECT_EQ(f.views, views);

    // A widget waiting for time to pass keeps the ticks coming without a frame.
    f.log.waits = 3;
    f.run(testing::move(6, 6));
    f.settle();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(f.runtime->wants_tick() || f.log.waits == 0) << i;
        f.run(testing::tick());
        EXPECT_FALSE(f.runtime->needs_redraw());
    }
    EXPECT_EQ(f.log.seen, 8);
    EXPECT_FALSE(f.runtime->wants_tick());
}

TEST(Tick, UnchangedAndRedrawTasksCombineWithTheirWork) {
    using T = Task<Msg>;
    EXPECT_EQ(T::none().view(), ViewChange::rebuild);
    EXPECT_EQ(T::unchanged().view(), ViewChange::unchanged);
    EXPECT_EQ(T::batch({T::unchanged(), T::redraw()}).view(), ViewChange::redraw);
    EXPECT_EQ(T::batch({T::redraw(), T::none()}).view(), ViewChange::rebuild);
    EXPECT_EQ(T::batch({}).view(), ViewChange::rebuild);
    EXPECT_EQ(std::move(T::redraw()).map([](Msg m) { return m.size(); }).view(), ViewChange::redraw);
}

}  // namespace
}  // namespace toolkit::app
