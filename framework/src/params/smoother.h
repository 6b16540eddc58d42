// The audio-thread value of a float parameter walking towards its latest target: the current
// value, the step and the steps left. Its owner hands it each new target on the audio thread (a
// float parameter derives the target from its own published value), so nothing here is shared
// but the sample rate. Stepping never locks or allocates.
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

    // Audio thread: a new value arrived. A fresh ramp starts from wherever the value is, with the
    // full step count, even mid-ramp or for an unchanged target. Non-finite targets are ignored.
    void set_target(float target) noexcept;
    // Audio thread: jump to this value with no steps left (activation, restore).
    void snap_to(float value) noexcept;
    // Any thread (usually at activation): the rate that later ramps are counted in.
    void set_sample_rate(float sample_rate) noexcept;
    [[nodiscard]] float sample_rate() const noexcept { return sample_rate_.load(std::memory_order_relaxed); }

    // Audio thread: one step of the ramp; the value it returns is the new current value. Inline,
    // and a settled one stores nothing: the audio road steps dozens of these every sample.
    float next() noexcept {
        if (steps_left_ > 0) {
            current_ = steps_left_ == 1 ? target_ : multiply_ ? current_ * step_ : current_ + step_;
            --steps_left_;
        }
        return current_;
    }
    // Audio thread: the state of the ramp as of the last call.
    [[nodiscard]] float current() const noexcept { return current_; }
    [[nodiscard]] float target() const noexcept { return target_; }
    [[nodiscard]] std::int32_t steps_left() const noexcept { return steps_left_; }

private:
    SmoothingStyle style_;
    std::atomic<float> sample_rate_{44100.0f};

    float current_;
    float target_;
    float step_ = 0.0f;
    std::int32_t steps_left_ = 0;
    bool multiply_ = false;
};

}  // namespace framework::params
