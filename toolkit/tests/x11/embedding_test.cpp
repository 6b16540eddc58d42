// The editor window in a host's window as real hosts make them: a 32-bit ARGB parent, a host
// that keeps its keyboard shortcuts, a clipboard owner that answers late.
#include <gtest/gtest.h>

#include <functional>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/src/x11/editor_window.h"
#include "toolkit/src/x11/error_trap.h"
#include "toolkit/tests/support/harness.h"
#include "toolkit/tests/x11/x11_support.h"

namespace toolkit::x11 {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using layout::px;

// An editor in the host's window, together with the program it runs. The program's functions
// capture `this`, so an object has to stay where it was constructed. `editor` is declared last and
// so is destroyed first, while the program and the value it shows still exist. A clipboard passed
// in must outlive the object too.
struct Embedded {
    toolkit::testing::LambdaProgram<Msg> program;
    std::string value;
    std::unique_ptr<EditorWindow<Msg>> editor;

    // A button at (0, 0)–(100, 40) and a text field below it, at y 40 to about 70.
    Embedded(testing::Host& host, core::Clipboard* clipboard = nullptr) {
        toolkit::testing::load_fonts();
        program.view_fn = [this] {
            widgets::Column<Msg> col;
            col.push(widgets::Button<Msg>(widgets::Space<Msg>(px(100), px(40))).padding(0).on_press("button"));
            col.push(widgets::TextInput<Msg>("type here", value)
                         .on_input([](std::string v) { return "input:" + v; })
                         .width(px(200)));
            return El(std::move(col));
        };
        // Typing comes back as "input:" plus the field's whole text, so "input:ok" stores "ok",
        // which the next view shows. A button press starts a clipboard read, whose answer returns
        // later as a message of its own, "pasted:" or "paste failed:", and can be counted like the
        // others.
        program.update_fn = [this](Msg m) {
            if (m.rfind("input:", 0) == 0) value = m.substr(6);
            if (m == "button")
                return app::Task<Msg>::read_clipboard([](core::ClipboardText t) -> Msg {
                    if (auto* s = std::get_if<std::string>(&t)) return "pasted:" + *s;
                    return "paste failed: " + std::get<core::ClipboardError>(t).message;
                });
            return app::Task<Msg>::none();
        };
        EditorWindow<Msg>::Options options;
        options.parent = host.parent();
        // At scale 1 the widgets' coordinates are also window pixels, so the tests can aim clicks
        // and pixel reads straight from the layout.
        options.size = {400, 300, 1.0f};
        options.clipboard = clipboard;
        auto made = EditorWindow<Msg>::open(program, std::move(options));
        // A constructor cannot use the ASSERT macros, which return from the function. A failed
        // open is recorded here and leaves `editor` null, so each test checks it before going on.
        if (auto* error = std::get_if<std::string>(&made)) ADD_FAILURE() << *error;
        if (auto* e = std::get_if<std::unique_ptr<EditorWindow<Msg>>>(&made)) editor = std::move(*e);
    }
    // Compares whole messages, so a paste is counted only under its full text, such as
    // "pasted:late text".
    long count(const std::string& m) const { return std::count(program.received.begin(), program.received.end(), m); }
};

TEST(X11Embedding, AThirtyTwoBitArgbParentTakesTheWindowAndItsFramesWithoutAnError) {
    if (!testing::own_display_or_rerun()) return;
    testing::Host host(true);
    ASSERT_EQ(host.parent_depth(), 32) << "the server offers no 32-bit visual";
    // The counter is read before the window opens and compared at the end, so errors from earlier
    // in the process do not count against this test.
    const unsigned long untrapped = untrapped_errors();
    core::MemoryClipboard clipboard;
    Embedded e(host, &clipboard);
    ASSERT_TRUE(e.editor);
    e.editor->show();
    testing::pump_for(*e.editor, 200);
    (void)testing::pump_until(*e.editor, [&] { return e.editor->window().frames_presented() >= 1; });
    // Exactly one is expected: without input or a redraw flag, 200 ms of pumping must not present
    // the same content again.
    EXPECT_EQ(e.editor->window().frames_presented(), 1u) << "the first frame, and nothing since";
    // The frame reached the screen: the button's blue, the theme's background beside it.
    const unsigned long window = e.editor->window().id();
    // (50, 20) is the centre of the 100 by 40 button; (300, 200) lies to the right of and below
    // both widgets. The pixels are read from the editor's own window, not from the parent.
    EXPECT_EQ(testing::settled_pixel(host, *e.editor, window, 50, 20, 0x5b8cffUL), 0x5b8cffUL);
    EXPECT_EQ(testing::settled_pixel(host, *e.editor, window, 300, 200, 0x1b1d22UL), 0x1b1d22UL);
    EXPECT_EQ(host.errors_seen(), 0);
    EXPECT_EQ(untrapped_errors(), untrapped) << "no X error on our own connection either";
}

TEST(X11Embedding, OnlyAFocusedTextFieldTakesTheKeyboardAndGivesItBack) {
    if (!testing::own_display_or_rerun()) return;
    if (!testing::tool_or_skip("xdotool")) return;
    testing::Host host;
    core::MemoryClipboard clipboard;
    Embedded e(host, &clipboard);
    ASSERT_TRUE(e.editor);
    e.editor->show();
    testing::pump_for(*e.editor, 100);
    // The parent gets the keyboard first, so the checks below have a known owner to find
    // undisturbed and to see the focus return to.
    host.focus_parent();
    const std::string win = std::to_string(host.parent());
    // Each step pumps as a host would, then on until its effect is there, however late it comes.
    auto xdo = [&](const std::string& args, const std::function<bool()>& effect = {}) {
        testing::run("xdotool " + args);
        testing::pump_for(*e.editor, 120);
        if (effect) (void)testing::pump_until(*e.editor, effect);
    };
    // Makes a condition for `xdo` to wait on. The window id is captured by value because the
    // parameter is gone by the time the condition runs; the host is captured by reference.
    const auto focused_on = [&](unsigned long window) { return [&, window] { return host.focused() == window; }; };
    xdo("mousemove --window " + win + " 50 20 click 1", [&] { return e.count("button") >= 1; });
    EXPECT_EQ(e.count("button"), 1);
    EXPECT_EQ(host.focused(), host.parent()) << "a click on a button leaves the host's keyboard alone";
    EXPECT_FALSE(e.editor->window().has_keyboard());

    // y 55 is about the middle of the text field, which runs from 40 to about 70.
    xdo("mousemove --window " + win + " 50 55 click 1", focused_on(e.editor->window().id()));
    EXPECT_EQ(host.focused(), e.editor->window().id()) << "the focused text field has the keyboard";
    xdo("type --delay 20 ok", [&] { return e.value == "ok"; });
    EXPECT_EQ(e.value, "ok");
    xdo("key Escape", focused_on(host.parent()));
    EXPECT_EQ(host.focused(), host.parent()) << "handed back when the field lets go";
    // The field is focused again so that the second way of losing focus is tried from the same
    // state: a press at (300, 200), where there is no widget.
    xdo("mousemove --window " + win + " 50 55 click 1", focused_on(e.editor->window().id()));
    xdo("mousemove --window " + win + " 300 200 click 1", focused_on(host.parent()));
    EXPECT_EQ(host.focused(), host.parent()) << "and when a press elsewhere unfocuses it";
}

TEST(X11Embedding, APasteFromALateOwnerArrivesWhileTheWindowKeepsPumping) {
    if (!testing::own_display_or_rerun()) return;
    testing::Host host;
    Embedded e(host);  // the system clipboard
    ASSERT_TRUE(e.editor);
    e.editor->show();
    testing::pump_for(*e.editor, 100);
    // The owner has to hold the selection before the button is pressed, as the press is what
    // starts the read.
    testing::LateOwner owner("late text");
    // Injected events are handled within the call, so the button's message can be asserted next
    // with no pump in between.
    e.editor->inject(core::CursorMoved{{50, 20}});
    e.editor->inject(core::ButtonPressed{});
    e.editor->inject(core::ButtonReleased{});
    ASSERT_EQ(e.count("button"), 1);
    // The owner holds its answer once asked; the host's loop goes on meanwhile. A pump that
    // waited for the clipboard would hang here, or return only after the read had given up, and
    // then nothing would be pasted below.
    for (int i = 0; i < 12'000 && !owner.asked(); ++i) {
        e.editor->on_timer();
        usleep(5'000);
    }
    ASSERT_TRUE(owner.asked());
    // At least 50 ms of further pumps while the owner has been asked but has not answered; no
    // pasted text may turn up yet.
    for (int pump = 0; pump < 10; ++pump) {
        e.editor->on_timer();
        usleep(5'000);
    }
    EXPECT_EQ(e.count("pasted:late text"), 0);
    owner.answer();
    // Waits for about a minute at most, 6,000 pumps of 10 ms, and stops at the first pasted
    // message.
    for (int i = 0; i < 6'000 && e.count("pasted:late text") == 0; ++i) testing::pump_for(*e.editor, 10);
    EXPECT_EQ(e.count("pasted:late text"), 1);
}

TEST(X11Embedding, ResizeNegotiationAdjustsProposalsAndAsksTheHostForTheProgramsSize) {
    if (!testing::display_or_rerun()) return;
    testing::Host host;
    toolkit::testing::LambdaProgram<Msg> program;
    program.view_fn = [] { return El(widgets::Space<Msg>(px(10), px(10))); };
    program.subscription_fn = [] {
        return app::on_tick<Msg>([](core::Tick::Clock::time_point) -> std::optional<Msg> { return "tick"; });
    };
    // Ticks keep coming, so this flag limits the program to a single wish; without it `requests`
    // could hold more than the one entry expected below.
    bool asked_once = false;
    program.update_fn = [&](Msg m) {
        if (m != "tick" || asked_once) return app::Task<Msg>::none();
        asked_once = true;
        return app::Task<Msg>::resize_window({1400, 800});
    };
    std::vector<app::PhysicalSize> requests;
    core::MemoryClipboard clipboard;
    EditorWindow<Msg>::Options options;
    options.parent = host.parent();
    options.size = {900, 580, 1.0f};
    options.clipboard = &clipboard;
    // Both limits have the same aspect as the last value: 900 / 580 and 1575 / 1015 are each 45 /
    // 29, about 1.552. A proposal cut to the maximum therefore needs no second correction.
    options.size_rules = {true, {900, 580}, {1575, 1015}, 900.0f / 580.0f};
    // Records the request and accepts it without resizing anything; the test plays the host's part
    // later by calling `resize` itself.
    options.request_size = [&](app::PhysicalSize s) {
        requests.push_back(s);
        return true;
    };
    auto made = EditorWindow<Msg>::open(program, std::move(options));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<EditorWindow<Msg>>>(made));
    auto& editor = *std::get<std::unique_ptr<EditorWindow<Msg>>>(made);
    EXPECT_TRUE(editor.can_resize());
    // Both sides exceed the maximum, so the proposal comes back as exactly that.
    EXPECT_EQ(editor.adjust_size({3000, 2000}), (app::PhysicalSize{1575, 1015}));
    testing::pump_for(editor, 60);
    ASSERT_EQ(requests.size(), 1u);
    // The height of 800 is kept and the width follows from it: 800 × 900 / 580 is about 1241.4,
    // which gives 1241. Keeping the width of 1400 would have needed a height of about 902, more
    // than was asked for.
    EXPECT_EQ(requests[0], (app::PhysicalSize{1241, 800})) << "the program's wish, kept to the aspect";
    // The host agrees and resizes us.
    editor.resize(requests[0].width, requests[0].height);
    EXPECT_FLOAT_EQ(editor.size().width, 1241);
}

}  // namespace
}  // namespace toolkit::x11
