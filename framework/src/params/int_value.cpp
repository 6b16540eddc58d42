/*
 * Keeps an integer and its modulation offset in one word, so that a reader gets a matching pair.
 * Writers replace one half each, after clamping or checking it, and the effective value is
 * computed on reading instead of being stored.
 */
#include "framework/src/params/int_value.h"

#include <cmath>

#include "framework/src/params/float_range.h"

namespace framework::params {

// The initialisers depend on member order: default_ is clamped by the finished range_, and word_
// starts from default_.
IntValue::IntValue(IntRange range, std::int32_t default_value) noexcept
    : range_(range.max < range.min ? IntRange{range.min, range.min} : range),
      default_(range_.clamp(default_value)),
      word_(static_cast<std::uint32_t>(default_)) {}

IntValue::IntValue(IntValue&& other) noexcept
    : range_(other.range_), default_(other.default_), word_(std::move(other.word_)) {}

IntValue& IntValue::operator=(IntValue&& other) noexcept {
    range_ = other.range_;
    default_ = other.default_;
    word_ = std::move(other.word_);
    return *this;
}

void IntValue::set(std::int64_t value) noexcept { word_.store_value(static_cast<std::uint32_t>(range_.clamp(value))); }

double IntValue::set_normalized(double normalized) noexcept {
    // A non-finite input stores nothing and reports the position of the value already held.
    if (!std::isfinite(normalized)) return range_.normalize_exact(unmodulated_value());
    const std::int32_t value = range_.unnormalize(normalized);
    word_.store_value(static_cast<std::uint32_t>(value));
    return range_.normalize_exact(value);
}

void IntValue::set_offset(float offset) noexcept {
    if (!std::isfinite(offset)) return;
    word_.store_offset(offset);
}

std::int32_t IntValue::effective(ValueOffsetWord::Pair pair) const noexcept {
    const auto base = static_cast<std::int32_t>(pair.value);
    // Without an offset the base is returned as it is. The route below passes through a float,
    // whose 24 bits of precision cannot tell apart all the values of a wide range.
    if (pair.offset == 0.0f) return base;
    // The offset is added on the normalised scale and the sum is limited: in 0..10, a base of 8
    // with an offset of 0.5 gives 1.3, then 1, then 10.
    return range_.unnormalize(clamp_normalized(range_.normalize(base) + pair.offset));
}

}  // namespace framework::params
