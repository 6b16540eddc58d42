/*
 * Prepares the ramps that next() walks: set_target() turns style and sample rate into a step count
 * and one increment or factor, so a sample costs a single addition or multiplication.
 */
#include "framework/src/params/smoother.h"

#include <cmath>

namespace framework::params {

Smoother::Smoother(SmoothingStyle style, float value) noexcept : style_(style), current_(value), target_(value) {}

// An atomic cannot be moved, so the members are carried over by hand; a running ramp continues in
// the new object.
Smoother::Smoother(Smoother&& other) noexcept
    : style_(other.style_),
      sample_rate_(other.sample_rate_.load(std::memory_order_relaxed)),
      current_(other.current_),
      target_(other.target_),
      step_(other.step_),
      steps_left_(other.steps_left_),
      multiply_(other.multiply_) {}

Smoother& Smoother::operator=(Smoother&& other) noexcept {
    style_ = other.style_;
    sample_rate_.store(other.sample_rate_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    current_ = other.current_;
    target_ = other.target_;
    step_ = other.step_;
    steps_left_ = other.steps_left_;
    multiply_ = other.multiply_;
    return *this;
}

void Smoother::set_sample_rate(float sample_rate) noexcept {
    // The negated comparison refuses NaN too.
    if (!(sample_rate > 0.0f) || !std::isfinite(sample_rate)) return;
    sample_rate_.store(sample_rate, std::memory_order_relaxed);
}

void Smoother::snap_to(float value) noexcept {
    if (!std::isfinite(value)) return;
    current_ = value;
    target_ = value;
    steps_left_ = 0;
    step_ = 0.0f;
}

void Smoother::set_target(float target) noexcept {
    if (!std::isfinite(target)) return;
    target_ = target;
    const std::int32_t count = style_.step_count(sample_rate_.load(std::memory_order_relaxed));
    // Kind::None counts one step, so current_ reaches the target at the following next(), not
    // here.
    steps_left_ = count;
    multiply_ = false;
    if (count == 0) {
        current_ = target_;
        step_ = 0.0f;
        return;
    }
    if (style_.kind == SmoothingStyle::Kind::Logarithmic) {
        const double ratio = static_cast<double>(target_) / static_cast<double>(current_);
        // Equal ratios need both ends on one side of zero; otherwise walk in equal steps rather than
        // produce NaN.
        if (ratio > 0.0 && std::isfinite(ratio)) {
            // From 100 to 400 in 2 steps, the ratio 4 gives the factor 2: 200, then 400.
            step_ = static_cast<float>(std::pow(ratio, 1.0 / static_cast<double>(count)));
            multiply_ = true;
            return;
        }
    }
    // From 0 to 1 in 4 steps adds 0.25 each; next() takes target_ itself on the last, so no
    // rounding error remains.
    step_ = (target_ - current_) / static_cast<float>(count);
}

}  // namespace framework::params
