// The audio-thread value of a float parameter walking towards its latest target.
//
// Any thread publishes a target (or a jump) as one 64-bit word holding the target's bits and a
// sequence number; the audio thread alone owns the ramp (current value, step, steps left) and
// derives a fresh ramp when it sees a new word. Reading never locks or allocates.
#pragma once

#include <atomic>
#include <cstdint>

#include "framework/src/params/smoothing_style.h"

namespace framework::params {

class Smoother {
public:
    explicit Smoother(SmoothingStyle style = SmoothingStyle::none(), float value = 0.0f) noexcept;

    // Moving is for building parameters, before any other thread sees them.
    Smoother(Smoother&& other) noexcept;
    Smoother& operator=(Smoother&& other) noexcept;
    Smoother(const Smoother&) = delete;
    Smoother& operator=(const Smoother&) = delete;

    [[nodiscard]] SmoothingStyle style() const noexcept { return style_; }

    // Any thread: a new value arrived. The audio thread starts a fresh ramp from wherever it is,
    // with the full step count, even mid-ramp or for an unchanged target.
    void set_target(float target) noexcept;
    // Any thread: the audio thread jumps to this value with no steps left (activation, restore).
    void snap_to(float value) noexcept;
    // Any thread (usually at activation): the rate that later ramps are counted in.
    void set_sample_rate(float sample_rate) noexcept;
    [[nodiscard]] float sample_rate() const noexcept { return sample_rate_.load(std::memory_order_relaxed); }
    // Any thread: the latest published target.
    [[nodiscard]] float target() const noexcept;

    // Audio thread: one step of the ramp; the value it returns is the new current value. Inline,
    // and a settled one stores nothing: the audio road steps dozens of these every sample.
    float next() noexcept {
        const std::uint64_t word = published_.load(std::memory_order_acquire);
        if (word != seen_) [[unlikely]]
            start(word);
        if (steps_left_ > 0) {
            current_ = steps_left_ == 1 ? target_ : multiply_ ? current_ * step_ : current_ + step_;
            --steps_left_;
        }
        return current_;
    }
    // Audio thread: the state of the ramp as of the last next().
    [[nodiscard]] float current() const noexcept { return current_; }
    [[nodiscard]] std::int32_t steps_left() const noexcept { return steps_left_; }

private:
    static constexpr std::uint64_t kSnapBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kSequenceMask = 0x7FFF'FFFFu;

    void publish(float value, bool snap) noexcept;
    void start(std::uint64_t word) noexcept;

    SmoothingStyle style_;
    std::atomic<std::uint64_t> published_;
    std::atomic<float> sample_rate_{44100.0f};

    // Owned by the audio thread.
    std::uint64_t seen_;
    float current_;
    float target_;
    float step_ = 0.0f;
    std::int32_t steps_left_ = 0;
    bool multiply_ = false;
};

}  // namespace framework::params
