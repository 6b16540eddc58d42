// X protocol errors. Xlib has one error handler for the whole process, shared with the host
// and whatever else it loaded, and its default ends the process. So our connections are
// opened through `open_display`, which installs our handler once: errors of our connections
// are caught by the trap around the call that caused them (or dropped when no trap is up,
// instead of ending the host), and errors of any other connection or thread go on to the
// handler that was there before. The last `close_display` puts that one back, but only if
// ours is still the one installed.
#pragma once

#include <string>

struct _XDisplay;

namespace toolkit::x11 {

// Called on the thread that will use the connection. Null when there is no display.
[[nodiscard]] _XDisplay* open_display();
void close_display(_XDisplay* display);
// How many of our connections are open, and how many of their errors no trap caught.
[[nodiscard]] int open_connections();
[[nodiscard]] unsigned long untrapped_errors();

// Catches the errors of our own risky calls on one of our connections, on this thread.
class ErrorTrap {
public:
    explicit ErrorTrap(_XDisplay* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Call after an XSync so that the errors of the calls before have arrived. The trap syncs
    // itself as it goes if anything was sent since.
    [[nodiscard]] bool failed() const { return error_code_ != 0; }
    [[nodiscard]] std::string message() const;

private:
    friend struct ErrorTrapAccess;
    _XDisplay* display_;
    ErrorTrap* outer_;
    int error_code_ = 0;
};

}  // namespace toolkit::x11
