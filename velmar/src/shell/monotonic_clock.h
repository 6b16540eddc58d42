// The editor's monotonic clock, behind a function so that tests can move time by hand: the
// status and notice deadlines are instants of it, compared when a tick or a view comes.
#pragma once

#include <chrono>
#include <functional>

namespace velmar::shell {

using Instant = std::chrono::steady_clock::time_point;
using Clock = std::function<Instant()>;

[[nodiscard]] inline Clock system_clock() {
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace velmar::shell
