// A whole new sound reaches the parameters one value at a time, from the editor's load or paste
// and from the host's state load alike. This tells the audio thread that one is on its way, so
// that no block plays part of the old sound and part of the new: a sequence that the main thread
// makes odd before the first parameter moves and even after the last, and that a block reads
// before and after it takes up the parameters.
#pragma once

#include <atomic>
#include <cstdint>

namespace kavri::params {

class SoundArrival {
public:
    // Main (GUI) thread, the only writer. A sound is on its way from now on.
    void begin() noexcept {
        const std::uint32_t s = sequence_.load(std::memory_order_relaxed);
        if ((s & 1U) != 0) return;
        // Every parameter's value is written with release and read with acquire, so a block that
        // reads a value written after this reads the odd sequence after it too. (No fence:
        // ThreadSanitizer cannot follow one.)
        sequence_.store(s + 1, std::memory_order_relaxed);
    }
    // Main thread: all of it has arrived (nothing when none was on its way).
    void end() noexcept {
        const std::uint32_t s = sequence_.load(std::memory_order_relaxed);
        if ((s & 1U) != 0) sequence_.store(s + 1, std::memory_order_release);
    }

    // Audio thread: before the block reads any parameter.
    [[nodiscard]] std::uint32_t watch() const noexcept { return sequence_.load(std::memory_order_acquire); }
    // Audio thread: after it read them. True when a sound was on its way at either moment, or
    // began or ended between them: what the block read may be half of one. The parameters'
    // acquire reads keep this read after them.
    [[nodiscard]] bool arriving(std::uint32_t watched) const noexcept {
        return (watched & 1U) != 0 || sequence_.load(std::memory_order_acquire) != watched;
    }

private:
    std::atomic<std::uint32_t> sequence_{0};
};

}  // namespace kavri::params
