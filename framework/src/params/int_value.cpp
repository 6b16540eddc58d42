#include "framework/src/params/int_value.h"

#include <cmath>

#include "framework/src/params/float_range.h"

namespace framework::params {

IntValue::IntValue(IntRange range, std::int32_t default_value) noexcept
    : range_(range.max < range.min ? IntRange{range.min, range.min} : range),
      default_(range_.clamp(default_value)),
      unmodulated_(default_),
      value_(default_) {}

IntValue::IntValue(IntValue&& other) noexcept
    : range_(other.range_),
      default_(other.default_),
      unmodulated_(other.unmodulated_.load(std::memory_order_relaxed)),
      offset_(other.offset_.load(std::memory_order_relaxed)),
      value_(other.value_.load(std::memory_order_relaxed)) {}

IntValue& IntValue::operator=(IntValue&& other) noexcept {
    range_ = other.range_;
    default_ = other.default_;
    unmodulated_.store(other.unmodulated_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    offset_.store(other.offset_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    value_.store(other.value_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

void IntValue::set(std::int64_t value) noexcept {
    unmodulated_.store(range_.clamp(value), std::memory_order_relaxed);
    publish_effective();
}

void IntValue::set_normalized(float normalized) noexcept {
    if (!std::isfinite(normalized)) return;
    unmodulated_.store(range_.unnormalize(normalized), std::memory_order_relaxed);
    publish_effective();
}

void IntValue::set_offset(float offset) noexcept {
    if (!std::isfinite(offset)) return;
    offset_.store(offset, std::memory_order_relaxed);
    publish_effective();
}

void IntValue::publish_effective() noexcept {
    const std::int32_t base = unmodulated_.load(std::memory_order_relaxed);
    const float offset = offset_.load(std::memory_order_relaxed);
    const std::int32_t effective =
        offset == 0.0f ? base : range_.unnormalize(clamp_normalized(range_.normalize(base) + offset));
    value_.store(effective, std::memory_order_relaxed);
}

}  // namespace framework::params
