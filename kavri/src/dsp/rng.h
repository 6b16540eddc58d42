// The voice's random numbers: splitmix64 turns a note serial into seeds and unit values,
// xorshift32 streams the per-period and per-sample noise. A note's randomness is therefore a
// fixed function of its serial.
#pragma once

#include <cstdint>

namespace kavri::dsp {

[[nodiscard]] constexpr std::uint64_t splitmix64_mix(std::uint64_t z) noexcept {
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The output of one splitmix64 step taken from `state`.
[[nodiscard]] constexpr std::uint64_t splitmix64(std::uint64_t state) noexcept {
    return splitmix64_mix(state + 0x9e3779b97f4a7c15ULL);
}

// A value in [0, 1) from the top 24 bits of splitmix64(x).
[[nodiscard]] constexpr float unit_from(std::uint64_t x) noexcept {
    return static_cast<float>(splitmix64(x) >> 40) * 0x1p-24f;
}

[[nodiscard]] constexpr std::uint32_t xorshift32(std::uint32_t x) noexcept {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// A 32-bit state read as a signed integer, scaled into [-1, 1).
[[nodiscard]] constexpr float signed_unit(std::uint32_t x) noexcept {
    return static_cast<float>(static_cast<std::int32_t>(x)) * 0x1p-31f;
}

}  // namespace kavri::dsp
