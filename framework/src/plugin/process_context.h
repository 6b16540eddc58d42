// What one call of a plug-in's process sees besides its output buffer: the block's events in
// time order, the host's tempo and the channel through which it records its latency.
#pragma once

#include "framework/src/plugin/note_event.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

namespace framework {

// The plug-in records its latency from the audio thread; the wrapper reads it on the main
// thread and tells the host there, never from process.
class LatencyChannel {
public:
    void record(std::uint32_t samples) noexcept {
        if (samples_.exchange(samples, std::memory_order_acq_rel) != samples) {
            changed_.store(true, std::memory_order_release);
        }
    }
    [[nodiscard]] std::uint32_t current() const noexcept { return samples_.load(std::memory_order_acquire); }
    // True once per change since the last call.
    [[nodiscard]] bool take_changed() noexcept { return changed_.exchange(false, std::memory_order_acq_rel); }

private:
    std::atomic<std::uint32_t> samples_{0};
    std::atomic<bool> changed_{false};
};

struct AudioOutput {
    std::span<float* const> channels;
    std::uint32_t frames = 0;
};

struct ProcessContext {
    std::span<const NoteEvent> events;  // sorted by timing, every timing inside the block
    std::optional<double> tempo;        // beats per minute, when the host gives one
    LatencyChannel* latency = nullptr;
};

}  // namespace framework
