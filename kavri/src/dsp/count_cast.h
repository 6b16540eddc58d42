// Float-to-count conversions of the renderer, defined for every input: a value that is not a
// number, negative or below `lower` gives `lower`; one at or above `cap` gives `cap`; anything
// else is floored. Settings and modulation can therefore never reach an undefined conversion.
#pragma once

#include <cmath>
#include <cstdint>

namespace kavri::dsp {

// Longest grain or train count the renderer accepts (about 3 hours at 96 kHz); it leaves the
// sign bit free so the grain update may compare counts as signed lanes.
inline constexpr std::uint32_t max_event_count = 1U << 30;

[[nodiscard]] inline std::uint32_t floor_count(double x, std::uint32_t lower,
                                               std::uint32_t cap = max_event_count) noexcept {
    if (!(x >= static_cast<double>(lower))) return lower;  // also NaN
    if (x >= static_cast<double>(cap)) return cap;
    return static_cast<std::uint32_t>(std::floor(x));
}

// Rounds halves away from zero, then bounds as `floor_count` does.
[[nodiscard]] inline std::uint32_t round_count(double x, std::uint32_t lower,
                                               std::uint32_t cap = max_event_count) noexcept {
    return floor_count(std::round(x), lower, cap);
}

// rate / sample_rate as a fraction of a 2^64 cycle, saturated into 0 ... 2^64 - 1
// (not a number gives 0).
[[nodiscard]] inline std::uint64_t phase_increment(double cycles_per_sample) noexcept {
    const double scaled = cycles_per_sample * 0x1p64;
    if (!(scaled > 0.0)) return 0;
    if (scaled >= 0x1p64) return UINT64_MAX;
    return static_cast<std::uint64_t>(scaled);
}

}  // namespace kavri::dsp
