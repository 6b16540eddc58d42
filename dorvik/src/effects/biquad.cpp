/*
 * Turns one filter description into the five coefficients of a second-order section. The frequency
 * becomes an angle per sample and the gain an amplitude factor, each type fills in a raw numerator
 * and denominator, and one shared division scales them by a0.
 */
#include "dorvik/src/effects/biquad.h"

#include <cmath>

namespace dorvik::effects {

BiquadCoeffs biquad_design(const BiquadSpec& spec, float sample_rate) noexcept {
    const double sr = static_cast<double>(sample_rate);
    if (!std::isfinite(sr) || sr <= 0.0) return {};
    constexpr double two_pi = 6.283185307179586;
    constexpr double sqrt2 = 1.4142135623730951;
    const double fmax = 0.49 * sr;
    // fmax drops a NaN frequency in favour of 10 Hz, and applying fmin last keeps the result below
    // Nyquist even where the limits cross.
    const double f = std::fmin(std::fmax(static_cast<double>(spec.frequency), 10.0), fmax);
    const double w0 = f * two_pi / sr;
    const double c = std::cos(w0);
    const double s = std::sin(w0);
    // Square root of the linear gain: 12 dB gives about 1.995, and the peak's centre or the
    // shelf's plateau reaches a * a, about 3.98.
    const double a = std::pow(10.0, static_cast<double>(spec.db_gain) / 40.0);

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (spec.filter_type) {
    case BiquadType::HighPass: {
        // This is s / (2q) with q fixed at 1 / sqrt2, so spec.q has no effect here.
        const double alpha = s / sqrt2;
        a0 = 1.0 + alpha;
        b0 = (1.0 + c) / 2.0;
        b1 = -(1.0 + c);
        b2 = (1.0 + c) / 2.0;
        a1 = -2.0 * c;
        a2 = 1.0 - alpha;
        break;
    }
    case BiquadType::LowPass: {
        const double alpha = s / sqrt2;
        a0 = 1.0 + alpha;
        b0 = (1.0 - c) / 2.0;
        b1 = 1.0 - c;
        b2 = (1.0 - c) / 2.0;
        a1 = -2.0 * c;
        a2 = 1.0 - alpha;
        break;
    }
    case BiquadType::Peak: {
        const double alpha = s / (2.0 * std::fmax(static_cast<double>(spec.q), 0.1));
        a0 = 1.0 + alpha / a;
        b0 = 1.0 + alpha * a;
        b1 = -2.0 * c;
        b2 = 1.0 - alpha * a;
        a1 = -2.0 * c;
        a2 = 1.0 - alpha / a;
        break;
    }
    case BiquadType::LowShelf: {
        const double alpha = s / sqrt2;
        const double beta = 2.0 * std::sqrt(a) * alpha;
        a0 = (a + 1.0) + (a - 1.0) * c + beta;
        b0 = a * ((a + 1.0) - (a - 1.0) * c + beta);
        b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * c);
        b2 = a * ((a + 1.0) - (a - 1.0) * c - beta);
        a1 = -2.0 * ((a - 1.0) + (a + 1.0) * c);
        a2 = (a + 1.0) + (a - 1.0) * c - beta;
        break;
    }
    // The low shelf with c negated and the signs of b1 and a1 flipped, which mirrors its response
    // between 0 Hz and Nyquist.
    case BiquadType::HighShelf: {
        const double alpha = s / sqrt2;
        const double beta = 2.0 * std::sqrt(a) * alpha;
        a0 = (a + 1.0) - (a - 1.0) * c + beta;
        b0 = a * ((a + 1.0) + (a - 1.0) * c + beta);
        b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * c);
        b2 = a * ((a + 1.0) + (a - 1.0) * c - beta);
        a1 = 2.0 * ((a - 1.0) - (a + 1.0) * c);
        a2 = (a + 1.0) - (a - 1.0) * c - beta;
        break;
    }
    default: return {};
    }
    return BiquadCoeffs{b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

}  // namespace dorvik::effects
