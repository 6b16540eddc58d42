/*
 * Checks the coefficients that biquad_design returns for each filter type, both directly and
 * through the frequency response they produce. The response is computed from the coefficients
 * alone, so no audio is run through a filter. Settings that should be clamped are tested by
 * designing the section twice, with the raw value and with its limit, and comparing the results.
 */
#include "dorvik/src/effects/biquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace dorvik::effects {
namespace {

// The gain of the section at freq, from its transfer function on the unit circle. z1 stands for a
// delay of one sample, and the leading 1.0 in the denominator means the coefficients are already
// divided by a0.
double magnitude(const BiquadCoeffs& c, double freq, double sr) {
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * freq / sr);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

// When the numerator equals the denominator they cancel at every frequency, so the section passes
// its input whatever a1 and a2 are.
void expect_identity(const BiquadCoeffs& c) {
    EXPECT_NEAR(c.b0, 1.0, 1e-12);
    EXPECT_NEAR(c.b1, c.a1, 1e-12);
    EXPECT_NEAR(c.b2, c.a2, 1e-12);
}

TEST(BiquadDesign, ZeroGainSectionsAreTheIdentity) {
    for (BiquadType t : {BiquadType::Peak, BiquadType::LowShelf, BiquadType::HighShelf}) {
        for (float f : {50.0f, 1000.0f, 15000.0f}) {
            const BiquadCoeffs c = biquad_design({t, f, 0.0f, 2.0f}, 48000.0f);
            expect_identity(c);
            EXPECT_NEAR(magnitude(c, 3000.0, 48000.0), 1.0, 1e-9);
        }
    }
    const BiquadCoeffs peak = biquad_design({BiquadType::Peak, 1000.0f, 0.0f, 1.0f}, 44100.0f);
    EXPECT_EQ(peak.b0, 1.0);  // (1 + alpha) / (1 + alpha)
}

TEST(BiquadDesign, FrequencyIsClampedTo10HzAnd049OfTheRate) {
    const auto same = [](BiquadType t, float f_given, float f_expected, float sr) {
        // Equality covers whole coefficient sets, so the clamped frequency must give exactly the
        // result of the limit itself.
        EXPECT_EQ(biquad_design({t, f_given, 6.0f, 1.0f}, sr), biquad_design({t, f_expected, 6.0f, 1.0f}, sr))
            << f_given;
    };
    same(BiquadType::HighPass, 5.0f, 10.0f, 48000.0f);
    same(BiquadType::LowShelf, 5.0f, 10.0f, 48000.0f);
    // 0.49 * 48000 is 23520, just under the Nyquist frequency of 24000.
    same(BiquadType::LowPass, 30000.0f, 23520.0f, 48000.0f);
    same(BiquadType::Peak, 30000.0f, 23520.0f, 48000.0f);
    same(BiquadType::HighPass, std::nanf(""), 10.0f, 48000.0f);
}

TEST(BiquadDesign, ResponsesHaveTheirShapes) {
    const double sr = 48000.0;
    // In a standard second-order section the gain at the corner equals its Q, so a q setting of 1
    // has to act as a Q of 0.7071 to give sqrt(0.5) here.
    const BiquadCoeffs hp = biquad_design({BiquadType::HighPass, 1000.0f, 0.0f, 1.0f}, 48000.0f);
    EXPECT_NEAR(magnitude(hp, 1000.0, sr), std::sqrt(0.5), 1e-6);  // Butterworth corner
    EXPECT_LT(magnitude(hp, 50.0, sr), 0.01);
    EXPECT_NEAR(magnitude(hp, 20000.0, sr), 1.0, 0.01);

    const BiquadCoeffs lp = biquad_design({BiquadType::LowPass, 1000.0f, 0.0f, 1.0f}, 48000.0f);
    EXPECT_NEAR(magnitude(lp, 1000.0, sr), std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(magnitude(lp, 10.0, sr), 1.0, 1e-4);

    const BiquadCoeffs peak = biquad_design({BiquadType::Peak, 2000.0f, 6.0f, 1.0f}, 48000.0f);
    EXPECT_NEAR(20.0 * std::log10(magnitude(peak, 2000.0, sr)), 6.0, 1e-3);
    EXPECT_NEAR(magnitude(peak, 20.0, sr), 1.0, 1e-3);

    const BiquadCoeffs ls = biquad_design({BiquadType::LowShelf, 200.0f, -12.0f, 1.0f}, 48000.0f);
    // A shelf only approaches its full gain away from its corner, so it is measured at 5 Hz, 40
    // times below 200 Hz.
    EXPECT_NEAR(20.0 * std::log10(magnitude(ls, 5.0, sr)), -12.0, 0.05);
    EXPECT_NEAR(magnitude(ls, 15000.0, sr), 1.0, 1e-3);

    const BiquadCoeffs hs = biquad_design({BiquadType::HighShelf, 3000.0f, 9.0f, 1.0f}, 48000.0f);
    EXPECT_NEAR(20.0 * std::log10(magnitude(hs, 23000.0, sr)), 9.0, 0.1);
    EXPECT_NEAR(magnitude(hs, 20.0, sr), 1.0, 1e-3);

    // q below 0.1 (or NaN) counts as 0.1 (the double, not the float nearest to it).
    const BiquadCoeffs q0 = biquad_design({BiquadType::Peak, 1000.0f, 6.0f, 0.0f}, 48000.0f);
    EXPECT_EQ(q0, biquad_design({BiquadType::Peak, 1000.0f, 6.0f, -5.0f}, 48000.0f));
    EXPECT_EQ(q0, biquad_design({BiquadType::Peak, 1000.0f, 6.0f, std::nanf("")}, 48000.0f));
    const BiquadCoeffs q01 = biquad_design({BiquadType::Peak, 1000.0f, 6.0f, 0.1f}, 48000.0f);
    // 0.1f is not exactly the double 0.1, so this pair is compared with a tolerance, while the
    // three designs above must be equal.
    EXPECT_NEAR(q0.b0, q01.b0, 1e-7);
    EXPECT_NEAR(q0.a2, q01.a2, 1e-7);
}

TEST(BiquadDesign, OffAndBadRatesGiveTheIdentity) {
    EXPECT_EQ(biquad_design({BiquadType::Off, 1000.0f, 6.0f, 1.0f}, 48000.0f), BiquadCoeffs{});
    EXPECT_EQ(biquad_design({BiquadType::Peak, 1000.0f, 6.0f, 1.0f}, 0.0f), BiquadCoeffs{});
    EXPECT_EQ(biquad_design({BiquadType::Peak, 1000.0f, 6.0f, 1.0f}, std::nanf("")), BiquadCoeffs{});
}

}  // namespace
}  // namespace dorvik::effects
