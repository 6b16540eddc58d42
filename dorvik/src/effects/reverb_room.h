// The Room network: two banks of eight damped feedback combs (the right bank slightly
// longer for decorrelation), each bank's sum through four allpasses in series.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/reverb_network.h"

namespace dorvik::effects {

struct ReverbRoom {
    // Built silent and untuned for `sample_rate` Hz.
    explicit ReverbRoom(float sample_rate);

    // Sets `coeffs` and `wet_gain` from size and damp (0..1); touches no signal state.
    void tune(float size, float damp, float sample_rate) noexcept;

    // One mono input sample to a left and right output.
    [[nodiscard]] std::pair<float, float> process(float x) noexcept;

    std::array<ReverbComb, 16> combs;      // 0..7 left bank, 8..15 right bank
    std::array<RoomAllpass, 8> allpasses;  // 0..3 left chain, 4..7 right chain
    std::array<LineCoeffs, 16> coeffs{};   // one per comb
    // The same coefficients by field, so that four combs step side by side.
    std::array<float, 16> comb_gain{};
    std::array<float, 16> comb_high_gain{};
    std::array<float, 16> comb_damping_coeff{};
    float wet_gain = 0.0f;
    // Every line has been written through since the clear, so every slot holds a written sample.
    bool lines_full = false;

private:
    template <bool Full>
    std::pair<float, float> step(float x) noexcept;
};

// Clears buffers and comb damping states; lengths and coefficients stay.
void reverb_part_reset(ReverbRoom& room) noexcept;

}  // namespace dorvik::effects
