#include "framework/src/params/smoother.h"

#include <bit>
#include <cmath>

namespace framework::params {

namespace {

std::uint64_t target_bits(float value) noexcept { return std::bit_cast<std::uint32_t>(value); }

float target_of(std::uint64_t word) noexcept {
    return std::bit_cast<float>(static_cast<std::uint32_t>(word & 0xFFFF'FFFFu));
}

}  // namespace

Smoother::Smoother(SmoothingStyle style, float value) noexcept
    : style_(style),
      published_(kSnapBit | target_bits(value)),
      seen_(kSnapBit | target_bits(value)),
      current_(value),
      target_(value) {}

Smoother::Smoother(Smoother&& other) noexcept
    : style_(other.style_),
      published_(other.published_.load(std::memory_order_relaxed)),
      sample_rate_(other.sample_rate_.load(std::memory_order_relaxed)),
      seen_(other.seen_),
      current_(other.current_),
      target_(other.target_),
      step_(other.step_),
      steps_left_(other.steps_left_),
      multiply_(other.multiply_) {}

Smoother& Smoother::operator=(Smoother&& other) noexcept {
    style_ = other.style_;
    published_.store(other.published_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    sample_rate_.store(other.sample_rate_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    seen_ = other.seen_;
    current_ = other.current_;
    target_ = other.target_;
    step_ = other.step_;
    steps_left_ = other.steps_left_;
    multiply_ = other.multiply_;
    return *this;
}

void Smoother::set_target(float target) noexcept { publish(target, false); }

void Smoother::snap_to(float value) noexcept { publish(value, true); }

void Smoother::set_sample_rate(float sample_rate) noexcept {
    if (!(sample_rate > 0.0f) || !std::isfinite(sample_rate)) return;
    sample_rate_.store(sample_rate, std::memory_order_relaxed);
}

float Smoother::target() const noexcept { return target_of(published_.load(std::memory_order_acquire)); }

void Smoother::publish(float value, bool snap) noexcept {
    if (!std::isfinite(value)) return;
    std::uint64_t old_word = published_.load(std::memory_order_relaxed);
    std::uint64_t new_word = 0;
    // Two writers (host events on the audio thread, the editor on the main thread) each get a
    // sequence number of their own, so neither arrival is mistaken for the other.
    do {
        const std::uint64_t sequence = ((old_word >> 32) + 1) & kSequenceMask;
        new_word = (snap ? kSnapBit : 0) | (sequence << 32) | target_bits(value);
    } while (
        !published_.compare_exchange_weak(old_word, new_word, std::memory_order_release, std::memory_order_relaxed));
}

void Smoother::start(std::uint64_t word) noexcept {
    seen_ = word;
    target_ = target_of(word);
    if ((word & kSnapBit) != 0) {
        current_ = target_;
        steps_left_ = 0;
        step_ = 0.0f;
        return;
    }
    const std::int32_t count = style_.step_count(sample_rate_.load(std::memory_order_relaxed));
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
            step_ = static_cast<float>(std::pow(ratio, 1.0 / static_cast<double>(count)));
            multiply_ = true;
            return;
        }
    }
    step_ = (target_ - current_) / static_cast<float>(count);
}

}  // namespace framework::params
