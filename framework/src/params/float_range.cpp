/*
 * Maps plain float values onto 0..1 and back, linearly or through a power curve, with one pair of
 * functions in float and one in double. Construction puts the bounds in order and the mappings
 * rely on that: they clamp the input, work on its position between the bounds, and clamp the
 * result. The double pair follows the same steps but rounds to float only at the end.
 */
#include "framework/src/params/float_range.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace framework::params {

float clamp_normalized(float normalized) noexcept {
    if (!(normalized > 0.0f)) return 0.0f;
    if (normalized > 1.0f) return 1.0f;
    return normalized;
}

FloatRange::FloatRange(Kind kind, float min, float max, float factor) noexcept
    : kind_(kind), min_(min), max_(max), factor_(factor) {
    // Bounds given as 10 and 2 become 2 and 10, so the code below can take min_ as the lower one.
    if (max_ < min_) std::swap(min_, max_);
}

FloatRange FloatRange::linear(float min, float max) noexcept { return FloatRange(Kind::Linear, min, max, 1.0f); }

FloatRange FloatRange::skewed(float min, float max, float factor) noexcept {
    if (!(factor > 0.0f) || !std::isfinite(factor)) factor = 1.0f;
    return FloatRange(Kind::Skewed, min, max, factor);
}

float FloatRange::clamp(float plain) const noexcept {
    // Negating the comparison sends NaN here too, since NaN fails any ordering test.
    if (!(plain > min_)) return min_;
    if (plain > max_) return max_;
    return plain;
}

float FloatRange::normalize(float plain) const noexcept {
    const float span = max_ - min_;
    if (!(span > 0.0f)) return 0.0f;
    const float linear_position = (clamp(plain) - min_) / span;
    if (kind_ == Kind::Linear) return clamp_normalized(linear_position);
    // With 0..100 and a factor of 0.5, a plain 25 has position 0.25 and normalises to 0.5.
    return clamp_normalized(std::pow(linear_position, factor_));
}

float FloatRange::unnormalize(float normalized) const noexcept {
    const float n = clamp_normalized(normalized);
    const float span = max_ - min_;
    if (kind_ == Kind::Linear) return clamp(min_ + n * span);
    // The reciprocal exponent undoes normalize: 0.5 squared is 0.25, which is 25 in 0..100. The
    // outer clamp catches a sum that rounding carries past max_.
    return clamp(min_ + std::pow(n, 1.0f / factor_) * span);
}

double FloatRange::normalize_exact(float plain) const noexcept {
    // The difference of two floats and the span are exact in double.
    const double span = static_cast<double>(max_) - static_cast<double>(min_);
    if (!(span > 0.0)) return 0.0;
    const double linear_position = (static_cast<double>(clamp(plain)) - static_cast<double>(min_)) / span;
    const double n = kind_ == Kind::Linear ? linear_position : std::pow(linear_position, static_cast<double>(factor_));
    return std::clamp(n, 0.0, 1.0);
}

float FloatRange::unnormalize_exact(double normalized) const noexcept {
    const double n = normalized > 0.0 ? std::min(normalized, 1.0) : 0.0;
    const double span = static_cast<double>(max_) - static_cast<double>(min_);
    const double position = kind_ == Kind::Linear ? n : std::pow(n, 1.0 / static_cast<double>(factor_));
    // Between min and max, so the conversion is defined.
    return clamp(static_cast<float>(static_cast<double>(min_) + position * span));
}

}  // namespace framework::params
