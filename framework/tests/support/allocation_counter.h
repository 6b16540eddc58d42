// The one replacement of the global allocation functions, which the test programs and the
// benchmark that weigh allocations link (target allocation_counter): they count only while a
// CountingWindow is open on the calling thread, so other threads and set-up code never show up.
#pragma once

#include <cstddef>

namespace framework::testing {

void begin_counting() noexcept;  // resets the count
void end_counting() noexcept;
// Allocations on this thread since the last begin_counting, and the bytes they asked for.
[[nodiscard]] std::size_t counted_allocations() noexcept;
[[nodiscard]] std::size_t counted_bytes() noexcept;
// The most bytes this thread held at once, beyond what it held at begin_counting.
[[nodiscard]] std::size_t counted_peak_bytes() noexcept;

struct CountingWindow {
    CountingWindow() noexcept { begin_counting(); }
    ~CountingWindow() { end_counting(); }
    CountingWindow(const CountingWindow&) = delete;
    CountingWindow& operator=(const CountingWindow&) = delete;
};

}  // namespace framework::testing
