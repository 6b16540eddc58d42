// Inline sine and power of two for the per-sample modulation of every voice (vibrato, LFOs, pitch
// ratios), where the library calls and their dependency chains cost more than the rest of the
// modulation. Both stay within a few float ulps of the library's results.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kavri::dsp {

// sin(2π·t) for a phase t in [0, 1) turns (as the integer phases give it); absolute error below
// 3e-7.
[[nodiscard]] inline float sin_turns(float t) noexcept {
    // Into [-1/2, 1/2), then mirrored into [-1/4, 1/4]; every subtraction here is exact.
    float u = t < 0.5f ? t : t - 1.0f;
    if (u > 0.25f) u = 0.5f - u;
    if (u < -0.25f) u = -0.5f - u;
    // Taylor series of sin(2πu) to u^11: the first dropped term is below 6e-8 at u = 1/4.
    constexpr double w = 2.0 * std::numbers::pi;
    constexpr auto c1 = static_cast<float>(w);
    constexpr auto c3 = static_cast<float>(-w * w * w / 6.0);
    constexpr auto c5 = static_cast<float>(w * w * w * w * w / 120.0);
    constexpr auto c7 = static_cast<float>(-w * w * w * w * w * w * w / 5040.0);
    constexpr auto c9 = static_cast<float>(w * w * w * w * w * w * w * w * w / 362880.0);
    constexpr auto c11 = static_cast<float>(-w * w * w * w * w * w * w * w * w * w * w / 39916800.0);
    // Estrin's scheme: the vibrato's pitch waits on this, so a short chain beats fewer operations.
    const float u2 = u * u;
    const float u4 = u2 * u2;
    const float low = c1 + u2 * c3;
    const float mid = c5 + u2 * c7;
    const float high = c9 + u2 * c11;
    return u * (low + u4 * (mid + u4 * high));
}

// 2^f for |f| <= 1/2 (a vibrato's swing, say); relative error below 2e-7.
[[nodiscard]] inline float exp2_near_zero(float f) noexcept {
    // Taylor series of e^(f·ln 2) to f^7, the first dropped term below 6e-9 at |f| = 1/2; in
    // Estrin's scheme for a short chain.
    constexpr double l = std::numbers::ln2;
    constexpr auto c1 = static_cast<float>(l);
    constexpr auto c2 = static_cast<float>(l * l / 2.0);
    constexpr auto c3 = static_cast<float>(l * l * l / 6.0);
    constexpr auto c4 = static_cast<float>(l * l * l * l / 24.0);
    constexpr auto c5 = static_cast<float>(l * l * l * l * l / 120.0);
    constexpr auto c6 = static_cast<float>(l * l * l * l * l * l / 720.0);
    constexpr auto c7 = static_cast<float>(l * l * l * l * l * l * l / 5040.0);
    const float f2 = f * f;
    const float f4 = f2 * f2;
    const float p0 = 1.0f + f * c1;
    const float p2 = c2 + f * c3;
    const float p4 = c4 + f * c5;
    const float p6 = c6 + f * c7;
    return (p0 + f2 * p2) + f4 * (p4 + f2 * p6);
}

// 2^x; relative error below 3e-7 for |x| < 126, the library's exp2 elsewhere (so not-a-number
// and the extremes behave as before).
[[nodiscard]] inline float exp2_fast(float x) noexcept {
    if (!(std::fabs(x) < 126.0f)) return std::exp2(x);
    // Adding 1.5 · 2^23 rounds x to the nearest integer n in the low mantissa bits, with no
    // conversion instructions on the chain.
    constexpr float shifter = 0x1.8p23f;
    const float shifted = x + shifter;
    const float n = shifted - shifter;
    const auto n_bits = std::bit_cast<std::uint32_t>(shifted) - std::bit_cast<std::uint32_t>(shifter);
    const float scale = std::bit_cast<float>((n_bits + 127U) << 23);
    return exp2_near_zero(x - n) * scale;
}

}  // namespace kavri::dsp
