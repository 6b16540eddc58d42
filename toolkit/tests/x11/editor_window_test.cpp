// The editor window embedded by a test host under a real X server, driven by xdotool.
#include "toolkit/src/x11/editor_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/tests/support/harness.h"
#include "toolkit/tests/x11/x11_support.h"

namespace toolkit::x11 {
namespace {

using Msg = std::string;
using El = widget::Element<Msg>;
using layout::px;

struct App {
    std::string value;
    std::optional<core::ScreenPoint> saved;
    core::Vector moved;  // the raw deltas of the locked drag, summed
};

TEST(X11EditorWindow, EmbeddedTreeTakesClicksDragsWheelKeysAndShowsCursors) {
    if (!testing::own_display_or_rerun()) return;
    if (!testing::tool_or_skip("xdotool")) return;
    toolkit::testing::load_fonts();
    App app;
    std::vector<core::Tick::Clock::time_point> tick_times;
    toolkit::testing::LambdaProgram<Msg> program;
    program.view_fn = [&] {
        widgets::Column<Msg> col;
        col.push(widgets::Button<Msg>(widgets::Space<Msg>(px(100), px(40))).padding(0).on_press("button"));
        col.push(widgets::MouseArea<Msg>(widgets::Space<Msg>(px(200), px(100)))
                     .on_press("down")
                     .on_release("up")
                     .on_move([](core::Point) { return Msg("move"); })
                     .interaction(core::MouseInteraction::Crosshair));
        col.push(widgets::TextInput<Msg>("type here", app.value)
                     .on_input([](std::string v) { return "input:" + v; })
                     .on_submit("submit")
                     .width(px(200)));
        return El(std::move(col));
    };
    program.update_fn = [&](Msg m) {
        if (m.rfind("input:", 0) == 0) app.value = m.substr(6);
        // What a locked drag does: hide and remember on press, warp back on moves, show on release.
        if (m == "down" && (app.saved = core::pointer().position())) core::pointer().show(false);
        if (m == "move" && app.saved) core::pointer().warp(*app.saved);
        if (m.rfind("delta ", 0) == 0) {
            float x = 0, y = 0;
            std::sscanf(m.c_str(), "delta %f %f", &x, &y);
            app.moved = app.moved + core::Vector{x, y};
        }
        if (m == "up" && app.saved) {
            core::pointer().show(true);
            app.saved.reset();
        }
        return app::Task<Msg>::none();
    };
    program.subscription_fn = [&] {
        return app::Subscription<Msg>::batch(
            {app::on_tick<Msg>([&](core::Tick::Clock::time_point at) -> std::optional<Msg> {
                 tick_times.push_back(at);
                 return "tick";
             }),
             app::Subscription<Msg>::listen_with(
                 [](const core::Event& e, core::Status, core::WindowId) -> std::optional<Msg> {
                     if (auto* w = std::get_if<core::WheelScrolled>(&e)) return "wheel " + std::to_string(int(w->y));
                     if (auto* d = std::get_if<core::PointerDelta>(&e))
                         return "delta " + std::to_string(d->delta.x) + " " + std::to_string(d->delta.y);
                     return std::nullopt;
                 })});
    };

    testing::Host host;
    core::MemoryClipboard clipboard;
    auto redraw = std::make_shared<std::atomic<bool>>(true);
    EditorWindow<Msg>::Options options;
    options.parent = host.parent();
    options.size = {400, 300, 1.0f};
    options.redraw = redraw;
    options.clipboard = &clipboard;
    auto made = EditorWindow<Msg>::open(program, std::move(options));
    ASSERT_TRUE(std::holds_alternative<std::unique_ptr<EditorWindow<Msg>>>(made)) << std::get<std::string>(made);
    auto& editor = *std::get<std::unique_ptr<EditorWindow<Msg>>>(made);
    editor.show();
    auto count = [&](const std::string& m) { return std::count(program.received.begin(), program.received.end(), m); };
    testing::pump_for(editor, 150);
    (void)testing::pump_until(editor, [&] { return count("tick") >= 1; });
    EXPECT_GE(count("tick"), 1) << "the redraw flag set at creation gives a first tick";
    EXPECT_TRUE(editor.window().uses_shm());

    const std::string win = std::to_string(host.parent());
    // Each step pumps as a host would, then on until its effect is there, however late it comes.
    auto xdo = [&](const std::string& args, const std::function<bool()>& effect = {}) {
        testing::run("xdotool " + args);
        testing::pump_for(editor, 120);
        if (effect) (void)testing::pump_until(editor, effect);
    };

    // A click on the button, and the pointing hand over it.
    program.received.clear();
    xdo("mousemove --window " + win + " 50 20", [&] { return host.cursor_name() == "hand2"; });
    EXPECT_EQ(host.cursor_name(), "hand2");
    xdo("click 1", [&] { return count("button") >= 1; });
    EXPECT_EQ(count("button"), 1);
    // The frame is on the screen: the hovered button's blue at its centre, the background beside it.
    EXPECT_EQ(testing::settled_pixel(host, editor, host.parent(), 50, 20, 0x7aa2ffUL), 0x7aa2ffUL);
    EXPECT_EQ(testing::settled_pixel(host, editor, host.parent(), 300, 20, 0x1b1d22UL), 0x1b1d22UL);
    std::filesystem::create_directories(TOOLKIT_OUTPUT_DIR);
    testing::run("import -window " + win + " " + std::string(TOOLKIT_OUTPUT_DIR) + "/x11-screenshot.png");

    // A locked drag over the crosshair area: hidden, pinned, shown again.
    xdo("mousemove --window " + win + " 100 80", [&] { return host.cursor_name() == "crosshair"; });
    EXPECT_EQ(host.cursor_name(), "crosshair");
    xdo("mousedown 1", [&] { return count("down") >= 1 && editor.window().hidden_count() >= 1; });
    EXPECT_EQ(count("down"), 1);
    EXPECT_EQ(editor.window().hidden_count(), 1);
    core::ScreenPoint before = host.pointer();
    xdo("mousemove --window " + win + " 130 110", [&] {
        const core::ScreenPoint now = host.pointer();
        return count("move") >= 1 && now.x == before.x && now.y == before.y;
    });
    EXPECT_GE(count("move"), 1);
    core::ScreenPoint after = host.pointer();
    EXPECT_EQ(after.x, before.x) << "warped back to where the drag began";
    EXPECT_EQ(after.y, before.y);
    // The hand's own motion adds up; the warps back are not part of it.
    // Each relative move starts from where the warp put the pointer back.
    const auto back_at = [&](float x, float y) {
        return [&, x, y] {
            const core::ScreenPoint now = host.pointer();
            return app.moved.x == x && app.moved.y == y && now.x == before.x && now.y == before.y;
        };
    };
    xdo("mousemove_relative -- 10 -5", back_at(30 + 10, 30 - 5));
    xdo("mousemove_relative -- 7 4", back_at(30 + 10 + 7, 30 - 5 + 4));
    EXPECT_FLOAT_EQ(app.moved.x, 30 + 10 + 7);
    EXPECT_FLOAT_EQ(app.moved.y, 30 - 5 + 4);
    xdo("mouseup 1", [&] { return count("up") >= 1 && editor.window().hidden_count() == 0; });
    EXPECT_EQ(count("up"), 1);
    EXPECT_EQ(editor.window().hidden_count(), 0);

    // Wheel turns are buttons 4 and 5.
    xdo("click 4", [&] { return count("wheel 1") >= 1; });
    xdo("click 5", [&] { return count("wheel -1") >= 1; });
    EXPECT_EQ(count("wheel 1"), 1);
    EXPECT_EQ(count("wheel -1"), 1);

    // Keys reach the text input after a click gives the window the keyboard.
    xdo("mousemove --window " + win + " 50 155", [&] { return host.cursor_name() == "xterm"; });
    EXPECT_EQ(host.cursor_name(), "xterm");
    xdo("click 1");
    xdo("type --delay 20 abc", [&] { return app.value == "abc"; });
    xdo("key BackSpace", [&] { return app.value == "ab"; });
    EXPECT_EQ(app.value, "ab");
    xdo("key Return", [&] { return count("submit") >= 1; });
    EXPECT_EQ(count("submit"), 1);

    // The ticks' own times judge the timer, as a loaded machine makes the pumps late: without
    // audio the ticks keep the idle interval, and the audio thread's flag turns into a tick at
    // the next timer event, sooner than the idle one would come.
    using std::chrono::microseconds;
    const auto apart = [](core::Tick::Clock::duration d) {
        return std::chrono::duration_cast<microseconds>(d).count();
    };
    const long long idle = microseconds(EditorWindow<Msg>::idle_tick).count();
    tick_times.clear();
    ASSERT_TRUE(testing::pump_until(editor, [&] { return tick_times.size() >= 3; })) << "the idle ticks";
    for (std::size_t i = 1; i < tick_times.size(); ++i)
        EXPECT_GE(apart(tick_times[i] - tick_times[i - 1]), idle) << "without audio, nothing before the idle interval";
    // A timer event that comes late meets the idle interval too, so only a tick sooner than it
    // shows that the flag made it; a loaded machine may need a few rounds for one.
    bool flagged_tick = false;
    for (int round = 0; round < 1'000 && !flagged_tick; ++round) {
        const std::size_t seen = tick_times.size();
        const auto last = tick_times.back();
        redraw->store(true);
        editor.on_timer();
        EXPECT_FALSE(redraw->load()) << "the timer event takes the flag";
        ASSERT_EQ(tick_times.size(), seen + 1) << "and turns it into one tick";
        flagged_tick = apart(tick_times.back() - last) < idle;
    }
    EXPECT_TRUE(flagged_tick) << "the flag's tick came before the idle interval";

    // The host resizes the editor: the program sees the new logical size.
    editor.set_scale(1.5f);
    editor.resize(600, 450);
    EXPECT_FLOAT_EQ(editor.size().width, 400);
    EXPECT_FLOAT_EQ(editor.size().height, 300);
    EXPECT_FLOAT_EQ(editor.size().scale, 1.5f);
}

TEST(X11EditorWindow, AParentThatIsGoneIsAnErrorText) {
    if (!testing::display_or_rerun()) return;
    toolkit::testing::LambdaProgram<Msg> program;
    program.view_fn = [] { return El(widgets::Space<Msg>(px(1), px(1))); };
    EditorWindow<Msg>::Options options;
    options.parent = 0x7ffffff;  // no such window
    core::MemoryClipboard clipboard;
    options.clipboard = &clipboard;
    auto made = EditorWindow<Msg>::open(program, std::move(options));
    ASSERT_TRUE(std::holds_alternative<std::string>(made));
    EXPECT_NE(std::get<std::string>(made).find("cannot create the window"), std::string::npos);
}

TEST(X11Clipboard, CopiesToAndPastesFromOtherClientsIncludingLargeTexts) {
    if (!testing::own_display_or_rerun()) return;
    if (!testing::tool_or_skip("xclip")) return;
    Clipboard& cb = Clipboard::instance();
    // Ours to theirs.
    const auto served = [](const std::string& text) { return !text.empty(); };
    ASSERT_EQ(cb.write("kavri-preset v1\nvowel = 0.5 ü"), "");
    EXPECT_EQ(testing::clipboard_when(served), "kavri-preset v1\nvowel = 0.5 ü");
    EXPECT_EQ(testing::clipboard_when(served, 60, "-t STRING"), "kavri-preset v1\nvowel = 0.5 \xfc");
    std::string large;
    for (int i = 0; large.size() < 3'000'000; ++i)
        large += "line " + std::to_string(i) + " of a large clipboard text\n";
    ASSERT_EQ(cb.write(large), "");
    EXPECT_EQ(testing::clipboard_when([&](const std::string& text) { return text.size() == large.size(); }), large)
        << "sent in INCR chunks";
    auto ours = testing::read_now(cb);
    ASSERT_TRUE(std::holds_alternative<std::string>(ours));
    EXPECT_EQ(std::get<std::string>(ours).size(), large.size());

    // Theirs to ours: xclip owns the selection until it has served one paste.
    const std::string dir = TOOLKIT_OUTPUT_DIR;
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/clipboard-offer.txt";
    std::ofstream(file, std::ios::binary) << "pasted ✓ text";
    (void)std::system(
        ("timeout 60 xclip -selection clipboard -i -quiet -l 1 '" + file + "' >/dev/null 2>&1 &").c_str());
    core::ClipboardText got =
        testing::read_when(cb, 60, [](const std::string& text) { return text == "pasted ✓ text"; });
    ASSERT_TRUE(std::holds_alternative<std::string>(got)) << std::get<core::ClipboardError>(got).message;
    EXPECT_EQ(std::get<std::string>(got), "pasted ✓ text");

    std::ofstream(file, std::ios::binary | std::ios::trunc) << large;
    (void)std::system(
        ("timeout 60 xclip -selection clipboard -i -quiet -l 1 '" + file + "' >/dev/null 2>&1 &").c_str());
    got = testing::read_when(cb, 60, [&](const std::string& text) { return text.size() == large.size(); });
    ASSERT_TRUE(std::holds_alternative<std::string>(got)) << std::get<core::ClipboardError>(got).message;
    EXPECT_EQ(std::get<std::string>(got), large) << "read through INCR from xclip";
}

// The threads of this process that run under the clipboard's name.
int clipboard_threads() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        n += name == Clipboard::thread_name ? 1 : 0;
    }
    return n;
}

// The clipboard's thread starts and ends on its own time, which a loaded machine can make long:
// waits for `n`, up to a minute.
bool clipboard_threads_become(int n) {
    for (int i = 0; i < 3'000 && clipboard_threads() != n; ++i) usleep(20'000);
    return clipboard_threads() == n;
}

// The clipboard thread's id, or 0 when none runs.
long clipboard_thread_id() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == Clipboard::thread_name) return std::stol(task.path().filename().string());
    }
    return 0;
}

// Whether thread `id` is still there once it has gone back to its loop's wait or ended. Called
// after something woke it: a woken thread runs until its next wait, and the clipboard's loop
// waits (in a poll with a time limit) only with its wake-up read and its look at what still needs
// it behind it; a thread on its way out waits at most for its display's last round trip (a poll
// without one). So that wait is the event that it decided to stay, however long a loaded machine
// takes to let it get there.
bool clipboard_thread_stays(long id) {
    const std::string task = "/proc/self/task/" + std::to_string(id);
    for (int i = 0; i < 3'000; ++i) {
        // "NUMBER ARG1 ARG2 ARG3 ..." while the thread blocks in a call, "running" otherwise.
        std::ifstream syscall(task + "/syscall");
        std::string number, fds, count, limit;
        if (!(syscall >> number)) return false;  // the thread has ended
        (void)(syscall >> fds >> count >> limit);
        constexpr const char* poll_call = "7";  // poll on x86-64, the one target
        const bool forever = limit == "0xffffffff" || limit == "0xffffffffffffffff";
        if (number == poll_call && !limit.empty() && !forever) return true;
        usleep(20'000);
    }
    return false;
}

TEST(X11Clipboard, ItsThreadRunsWhileAWindowUsesItOrOurCopyOwnsTheSelection) {
    if (!testing::own_display_or_rerun()) return;
    if (!testing::tool_or_skip("xclip")) return;
    Clipboard& cb = Clipboard::instance();
    EXPECT_EQ(clipboard_threads(), 0);
    {
        // Two editors open, one closes: the thread stays for the other.
        Clipboard::Use first(cb);
        ASSERT_TRUE(clipboard_threads_become(1));
        const long thread = clipboard_thread_id();
        { Clipboard::Use second(cb); }
        EXPECT_TRUE(clipboard_thread_stays(thread));
        EXPECT_EQ(clipboard_thread_id(), thread) << "the same thread, not one started anew";
    }
    EXPECT_TRUE(clipboard_threads_become(0)) << "every editor closed";
    {
        // A window on the system clipboard holds it.
        toolkit::testing::LambdaProgram<Msg> program;
        program.view_fn = [] { return El(widgets::Space<Msg>(px(1), px(1))); };
        testing::Host host;
        EditorWindow<Msg>::Options options;
        options.parent = host.parent();
        options.size = {100, 100, 1.0f};
        auto made = EditorWindow<Msg>::open(program, std::move(options));
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<EditorWindow<Msg>>>(made)) << std::get<std::string>(made);
        EXPECT_TRUE(clipboard_threads_become(1));
    }
    EXPECT_TRUE(clipboard_threads_become(0)) << "the window closed";

    // A copy keeps its text on offer after the last editor closed, until another client takes
    // the selection over; a paste ends with its answer.
    ASSERT_EQ(cb.write("ours"), "");
    EXPECT_TRUE(clipboard_thread_stays(clipboard_thread_id())) << "our copy still owns the selection";
    EXPECT_EQ(clipboard_threads(), 1);
    EXPECT_EQ(testing::clipboard_when([](const std::string& text) { return !text.empty(); }), "ours");
    (void)std::system("echo -n theirs | timeout 60 xclip -selection clipboard -i -quiet -l 1 >/dev/null 2>&1 &");
    EXPECT_TRUE(clipboard_threads_become(0)) << "another client took the selection";
    core::ClipboardText got = testing::read_when(cb, 60, [](const std::string&) { return true; });
    ASSERT_TRUE(std::holds_alternative<std::string>(got)) << std::get<core::ClipboardError>(got).message;
    EXPECT_EQ(std::get<std::string>(got), "theirs");
    EXPECT_TRUE(clipboard_threads_become(0)) << "the paste is done";
}

}  // namespace
}  // namespace toolkit::x11
