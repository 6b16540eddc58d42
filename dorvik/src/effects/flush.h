// What the effects' feedback states may hold.
#pragma once

#include <cstdint>
#include <cstring>

namespace dorvik::effects {

// Only normal numbers are stored; zero, subnormals, infinities and NaN become 0. Checking the
// exponent bits keeps it branch-free on the per-sample path.
[[nodiscard]] inline float normal_or_zero(float x) noexcept {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    // The exponent field less one lies below 254 only for normal numbers (0 wraps around).
    const std::uint32_t exponent = bits & 0x7f800000u;
    return exponent - 0x00800000u < 0x7f000000u ? x : 0.0f;
}

}  // namespace dorvik::effects
