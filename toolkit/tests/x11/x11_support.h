// For the X tests: skip without a display, run X clients under `timeout`, and act as
// the host that embeds the editor window and pumps its events. No X types here: Xlib's
// macros (None, Status, Bool) would break the toolkit headers in the tests.
#pragma once

#include <poll.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "toolkit/src/core/clipboard.h"
#include "toolkit/src/core/pointer.h"

namespace toolkit::x11::testing {

[[nodiscard]] bool have_display();
[[nodiscard]] bool have_tool(const char* name);
// Whether the calling test goes on here, at the start of every X test. Without a display the
// test runs again in a child process under a virtual X server of its own (and its result
// becomes this one's), so every X test runs once and under a server wherever Xvfb is there;
// without Xvfb it is skipped, and fails in CI. A tool the test drives is needed likewise.
// A test that only talks to its own windows may share the DISPLAY it was given ...
[[nodiscard]] bool display_or_rerun();
// ... but one that moves the pointer, takes the keyboard, owns the clipboard or reads what the
// screen shows always runs under a server of its own: on a shared one, tests running side by
// side (or the person at the desktop) take those away from it, and it types into their windows.
[[nodiscard]] bool own_display_or_rerun();
[[nodiscard]] bool tool_or_skip(const char* name);
// Runs a shell command with a time limit; its standard output.
std::string run(const std::string& command, int seconds = 10);

// Reads the CLIPBOARD through xclip (`options` added, as "-t STRING") until the text read passes
// `wanted` or `seconds` have passed; the last text read. A copy reaches the selection when the
// copying program's thread gets to it, which on a loaded machine can be long after the action
// that asked for it, so a test waits for the text rather than reading once.
[[nodiscard]] std::string clipboard_when(const std::function<bool(const std::string&)>& wanted, int seconds = 60,
                                         const std::string& options = {});

// Starts a read and waits for it; only a test may wait like this.
[[nodiscard]] core::ClipboardText read_now(core::Clipboard& clipboard, int seconds = 10);
// Reads through `clipboard` until it gives a text that passes `wanted` or `seconds` have passed;
// the last answer. Another client's copy started in the background owns the selection when it has
// started, which on a loaded machine takes a while.
[[nodiscard]] core::ClipboardText read_when(core::Clipboard& clipboard, int seconds,
                                            const std::function<bool(const std::string&)>& wanted);

// The host: a 400 × 300 top-level parent window on a connection of its own, of the default
// visual or of a 32-bit ARGB one (as compositing hosts make). Its error handler counts the
// errors that reach it, as a host's would see them.
class Host {
public:
    explicit Host(bool argb = false);
    ~Host();
    [[nodiscard]] unsigned long parent() const;
    [[nodiscard]] int parent_depth() const;
    [[nodiscard]] std::string cursor_name();
    [[nodiscard]] core::ScreenPoint pointer();
    [[nodiscard]] unsigned long pixel(int x, int y);
    // The colour at (x, y) of any window (ours too), without alpha.
    [[nodiscard]] unsigned long pixel_of(unsigned long window, int x, int y);
    // The host's own window takes the keyboard; which window has it.
    void focus_parent();
    [[nodiscard]] unsigned long focused();
    // Makes an error on the host's own connection (a request about a window that is not there).
    void cause_error();
    [[nodiscard]] int errors_seen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Another client that owns the clipboard and answers a request only when told to.
class LateOwner {
public:
    explicit LateOwner(std::string text);
    ~LateOwner();
    [[nodiscard]] bool asked() const;
    void answer();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Pumps like a host: the fd watch plus a 15 ms timer, for `ms` milliseconds.
template <class Editor>
void pump_for(Editor& editor, int ms) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    auto next_timer = Clock::now();
    while (Clock::now() < end) {
        pollfd p{editor.fd(), POLLIN, 0};
        auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next_timer - Clock::now()).count();
        if (poll(&p, 1, static_cast<int>(std::max<long long>(wait, 0))) > 0) editor.on_fd();
        if (Clock::now() >= next_timer) {
            editor.on_timer();
            next_timer += std::chrono::milliseconds(15);
        }
    }
}

// Pumps until `done()` holds or `ms` milliseconds have passed (a minute by default); whether it
// held. What another client sends, and what the window does about it, arrive when the server
// and this process get to them, which on a loaded machine can be long after the request: a test
// waits for the effect it looks for, and a fault shows as the limit passing.
template <class Editor, class Done>
bool pump_until(Editor& editor, Done done, int ms = 60'000) {
    for (int waited = 0; !done(); waited += 10) {
        if (waited >= ms) return false;
        pump_for(editor, 10);
    }
    return true;
}

// A presented frame reaches the screen when the server gets to it, which under load can be after
// the pump: reads `window`'s pixel until it is `expected` or `ms` milliseconds have passed, and
// returns the last one read.
template <class Editor>
[[nodiscard]] unsigned long settled_pixel(Host& host, Editor& editor, unsigned long window, int x, int y,
                                          unsigned long expected, int ms = 2000) {
    unsigned long seen = host.pixel_of(window, x, y);
    for (int waited = 0; seen != expected && waited < ms; waited += 20) {
        pump_for(editor, 20);
        seen = host.pixel_of(window, x, y);
    }
    return seen;
}

}  // namespace toolkit::x11::testing
