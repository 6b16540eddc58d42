// The header's short status after a copy or a paste, shown until the first tick at or after its
// deadline.
#pragma once

#include <chrono>
#include <string_view>

#include "velmar/src/shell/monotonic_clock.h"

namespace velmar::shell {

inline constexpr std::chrono::nanoseconds status_duration = std::chrono::seconds(1) + std::chrono::milliseconds(500);

struct StatusText {
    std::string_view text;  // one of the editor's fixed texts ("Copied", "Paste failed", ...)
    bool is_error = false;
    Instant deadline;
};

}  // namespace velmar::shell
