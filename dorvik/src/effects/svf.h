// Second-order state-variable filter with trapezoidal integrators, run in single precision.
// The tangent and the coefficients behind it are cached against the clamped cutoff, rate and
// damping, so a steady filter costs one tangent and one division for its life.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dorvik/src/lanes/svf_step.h"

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
    // The step's coefficients, cached against g and the damping they were made from.
    float cached_damping = std::numeric_limits<float>::quiet_NaN();
    float k = 2.0f;
    float c1 = 0.0f;
    float c2 = 0.0f;
    float c3 = 0.0f;
    // The arguments of the last prepare(): the same again leave every coefficient as it is.
    float prepared_cutoff = std::numeric_limits<float>::quiet_NaN();
    float prepared_rate = std::numeric_limits<float>::quiet_NaN();
    std::uint8_t out_mode = svf_mode::lowpass;

    Svf() = default;
    explicit Svf(std::uint8_t mode) : out_mode(mode) {}

    // One sample; returns the output that out_mode selects (an unknown mode gives low-pass).
    // Resonance 0..0.99 maps to damping 2..0.02.
    float process(float x, float cutoff_hz, float resonance, float sample_rate) noexcept;

    // The same step with an explicit damping k, for users that need two outputs of one
    // step or a fixed damping. The cutoff is clamped to 20 Hz .. 0.45 * rate as in process.
    SvfOutputs step(float x, float cutoff_hz, float damping_k, float sample_rate) noexcept {
        prepare(cutoff_hz, damping_k, sample_rate);
        return run(x);
    }

    // step() in two halves, for users whose cutoff and damping change far less often than every
    // sample: prepare() sets the coefficients, run() filters with the last prepared ones.
    void prepare(float cutoff_hz, float damping_k, float sample_rate) noexcept {
        if (cutoff_hz == prepared_cutoff && sample_rate == prepared_rate && damping_k == k) [[likely]]
            return;
        prepare_coefficients(cutoff_hz, damping_k, sample_rate);
    }
    SvfOutputs run(float x) noexcept {
        if (!std::isfinite(s1) || !std::isfinite(s2)) {
            s1 = 0.0f;
            s2 = 0.0f;
        }
        const lanes::SvfStep<float> o = lanes::svf_step(x, s1, s2, c1, c2, c3);
        s1 = o.s1;
        s2 = o.s2;
        SvfOutputs out;
        out.low = o.low;
        out.band = o.band;
        out.high = lanes::svf_high(x, k, o);
        out.notch = o.low + out.high;
        return out;
    }

    // Clears the signal state; the cached coefficient and the mode stay.
    void reset() noexcept {
        s1 = 0.0f;
        s2 = 0.0f;
    }

private:
    void prepare_coefficients(float cutoff_hz, float damping_k, float sample_rate) noexcept;

public:
    // Damping for a resonance: non-finite reads 0, clamped to 0..0.99.
    [[nodiscard]] static float damping(float resonance) noexcept;
};

// Inline: several filters run every sample.
inline float Svf::damping(float resonance) noexcept {
    const float r = std::isfinite(resonance) ? std::min(std::max(resonance, 0.0f), 0.99f) : 0.0f;
    return 2.0f * (1.0f - r);
}

inline float Svf::process(float x, float cutoff_hz, float resonance, float sample_rate) noexcept {
    const SvfOutputs o = step(x, cutoff_hz, damping(resonance), sample_rate);
    switch (out_mode) {
    case svf_mode::highpass: return o.high;
    case svf_mode::bandpass: return o.band;
    case svf_mode::notch: return o.notch;
    default: return o.low;
    }
}

}  // namespace dorvik::effects
