// Events that reach a program another way than through its window (the keys a VST3 host hands to
// its view): whether the program took each one decides whether the host keeps it.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/src/app/runtime.h"
#include "toolkit/src/app/subscription.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/tests/support/harness.h"

namespace toolkit::app {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using layout::px;

// Builds a press with default modifiers; the text is left out for keys that type none, such as
// Escape.
core::KeyPressed press(core::Key key, std::optional<std::string> text = std::nullopt) {
    return core::KeyPressed{std::move(key), {}, std::move(text), false};
}

TEST(Offer, AKeyIsTakenWhenAFocusedWidgetCapturesItOrAListenerMakesAMessageOfIt) {
    testing::load_fonts();
    std::string value;
    testing::LambdaProgram<Msg> program;
    // The view reads `value` anew at each build, so the input shows what the last message stored.
    program.view_fn = [&] {
        widgets::Column<Msg> column;
        column.push(widgets::TextInput<Msg>("search", value)
                        .on_input([](std::string v) { return "input:" + v; })
                        .width(px(200)));
        return El(std::move(column));
    };
    program.update_fn = [&](const Msg& m) {
        // The prefix tells typed text from the listener's message; its six characters are cut off,
        // so "input:a" stores "a".
        if (m.rfind("input:", 0) == 0) value = m.substr(6);
        return Task<Msg>::none();
    };
    program.subscription_fn = [] {
        // Only a press of Escape becomes a message. Its release is another event type, for which
        // `get_if` gives null, so that offer is refused.
        return Subscription<Msg>::listen_with(
            [](const core::Event& e, core::Status, core::WindowId) -> std::optional<Msg> {
                const auto* k = std::get_if<core::KeyPressed>(&e);
                if (k != nullptr && k->key.is(core::NamedKey::Escape)) return "escape";
                return std::nullopt;
            });
    };
    core::MemoryClipboard clipboard;
    Runtime<Msg> runtime(program, {400, 300}, clipboard);

    // These offers must come before the click below, while no widget has the focus and only the
    // listener can take a key.
    EXPECT_FALSE(runtime.offer(press(core::Key::character("a"), "a"))) << "nothing is focused";
    EXPECT_TRUE(value.empty());
    EXPECT_TRUE(runtime.offer(press(core::Key::named(core::NamedKey::Escape))));
    EXPECT_EQ(program.received.back(), "escape");
    EXPECT_FALSE(runtime.offer(core::KeyReleased{core::Key::named(core::NamedKey::Escape), {}}));

    // The click at 10,10 falls on the 200 px wide input and focuses it.
    runtime.queue_event(core::CursorMoved{{10, 10}});
    runtime.queue_event(core::ButtonPressed{});
    runtime.queue_event(core::ButtonReleased{});
    (void)runtime.process();
    ASSERT_TRUE(runtime.wants_keyboard());
    EXPECT_TRUE(runtime.offer(press(core::Key::character("a"), "a")));
    // The new value is there with no call to `process` in between, so `offer` also runs the
    // update.
    EXPECT_EQ(value, "a");
}

}  // namespace
}  // namespace toolkit::app
