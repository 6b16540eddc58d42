// The delay's feedback-loop cut filters: the coefficients from the Low Cut and High Cut
// settings, and the loop filter's magnitude for the editor's delay-taps display. Pure.
#pragma once

namespace dorvik::effects {

// Note the order: the high-cut coefficient comes first although the low cut is the first
// argument. A high cut of 1 is open, a low cut of 0 is off.
struct CutCoeffs {
    float highcut = 1.0f;
    float lowcut = 0.0f;
};

// The coefficient of a one-pole low-pass at `hz`, clamped to 10 Hz .. 0.45 * rate (a NaN
// frequency counts as 10 Hz); every one-pole smoothing filter of the effects uses it.
[[nodiscard]] float one_pole_coeff(float hz, float sample_rate);

// Requires 0.45 * sample_rate >= 10.
[[nodiscard]] CutCoeffs one_pole_cut_coeffs(float low_cut_hz, float high_cut_hz, float sample_rate);

// Linear magnitude of one pass through the loop filter (high cut, then low cut subtracted).
[[nodiscard]] float cut_filter_response(const CutCoeffs& coeffs, float frequency_hz, float sample_rate);

}  // namespace dorvik::effects
