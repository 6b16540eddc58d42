/*
 * Works out the distortion's display curves in closed form from the parameters alone, so a call
 * keeps no state and runs no samples through a filter. The transfer curve reuses the shapers'
 * numbering and drive mapping. The low cut and the crossover share one warped frequency ratio,
 * while the tone response multiplies a blended one-pole low-pass by a biquad shelf.
 */
#include "dorvik/src/effects/distortion_curves.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/effects/biquad.h"
#include "dorvik/src/effects/distortion_shapes.h"

namespace dorvik::effects {
namespace {

constexpr float kPi = 3.14159274f;

// tan(pi f / sr) over tan(pi fc / sr), raised to the fourth power.
float band_ratio4(float cutoff, float frequency, float sample_rate) {
    // The tangents follow the bilinear transform's frequency warping, so r is exactly 1 at the
    // cutoff.
    const float r = std::tan(kPi * frequency / sample_rate) / std::tan(kPi * cutoff / sample_rate);
    const float r2 = r * r;
    return r2 * r2;
}

// r4 / (1 + r4) without the inf / inf that a frequency at the Nyquist limit would give.
float upper_band(float r4) { return std::isinf(r4) ? 1.0f : r4 / (1.0f + r4); }

}  // namespace

float distortion_transfer(std::uint8_t shape, float drive, float bias, float x) {
    const Shaper s = shaper_from_byte(shape);
    // A drive below 1 or NaN becomes 1 before the shape maps it; Fold turns 20 into 8.
    const float d = shape_drive(s, drive > 1.0f ? drive : 1.0f);
    const float z = x * d + bias;
    switch (s) {
    // The bias is clamped like the signal: at drive 2 and bias 0.5, x = 0.5 gives 1 - 0.5 = 0.5,
    // and x = -1 gives -1.5.
    case Shaper::Hard: return std::clamp(z, -1.0f, 1.0f) - std::clamp(bias, -1.0f, 1.0f);
    case Shaper::Fold: return std::sin(kHalfPi * z) - std::sin(kHalfPi * bias);
    case Shaper::Soft:
    default: return std::tanh(z) - std::tanh(bias);
    }
}

float highpass_magnitude(float cutoff, float frequency, float sample_rate) {
    const float fc = cutoff > 20.0f ? cutoff : 20.0f;
    return std::sqrt(upper_band(band_ratio4(fc, frequency, sample_rate)));
}

CrossoverMagnitudes crossover_magnitudes(float crossover, float frequency, float sample_rate) {
    // At the crossover r4 is 1 and both bands are 0.5; at an infinite r4 low falls to 0 and high
    // is 1.
    const float r4 = band_ratio4(crossover, frequency, sample_rate);
    return {1.0f / (1.0f + r4), upper_band(r4)};
}

float distortion_tone_response(float tone, float presence_db, float frequency, float sample_rate) {
    // The 1 kHz one-pole low-pass and the tone blend toward the unfiltered signal.
    const float b = std::exp(-6283.1855f / sample_rate);
    const float theta = 6.2831855f * frequency / sample_rate;
    const float bc = b * std::cos(theta);
    const float bs = b * std::sin(theta);
    const float n = (1.0f - bc) * (1.0f - bc) + bs * bs;
    // Real part of (1 - b) / (1 - b e^(-j theta)), multiplied through by the conjugate of the
    // denominator.
    const float h_re = (1.0f - b) * (1.0f - bc) / n;
    const float h_im = -(1.0f - b) * bs / n;
    const float t = std::clamp(tone, 0.0f, 1.0f);
    // The blend is done on the complex response, since the low-pass's phase shift affects the sum.
    const float t_re = h_re + t * (1.0f - h_re);
    const float t_im = h_im + t * (0.0f - h_im);

    // The presence shelf as the effect runs it: coefficients rounded to single precision.
    const BiquadCoeffs d = biquad_design({BiquadType::HighShelf, 3000.0f, presence_db, 0.0f}, sample_rate);
    const double b0 = static_cast<float>(d.b0);
    const double b1 = static_cast<float>(d.b1);
    const double b2 = static_cast<float>(d.b2);
    const double a1 = static_cast<float>(d.a1);
    const double a2 = static_cast<float>(d.a2);
    const double half = static_cast<double>(frequency) * 6.283185307179586 / static_cast<double>(sample_rate) / 2.0;
    const double phi1 = std::sin(half) * std::sin(half);
    const double phi0 = 1.0 - phi1;
    const double phi2 = 4.0 * phi0 * phi1;
    // Squared magnitude written in sin^2 of half the angle; at 0 Hz only (b0 + b1 + b2)^2 remains.
    const double num =
        (b0 - b1 + b2) * (b0 - b1 + b2) * phi1 + (b0 + b1 + b2) * (b0 + b1 + b2) * phi0 - 4.0 * b0 * b2 * phi2;
    const double den =
        (1.0 - a1 + a2) * (1.0 - a1 + a2) * phi1 + (1.0 + a1 + a2) * (1.0 + a1 + a2) * phi0 - 4.0 * a2 * phi2;
    // The floor keeps the logarithm finite, at -240 dB, when the ratio reaches zero.
    const float db = static_cast<float>(10.0 * std::log10(std::max(num / den, 1e-24)));
    const float presence = std::pow(10.0f, db / 20.0f);

    return std::hypot(t_re, t_im) * presence;
}

}  // namespace dorvik::effects
