// For the X tests: skip without a display, run X clients under `timeout`, and act as
// the host that embeds the editor window and pumps its events. No X types here: Xlib's
// macros (None, Status, Bool) would break the toolkit headers in the tests.
#pragma once

#include <poll.h>

#include <chrono>
#include <memory>
#include <string>

#include "toolkit/src/core/clipboard.h"
#include "toolkit/src/core/pointer.h"

namespace toolkit::x11::testing {

[[nodiscard]] bool have_display();
[[nodiscard]] bool have_tool(const char* name);
// Runs a shell command with a time limit; its standard output.
std::string run(const std::string& command, int seconds = 10);

// Starts a read and waits for it; only a test may wait like this.
[[nodiscard]] core::ClipboardText read_now(core::Clipboard& clipboard, int seconds = 10);

// The host: a 400 × 300 top-level parent window on a connection of its own.
class Host {
public:
    Host();
    ~Host();
    [[nodiscard]] unsigned long parent() const;
    [[nodiscard]] std::string cursor_name();
    [[nodiscard]] core::ScreenPoint pointer();
    [[nodiscard]] unsigned long pixel(int x, int y);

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

}  // namespace toolkit::x11::testing
