// The Hall network: four allpasses diffuse each input, then eight slowly modulated, damped
// lines feed back into each other through an orthogonal 8 x 8 Hadamard matrix.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/reverb_network.h"

namespace dorvik::effects {

struct ReverbHall {
    // Built silent and untuned for `sample_rate` Hz.
    explicit ReverbHall(float sample_rate);

    // Sets `coeffs` and `wet_gain` from size and damp (0..1); touches no signal state.
    void tune(float size, float damp, float sample_rate) noexcept;

    [[nodiscard]] std::pair<float, float> process(float xl, float xr) noexcept;

    std::array<DelayLine, 8> lines;
    std::array<ReverbAllpass, 8> allpasses;  // 0..3 left chain, 4..7 right chain
    std::array<std::uint64_t, 8> lengths{};  // prime delays of the lines
    std::array<float, 8> damping{};
    std::array<LineCoeffs, 8> coeffs{};
    std::array<ReverbLfo, 8> lfos{};
    float depth = 0.0f;  // modulation depth in samples
    float wet_gain = 0.0f;
};

// Clears buffers and damping states; the oscillators keep their phase.
void reverb_part_reset(ReverbHall& hall) noexcept;

// Smallest prime at or above n (2 and 3 count as prime).
[[nodiscard]] std::uint64_t reverb_next_prime(std::uint64_t n);

// Extra samples past the prime length that a Hall line holds for its modulated read.
[[nodiscard]] std::uint64_t reverb_hall_extra(float sample_rate);

}  // namespace dorvik::effects
