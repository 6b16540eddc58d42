// A widget with one child gets the child's events, operations, pointer looks and overlays
// from the base without forwarding any of them itself.
#include "toolkit/src/widget/wrapper.h"

#include <gtest/gtest.h>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/pick_list.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::widget {
namespace {

using Msg = std::string;

// Adds a state of its own and nothing else.
template <class Message>
class Marked final : public Wrapper<Message> {
public:
    using Wrapper<Message>::Wrapper;
    struct State {};
    Tag tag() const override { return Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }
};

TEST(Wrapper, PassesEverythingOnToItsChild) {
    testing::load_fonts();
    std::string value;
    testing::LambdaProgram<Msg> program;
    program.view_fn = [&] {
        widgets::Column<Msg> col;
        col.push(Marked<Msg>(widgets::TextInput<Msg>("", value)
                                 .id("field")
                                 .on_input([](std::string v) { return "input:" + v; })
                                 .width(layout::px(200))));
        col.push(Marked<Msg>(widgets::PickList<std::string, Msg>(
                                 {"a", "b"}, std::nullopt, [](std::string s) { return "pick:" + s; },
                                 [](const std::string& s) { return s; })
                                 .width(layout::px(100))));
        return Element<Msg>(std::move(col));
    };
    program.update_fn = [&](Msg m) {
        if (m.rfind("input:", 0) == 0) value = m.substr(6);
        return app::Task<Msg>::none();
    };
    core::MemoryClipboard clipboard;
    app::Runtime<Msg> runtime(program, {300, 200}, clipboard);
    // Events reach the field; the keyboard query (an operation) finds it focused.
    runtime.queue_event(core::CursorMoved{{10, 10}});
    runtime.queue_event(core::ButtonPressed{});
    runtime.queue_event(core::ButtonReleased{});
    runtime.queue_event(testing::type("x"));
    (void)runtime.process();
    EXPECT_EQ(value, "x");
    EXPECT_TRUE(runtime.wants_keyboard());
    EXPECT_EQ(runtime.mouse_interaction(), core::MouseInteraction::Text);
    // The pick list's menu opens as the wrapper's overlay and takes the choice.
    const float row = 16 * 1.3f + 10;  // the field's and the list's height
    runtime.queue_event(core::CursorMoved{{20, row * 1.5f}});
    runtime.queue_event(core::ButtonPressed{});
    runtime.queue_event(core::ButtonReleased{});
    (void)runtime.process();
    EXPECT_FALSE(runtime.wants_keyboard()) << "the press elsewhere unfocused the field";
    EXPECT_EQ(runtime.mouse_interaction(), core::MouseInteraction::Pointer);
    runtime.queue_event(core::CursorMoved{{20, row * 3.5f}});
    runtime.queue_event(core::ButtonPressed{});
    const auto messages = runtime.process();
    EXPECT_NE(std::find(messages.begin(), messages.end(), "pick:b"), messages.end());
}

}  // namespace
}  // namespace toolkit::widget
