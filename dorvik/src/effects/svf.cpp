#include "dorvik/src/effects/svf.h"

#include <cmath>

namespace dorvik::effects {

float Svf::damping(float resonance) noexcept {
    const float r = std::isfinite(resonance) ? std::fmin(std::fmax(resonance, 0.0f), 0.99f) : 0.0f;
    return 2.0f * (1.0f - r);
}

SvfOutputs Svf::step(float x, float cutoff_hz, float k, float sample_rate) noexcept {
    if (!std::isfinite(s1) || !std::isfinite(s2)) {
        s1 = 0.0f;
        s2 = 0.0f;
    }
    // A non-finite rate counts as 1 Hz and a non-finite cutoff as 20 Hz.
    const float sr = std::isfinite(sample_rate) ? std::fmax(sample_rate, 1.0f) : 1.0f;
    const float fc_in = std::isfinite(cutoff_hz) ? cutoff_hz : 20.0f;
    const float fc = std::fmin(std::fmax(fc_in, 20.0f), 0.45f * sr);
    if (!(fc == cached_cutoff && sr == cached_rate)) {
        cached_cutoff = fc;
        cached_rate = sr;
        g = std::tan(fc * 3.14159274f / sr);
    }
    const float c1 = 1.0f / ((k + g) * g + 1.0f);
    const float c2 = g * c1;
    const float c3 = g * c2;
    const float d = x - s2;
    const float band = c2 * d + c1 * s1;
    const float low = c3 * d + (c2 * s1 + s2);
    s1 = 2.0f * band - s1;
    s2 = 2.0f * low - s2;
    SvfOutputs out;
    out.low = low;
    out.band = band;
    out.high = x - k * band - low;
    out.notch = low + out.high;
    return out;
}

float Svf::process(float x, float cutoff_hz, float resonance, float sample_rate) noexcept {
    const SvfOutputs o = step(x, cutoff_hz, damping(resonance), sample_rate);
    switch (out_mode) {
    case svf_mode::highpass: return o.high;
    case svf_mode::bandpass: return o.band;
    case svf_mode::notch: return o.notch;
    default: return o.low;
    }
}

}  // namespace dorvik::effects
