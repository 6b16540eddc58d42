// Pure curves of the distortion for the editor's display: the static transfer, the low-cut
// magnitude, the crossover bands and the tone-plus-presence response. Called on the GUI thread;
// nothing here touches a running effect.
#pragma once

#include <cstdint>

namespace dorvik::effects {

struct CrossoverMagnitudes {
    float low = 0.0f;
    float high = 0.0f;
};

// Static transfer curve at input x; 0 at x = 0 for every shape and bias.
[[nodiscard]] float distortion_transfer(std::uint8_t shape, float drive, float bias, float x);

// Magnitude of the second-order Butterworth low cut (cutoff below 20 Hz counts as 20 Hz).
[[nodiscard]] float highpass_magnitude(float cutoff, float frequency, float sample_rate);

// Magnitudes of the fourth-order Linkwitz-Riley bands; they sum to 1.
[[nodiscard]] CrossoverMagnitudes crossover_magnitudes(float crossover, float frequency, float sample_rate);

// Combined magnitude of the tone blend and the presence shelf at a frequency.
[[nodiscard]] float distortion_tone_response(float tone, float presence_db, float frequency, float sample_rate);

}  // namespace dorvik::effects
