// The Plate network: four input diffusers and a figure-eight tank of two modulated halves,
// with seven signed output taps per channel taken from the tank's delays.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/reverb_network.h"

namespace dorvik::effects {

struct PlateTap {
    std::uint64_t buffer = 0;  // 0..5: a_delay1, a_allpass2, a_delay2, b_delay1, b_allpass2, b_delay2
    std::uint64_t offset = 0;  // samples
    float sign = 1.0f;
};

struct ReverbPlate {
    // Built silent and untuned for `sample_rate` Hz.
    explicit ReverbPlate(float sample_rate);

    // Sets `coeffs`, `decay`, both tank halves' second allpass gain and `wet_gain`.
    void tune(float size, float damp, float sample_rate) noexcept;

    [[nodiscard]] std::pair<float, float> process(float x) noexcept;

    std::array<ReverbAllpass, 4> diffusers;
    PlateTank tank_a;
    PlateTank tank_b;
    std::array<PlateTap, 7> taps_left{};
    std::array<PlateTap, 7> taps_right{};
    LineCoeffs coeffs{};
    float decay = 0.0f;
    ReverbLfo lfo{};
    float excursion = 0.0f;  // tank modulation depth in samples
    float wet_gain = 0.0f;
};

// Clears buffers, damping and tank outputs; the oscillator keeps its phase.
void reverb_part_reset(ReverbPlate& plate) noexcept;

}  // namespace dorvik::effects
