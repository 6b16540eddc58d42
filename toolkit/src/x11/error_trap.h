// Catches X protocol errors around our own risky calls. The error handler is process
// wide: ours is installed only for the trap's life, passes other displays' errors on to
// the handler it replaced, and puts that one back.
#pragma once

#include <string>

struct _XDisplay;

namespace toolkit::x11 {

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
    int (*previous_)(_XDisplay*, void*) = nullptr;
    int error_code_ = 0;
};

}  // namespace toolkit::x11
