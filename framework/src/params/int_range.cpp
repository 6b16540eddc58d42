/*
 * Maps integers onto evenly spaced points of 0..1 and back. Differences are taken in 64 bits and
 * positions in double, so even the full 32-bit range works. A range whose max is not above its min
 * acts as the single value min throughout.
 */
#include "framework/src/params/int_range.h"

#include <algorithm>
#include <cmath>

#include "framework/src/params/float_range.h"

namespace framework::params {

std::int32_t IntRange::step_count() const noexcept {
    const std::int64_t steps = static_cast<std::int64_t>(max) - min;
    if (steps <= 0) return 0;
    // A full 32-bit range has more steps than an int32 holds.
    return steps > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(steps);
}

std::int32_t IntRange::clamp(std::int64_t value) const noexcept {
    // Must come first: with max below min, the tests that follow could return max.
    if (max <= min) return min;
    if (value < min) return min;
    if (value > max) return max;
    return static_cast<std::int32_t>(value);
}

double IntRange::normalize_exact(std::int32_t value) const noexcept {
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    if (span <= 0) return 0.0;
    const double position =
        static_cast<double>(static_cast<std::int64_t>(clamp(value)) - min) / static_cast<double>(span);
    return std::clamp(position, 0.0, 1.0);
}

std::int32_t IntRange::unnormalize(double normalized) const noexcept {
    const std::int64_t span = static_cast<std::int64_t>(max) - min;
    if (span <= 0) return min;
    const double n = normalized > 0.0 ? std::min(normalized, 1.0) : 0.0;
    // Picks the nearest step: in 0..4, 0.6 gives 2.4 and so 2, while 0.625 gives 2.5 and so 3.
    const double offset = std::round(n * static_cast<double>(span));
    return clamp(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(offset));
}

std::int32_t IntRange::from_double(double plain) const noexcept {
    if (std::isnan(plain)) return min;
    const double rounded = std::round(plain);
    // Both bounds are compared in double before the cast, since converting a double beyond the
    // integer's range is undefined. Infinities end here as well.
    if (rounded <= static_cast<double>(min)) return min;
    if (rounded >= static_cast<double>(max)) return clamp(max);
    return clamp(static_cast<std::int64_t>(rounded));
}

}  // namespace framework::params
