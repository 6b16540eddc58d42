#include "toolkit/src/x11/error_trap.h"

#include <X11/Xlib.h>

namespace toolkit::x11 {

// The innermost trap on this thread; X errors arrive on the thread that made the call.
thread_local ErrorTrap* innermost = nullptr;

struct ErrorTrapAccess {
    static int handle(Display* display, XErrorEvent* e) {
        for (ErrorTrap* t = innermost; t; t = t->outer_) {
            if (t->display_ == display) {
                if (t->error_code_ == 0) t->error_code_ = e->error_code;
                return 0;
            }
        }
        // Not ours: the handler we replaced decides.
        ErrorTrap* outermost = innermost;
        while (outermost && outermost->outer_) outermost = outermost->outer_;
        if (outermost && outermost->previous_) return reinterpret_cast<XErrorHandler>(outermost->previous_)(display, e);
        return 0;
    }
};

ErrorTrap::ErrorTrap(_XDisplay* display) : display_(display), outer_(innermost) {
    innermost = this;
    previous_ = reinterpret_cast<int (*)(_XDisplay*, void*)>(XSetErrorHandler(&ErrorTrapAccess::handle));
}

ErrorTrap::~ErrorTrap() {
    // The errors of our calls must arrive while the trap is up; a caller that synced already to
    // read failed() needs no second round trip.
    if (XNextRequest(display_) - 1 != LastKnownRequestProcessed(display_)) XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
    innermost = outer_;
}

std::string ErrorTrap::message() const {
    if (error_code_ == 0) return {};
    char text[256] = {0};
    XGetErrorText(display_, error_code_, text, sizeof text);
    return text;
}

}  // namespace toolkit::x11
