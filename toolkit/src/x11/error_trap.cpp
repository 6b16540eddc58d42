#include "toolkit/src/x11/error_trap.h"

#include <X11/Xlib.h>

#include <array>
#include <atomic>
#include <mutex>

namespace toolkit::x11 {
namespace {

// The handler runs inside Xlib on whichever thread met the error, so what it reads is
// lock-free: a few slots for our connections and the handler it passes the rest to.
constexpr std::size_t max_connections = 16;
std::array<std::atomic<Display*>, max_connections> connections{};
std::atomic<XErrorHandler> previous{nullptr};
std::atomic<unsigned long> untrapped{0};
// Guards installing and restoring (never taken by the handler).
std::mutex install_mutex;
int open_count = 0;
bool installed = false;

bool is_ours(Display* d) {
    for (const auto& slot : connections)
        if (slot.load(std::memory_order_acquire) == d) return true;
    return false;
}

}  // namespace

// The innermost trap on this thread; X errors arrive on the thread that made the call.
thread_local ErrorTrap* innermost = nullptr;

struct ErrorTrapAccess {
    static int handle(Display* display, XErrorEvent* e) {
        if (!is_ours(display)) {
            XErrorHandler next = previous.load(std::memory_order_acquire);
            return next ? next(display, e) : 0;
        }
        for (ErrorTrap* t = innermost; t; t = t->outer_) {
            if (t->display_ == display) {
                if (t->error_code_ == 0) t->error_code_ = e->error_code;
                return 0;
            }
        }
        // An error of ours that no trap expected (a request about a window that has just
        // gone): nothing to do about it, and no reason to end the host.
        untrapped.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }
};

Display* open_display() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    std::lock_guard lock(install_mutex);
    bool placed = false;
    for (auto& slot : connections) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display, std::memory_order_acq_rel)) {
            placed = true;
            break;
        }
    }
    if (!placed) {
        XCloseDisplay(display);
        return nullptr;
    }
    ++open_count;
    if (!installed) {
        previous.store(XSetErrorHandler(&ErrorTrapAccess::handle), std::memory_order_release);
        installed = true;
    }
    return display;
}

void close_display(Display* display) {
    if (!display) return;
    // Closing flushes: errors met on the way still find the connection among ours.
    XCloseDisplay(display);
    std::lock_guard lock(install_mutex);
    for (auto& slot : connections) {
        Display* expected = display;
        if (slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel)) break;
    }
    if (--open_count > 0 || !installed) return;
    XErrorHandler restore = previous.load(std::memory_order_acquire);
    XErrorHandler current = XSetErrorHandler(restore);
    if (current == &ErrorTrapAccess::handle) {
        installed = false;
    } else {
        // Someone installed a handler over ours (and may pass errors down to it): theirs stays,
        // and ours stays below it, still passing on what is not ours.
        XSetErrorHandler(current);
    }
}

int open_connections() {
    std::lock_guard lock(install_mutex);
    return open_count;
}

unsigned long untrapped_errors() { return untrapped.load(std::memory_order_relaxed); }

ErrorTrap::ErrorTrap(_XDisplay* display) : display_(display), outer_(innermost) { innermost = this; }

ErrorTrap::~ErrorTrap() {
    // The errors of our calls must arrive while the trap is up; a caller that synced already to
    // read failed() needs no second round trip.
    if (XNextRequest(display_) - 1 != LastKnownRequestProcessed(display_)) XSync(display_, False);
    innermost = outer_;
}

std::string ErrorTrap::message() const {
    if (error_code_ == 0) return {};
    char text[256] = {0};
    XGetErrorText(display_, error_code_, text, sizeof text);
    return text;
}

}  // namespace toolkit::x11
