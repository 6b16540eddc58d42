// How a float parameter's audio-thread value follows a new target: at once, in equal steps or
// in equal ratios over a number of milliseconds.
#pragma once

#include <cstdint>

namespace framework::params {

struct SmoothingStyle {
    enum class Kind : std::uint8_t { None, Linear, Logarithmic };

    Kind kind = Kind::None;
    float milliseconds = 0.0f;

    [[nodiscard]] static constexpr SmoothingStyle none() noexcept { return {Kind::None, 0.0f}; }
    [[nodiscard]] static constexpr SmoothingStyle linear(float ms) noexcept { return {Kind::Linear, ms}; }
    [[nodiscard]] static constexpr SmoothingStyle logarithmic(float ms) noexcept { return {Kind::Logarithmic, ms}; }

    // Steps of a ramp at this sample rate: round(rate * ms / 1000), halves away from zero; one step
    // for None. Rates or times that are not positive finite numbers give 0 (an immediate jump).
    [[nodiscard]] std::int32_t step_count(float sample_rate) const noexcept;

    friend bool operator==(const SmoothingStyle&, const SmoothingStyle&) = default;
};

}  // namespace framework::params
