// Waveshapers of the distortion with first-order antiderivative anti-aliasing, and the
// half-band table shared by its 2x interpolator and decimator. Header-only: every call
// sits in the per-sample path.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dorvik/src/lanes/vector.h"

namespace dorvik::effects {

// The three shapes by the numbering of the settings' shape byte (the parameter enumeration
// lives with the parameters; any other byte shapes as Soft).
enum class Shaper : std::uint8_t { Soft = 0, Hard = 1, Fold = 2 };

[[nodiscard]] inline Shaper shaper_from_byte(std::uint8_t shape) {
    return shape == 1 ? Shaper::Hard : shape == 2 ? Shaper::Fold : Shaper::Soft;
}

// Odd taps of a 63-tap half-band low-pass at the doubled rate (centre tap 0.5), newest first.
// Symmetric, alternating in sign, summing to 0.5.
inline constexpr std::array<float, 32> kHalfBandTaps = [] {
    constexpr std::array<float, 16> half = {
        -1.5030151e-5f, 7.864987e-5f,  -0.00022725627f, 0.00051963807f, -0.00103572f,  0.0018792506f,
        -0.0031812463f, 0.0051064654f, -0.007867805f,   0.011759299f,   -0.017233156f, 0.025089966f,
        -0.03700701f,   0.057346255f,  -0.10220145f,    0.31698915f,
    };
    std::array<float, 32> taps{};
    for (std::size_t j = 0; j < 16; ++j) {
        taps[j] = half[j];
        taps[31 - j] = half[j];
    }
    return taps;
}();

inline constexpr float kHalfPi = 1.5707964f;

// The drive a shape actually uses: Fold maps the 1..20 drive range onto 1..8 folds.
[[nodiscard]] inline float shape_drive(Shaper shape, float drive) {
    return shape == Shaper::Fold ? (drive - 1.0f) * 7.0f / 19.0f + 1.0f : drive;
}

// The static curve S of a shape (the bias offset subtracted from every shaped value).
[[nodiscard]] inline float shape_static(Shaper shape, float v) {
    switch (shape) {
    case Shaper::Hard: return v;  // callers keep the bias within +-1
    case Shaper::Fold: return std::sin(kHalfPi * v);
    case Shaper::Soft:
    default: return std::tanh(v);
    }
}

// ln cosh v up to a constant, |v| + log1p(e^(-2|v|)), in a form that cannot overflow. Worked out
// in double precision from short series, e^(-2|v|) as 2^n · 2^r and log1p(t) as 2 atanh(t / (2 + t)),
// both far inside a float's resolution, so the result is the float of the exact value but for
// rare ties: what the library calls give, at a fraction of their cost.
[[nodiscard]] inline float soft_antiderivative(float v) {
    const double a = std::fabs(static_cast<double>(v));
    const double y = -2.8853900817779268 * a;  // log2 of e^(-2a)
    // Beyond this log1p(t) is below 2^-126 and vanishes beside a (over 43); NaN stays NaN.
    if (!(y >= -126.0)) return static_cast<float>(a);
    // Adding 1.5 · 2^52 rounds y to the nearest integer n in the low mantissa bits.
    constexpr double shifter = 0x1.8p52;
    const double shifted = y + shifter;
    const double n = shifted - shifter;
    const double r = (y - n) * 0.6931471805599453;  // |r| <= ln 2 / 2
    // e^r to r^9: the first dropped term is below 3e-11.
    const double er =
        1.0 +
        r * (1.0 + r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720 +
            r * (1.0 / 5040 + r * (1.0 / 40320 + r * (1.0 / 362880)))))))));
    const auto exponent = static_cast<std::int64_t>(n) + 1023;
    const double t = er * std::bit_cast<double>(static_cast<std::uint64_t>(exponent) << 52);
    // log1p(t) = 2 atanh(s) with s = t / (2 + t) in 0 ... 1/3: the series to s^17 leaves less
    // than 2e-10.
    const double s = t / (2.0 + t);
    const double q = s * s;
    const double series =
        1.0 + q * (1.0 / 3 + q * (1.0 / 5 + q * (1.0 / 7 + q * (1.0 / 9 + q * (1.0 / 11 + q * (1.0 / 13 +
            q * (1.0 / 15 + q * (1.0 / 17))))))));
    return static_cast<float>(a + 2.0 * s * series);
}

using lanes::f64x2;

// soft_antiderivative at two arguments at once, each lane by the same double operations in the
// same order, so each result rounds to the scalar one bit for bit; a lane past the series' range
// (or NaN) takes the scalar's early answer. The result is still in double.
[[nodiscard]] inline f64x2 soft_antiderivative_lanes(f64x2 v) {
    using lanes::i64x2;
    const f64x2 a = std::bit_cast<f64x2>(std::bit_cast<i64x2>(v) & INT64_MAX);
    const f64x2 y_all = -2.8853900817779268 * a;
    const i64x2 in_range = y_all >= -126.0;
    // Out-of-range lanes run the series at 0 and are replaced at the end.
    const f64x2 y = std::bit_cast<f64x2>(std::bit_cast<i64x2>(y_all) & in_range);
    constexpr double shifter = 0x1.8p52;
    const f64x2 shifted = y + shifter;
    const f64x2 n = shifted - shifter;
    const f64x2 r = (y - n) * 0.6931471805599453;
    const f64x2 er =
        1.0 +
        r * (1.0 + r * (1.0 / 2 +
                        r * (1.0 / 6 +
                             r * (1.0 / 24 +
                                  r * (1.0 / 120 +
                                       r * (1.0 / 720 + r * (1.0 / 5040 + r * (1.0 / 40320 + r * (1.0 / 362880)))))))));
    // n is a whole number in -126 ... 0 and sits in the low mantissa bits of `shifted`, whose
    // exponent and upper mantissa bits the shift pushes out: the sum is n + 1023 in the exponent.
    const i64x2 scale = (std::bit_cast<i64x2>(shifted) + 1023) << 52;
    const f64x2 t = er * std::bit_cast<f64x2>(scale);
    const f64x2 s = t / (2.0 + t);
    const f64x2 q = s * s;
    const f64x2 series =
        1.0 +
        q * (1.0 / 3 +
             q * (1.0 / 5 +
                  q * (1.0 / 7 + q * (1.0 / 9 + q * (1.0 / 11 + q * (1.0 / 13 + q * (1.0 / 15 + q * (1.0 / 17))))))));
    const f64x2 out = a + 2.0 * s * series;
    return std::bit_cast<f64x2>((std::bit_cast<i64x2>(out) & in_range) | (std::bit_cast<i64x2>(a) & ~in_range));
}

[[nodiscard]] inline std::array<float, 2> soft_antiderivative2(float v0, float v1) {
    const f64x2 out = soft_antiderivative_lanes(f64x2{static_cast<double>(v0), static_cast<double>(v1)});
    return {static_cast<float>(out[0]), static_cast<float>(out[1])};
}

[[nodiscard]] inline float hard_antiderivative(float v) {
    const float a = std::fabs(v);
    return a <= 1.0f ? v * v / 2.0f : a - 0.5f;
}

// Mean of the shape over the segment from x1 to x (the antiderivative method); near-equal
// arguments fall back to the shape at the midpoint, where the quotient loses its precision.
[[nodiscard]] inline float shape_antialiased(Shaper shape, float x, float x1) {
    switch (shape) {
    case Shaper::Hard: {
        if (std::fabs(x) <= 1.0f && std::fabs(x1) <= 1.0f) return (x + x1) / 2.0f;
        if (x >= 1.0f && x1 >= 1.0f) return 1.0f;
        if (x <= -1.0f && x1 <= -1.0f) return -1.0f;
        if (std::fabs(x - x1) > 1e-6f) {
            return (hard_antiderivative(x) - hard_antiderivative(x1)) / (x - x1);
        }
        return std::clamp((x + x1) / 2.0f, -1.0f, 1.0f);
    }
    case Shaper::Fold: {
        const float mid = (x + x1) / 2.0f;
        const float h = (x - x1) * 0.7853982f;
        const float q = std::fabs(h) < 0.001f ? 1.0f - h * h / 6.0f : std::sin(h) / h;
        return std::sin(kHalfPi * mid) * q;
    }
    case Shaper::Soft:
    default:
        if (std::fabs(x - x1) > 0.001f) {
            return (soft_antiderivative(x) - soft_antiderivative(x1)) / (x - x1);
        }
        return std::tanh((x + x1) / 2.0f);
    }
}

}  // namespace dorvik::effects
