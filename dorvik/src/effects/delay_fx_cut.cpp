/*
 * Turns cut frequencies into one-pole coefficients and evaluates the loop filter those
 * coefficients produce at a given frequency.
 */
#include "dorvik/src/effects/delay_fx_cut.h"

#include <cmath>
#include <complex>

namespace dorvik::effects {
namespace {

constexpr float kTwoPi = 6.2831855f;

std::complex<float> one_pole_response(float c, std::complex<float> z_inv) {
    // At 0 Hz z_inv is 1, so a zero coefficient would give 0/0.
    if (c == 0.0f) return {0.0f, 0.0f};
    return c / (1.0f - (1.0f - c) * z_inv);
}

}  // namespace

float one_pole_coeff(float hz, float sample_rate) {
    const float top = 0.45f * sample_rate;
    float fc = hz > 10.0f ? hz : 10.0f;  // a NaN frequency counts as 10 Hz
    fc = fc < top ? fc : top;
    // For 1000 Hz at 48 kHz this is 1 - exp(-0.1309), about 0.123.
    return 1.0f - std::exp(-kTwoPi * fc / sample_rate);
}

CutCoeffs one_pole_cut_coeffs(float low_cut_hz, float high_cut_hz, float sample_rate) {
    CutCoeffs out;
    out.lowcut = low_cut_hz <= 20.0f ? 0.0f : one_pole_coeff(low_cut_hz, sample_rate);
    out.highcut = high_cut_hz >= 20000.0f ? 1.0f : one_pole_coeff(high_cut_hz, sample_rate);
    return out;
}

float cut_filter_response(const CutCoeffs& coeffs, float frequency_hz, float sample_rate) {
    const float w = kTwoPi * frequency_hz / sample_rate;
    const std::complex<float> z_inv = std::polar(1.0f, -w);
    // One minus the low-pass response mirrors the subtraction of the low-cut state in the audio
    // loop.
    const std::complex<float> h =
        one_pole_response(coeffs.highcut, z_inv) * (1.0f - one_pole_response(coeffs.lowcut, z_inv));
    return std::abs(h);
}

}  // namespace dorvik::effects
