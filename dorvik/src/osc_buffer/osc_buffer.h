// The oscilloscope ring: the audio thread pushes every output sample, the editor's scope reads a
// window of 1024 that starts at a rising crossing when there is one. One writer, one reader, no
// lock: every cell is a relaxed atomic, so a read may mix two neighbouring pushes at its edge.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace dorvik::osc_buffer {

inline constexpr std::size_t ring_length = 2048;
inline constexpr std::size_t view_length = 1024;

class OscBuffer {
public:
    OscBuffer() noexcept;
    OscBuffer(const OscBuffer&) = delete;
    OscBuffer& operator=(const OscBuffer&) = delete;

    // Main thread.
    [[nodiscard]] static std::shared_ptr<OscBuffer> create() { return std::make_shared<OscBuffer>(); }

    // Audio thread only: one output sample.
    void push(float x) noexcept;
    // Audio thread only: `count` samples of silence, as as many pushes of 0.
    void push_zeros(std::uint32_t count) noexcept;

    // Audio thread only: whether the last `count` pushes (at most the whole ring) were all zero.
    [[nodiscard]] bool quiet(std::size_t count) const noexcept;

    // Editor thread: the 1024 samples from the display start on, wrapping at the ring's end.
    [[nodiscard]] std::array<float, view_length> read() const noexcept;
    [[nodiscard]] std::size_t display_start() const noexcept { return display_start_.load(std::memory_order_relaxed); }

private:
    static constexpr std::uint32_t no_trigger = UINT32_MAX;

    std::array<std::atomic<float>, ring_length> samples_;
    std::atomic<std::uint32_t> display_start_{0};
    // Writer-only state.
    std::uint32_t write_index_ = 0;
    std::uint32_t trigger_ = no_trigger;
    float last_ = 0.0f;
};

}  // namespace dorvik::osc_buffer
