// Second-order state-variable filter with trapezoidal integrators, run in single precision.
// The tangent behind its coefficient is cached against the clamped cutoff and rate, so a
// steady cutoff costs one tangent for the filter's life.
#pragma once

#include <cstdint>
#include <limits>

namespace dorvik::effects {

// Output selector; numbered like the filter effect's mode choice.
namespace svf_mode {
inline constexpr std::uint8_t lowpass = 0;
inline constexpr std::uint8_t highpass = 1;
inline constexpr std::uint8_t bandpass = 2;
inline constexpr std::uint8_t notch = 3;
}  // namespace svf_mode

// All four outputs of one step. high = x - k * band - low, notch = low + high.
struct SvfOutputs {
    float low = 0.0f;
    float band = 0.0f;
    float high = 0.0f;
    float notch = 0.0f;
};

struct Svf {
    float s1 = 0.0f;  // first integrator (band-pass memory)
    float s2 = 0.0f;  // second integrator (low-pass memory)
    // NaN keys never compare equal, so a fresh filter always computes its first coefficient.
    float cached_cutoff = std::numeric_limits<float>::quiet_NaN();
    float cached_rate = std::numeric_limits<float>::quiet_NaN();
    float g = 0.0f;
    std::uint8_t out_mode = svf_mode::lowpass;

    Svf() = default;
    explicit Svf(std::uint8_t mode) : out_mode(mode) {}

    // One sample; returns the output that out_mode selects (an unknown mode gives low-pass).
    // Resonance 0..0.99 maps to damping 2..0.02.
    float process(float x, float cutoff_hz, float resonance, float sample_rate) noexcept;

    // The same step with an explicit damping k, for users that need two outputs of one
    // step or a fixed damping. The cutoff is clamped to 20 Hz .. 0.45 * rate as in process.
    SvfOutputs step(float x, float cutoff_hz, float k, float sample_rate) noexcept;

    // Clears the signal state; the cached coefficient and the mode stay.
    void reset() noexcept {
        s1 = 0.0f;
        s2 = 0.0f;
    }

    // Damping for a resonance: non-finite reads 0, clamped to 0..0.99.
    [[nodiscard]] static float damping(float resonance) noexcept;
};

}  // namespace dorvik::effects
