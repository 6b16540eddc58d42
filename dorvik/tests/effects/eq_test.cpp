/*
 * Tests the equalizer at three levels: the coefficient design, the running EqFx with its fades and
 * per-channel state, and the effect inside an FxChain. Settings are first turned into five section
 * specs, in the order low cut, low shelf, mid peak, high shelf, high cut, and each active spec
 * becomes biquad coefficients. The running tests change settings between samples and look at the
 * live sections to see when a section fades in, swaps coefficients, fades out or idles. Designs
 * are checked against a separate evaluation of the transfer function, so an error in the design
 * formulas cannot cancel itself out.
 */
#include "dorvik/src/effects/eq.h"

#include "dorvik/src/effects/chain.h"
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "dorvik/src/effects/eq_design.h"

namespace dorvik::effects {
namespace {

constexpr double kPi = 3.141592653589793;

// |H|^2 evaluated directly on the unit circle, independent of the design code's own formula.
double power_at(const BiquadCoeffs& c, double f, double sr) {
    // z1 is one sample of delay at frequency f. The coefficients are taken as normalized, with a
    // leading denominator term of 1.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / sr);
    const std::complex<double> h = (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 + c.a1 * z1 + c.a2 * z1 * z1);
    // std::norm returns the squared magnitude, so gains here are powers: 6 dB is 10^0.6 = 3.98107,
    // and the 3 dB point of a low-pass is 0.5.
    return std::norm(h);
}

TEST(EqDesign, MatchedLowPassPeakAndShelf) {
    const BiquadCoeffs lp = eq_section_design({BiquadType::LowPass, 1000.0f, 0.0f, 0.0f}, 48000.0f);
    EXPECT_NEAR(power_at(lp, 0.0, 48000.0), 1.0, 1e-12);
    EXPECT_NEAR(power_at(lp, 1000.0, 48000.0), 0.5, 1e-12);

    const BiquadCoeffs peak = eq_section_design({BiquadType::Peak, 1000.0f, 6.0f, 1.0f}, 48000.0f);
    EXPECT_NEAR(power_at(peak, 1000.0, 48000.0), 3.98107, 1e-5);
    EXPECT_NEAR(power_at(peak, 0.0, 48000.0), 1.0, 1e-12);

    const auto shelf = shelf_section_design(1000.0f, 6.0f, 48000.0f, true);
    ASSERT_TRUE(shelf.has_value());
    // The high shelf leaves 0 Hz alone and reaches its gain at 24000 Hz, half the sample rate, a
    // hair below the full 3.98107.
    EXPECT_NEAR(power_at(*shelf, 0.0, 48000.0), 1.0, 1e-12);
    EXPECT_NEAR(power_at(*shelf, 24000.0, 48000.0), 3.98105, 1e-5);

    const auto low_shelf = shelf_section_design(1000.0f, 6.0f, 48000.0f, false);
    ASSERT_TRUE(low_shelf.has_value());
    // The low shelf's expected powers are the full gain divided by the high shelf's: 3.98107 / 1
    // at 0 Hz, and 3.98107 / 3.98105, or 1.000005, at half the sample rate.
    EXPECT_NEAR(power_at(*low_shelf, 0.0, 48000.0), 3.98107, 1e-5);
    EXPECT_NEAR(power_at(*low_shelf, 24000.0, 48000.0), 3.98107 / 3.98105, 1e-4);

    const auto flat = shelf_section_design(500.0f, 0.0f, 48000.0f, false);
    ASSERT_TRUE(flat.has_value());
    // A 0 dB shelf must come out as the exact identity, not just close to it, so the comparison
    // has no tolerance.
    EXPECT_EQ(*flat, (BiquadCoeffs{1.0, 0.0, 0.0, 0.0, 0.0}));

    // The low cut is the plain bilinear design.
    const BiquadSpec hp{BiquadType::HighPass, 80.0f, 0.0f, 0.0f};
    EXPECT_EQ(eq_section_design(hp, 48000.0f), biquad_design(hp, 48000.0f));
}

TEST(EqDesign, SectionThresholdsAndClamps) {
    struct Case {
        const char* what;
        EqSettings settings;
        std::size_t section;
        BiquadSpec expected;  // filter_type Off: the section is off
    };
    EqSettings base;
    // Takes a pointer to a member and changes that one field in a copy of the defaults, so no case
    // affects another.
    auto with = [&](auto field, float v) {
        EqSettings s = base;
        s.*field = v;
        return s;
    };
    const BiquadSpec off{};
    // The gain limits are exclusive: 0.01 dB still counts as off and 0.011 dB switches the shelf
    // on. Gains above 30 dB are designed as 30, and a NaN in a gain or cut turns its section off.
    const Case cases[] = {
        {"defaults: low cut off", base, 0, off},
        {"low gain 0.01 off", with(&EqSettings::eq_low_gain, 0.01f), 1, off},
        {"low gain 0.011 on", with(&EqSettings::eq_low_gain, 0.011f), 1, {BiquadType::LowShelf, 120.0f, 0.011f, 0.0f}},
        {"low cut 20.5 on", with(&EqSettings::eq_low_cut, 20.5f), 0, {BiquadType::HighPass, 20.5f, 0.0f, 0.0f}},
        {"high cut 19999 on", with(&EqSettings::eq_high_cut, 19999.0f), 4, {BiquadType::LowPass, 19999.0f, 0.0f, 0.0f}},
        {"gain 40 designs 30",
         with(&EqSettings::eq_high_gain, 40.0f),
         3,
         {BiquadType::HighShelf, 6000.0f, 30.0f, 0.0f}},
        {"NaN gain off", with(&EqSettings::eq_low_gain, NAN), 1, off},
        {"NaN low cut off", with(&EqSettings::eq_low_cut, NAN), 0, off},
    };
    for (const Case& c : cases) {
        const BiquadSpec got = eq_coeffs(c.settings)[c.section];
        EXPECT_EQ(got.filter_type, c.expected.filter_type) << c.what;
        // For a section that is off, the remaining fields are not compared.
        if (c.expected.filter_type == BiquadType::Off) continue;
        EXPECT_EQ(got.frequency, c.expected.frequency) << c.what;
        EXPECT_EQ(got.db_gain, c.expected.db_gain) << c.what;
    }

    EqSettings mid = base;
    mid.eq_mid_gain = 6.0f;
    // Q is held between 0.1 and 20, so 50 becomes 20, 0.05 becomes 0.1, and 2 passes unchanged.
    for (auto [q, designed] : {std::pair{50.0f, 20.0f}, std::pair{0.05f, 0.1f}, std::pair{2.0f, 2.0f}}) {
        mid.eq_mid_q = q;
        EXPECT_EQ(eq_coeffs(mid)[2].q, designed);
    }
    // The mid gain is still 6 dB here, so it is the NaN Q alone that turns the section off.
    mid.eq_mid_q = NAN;
    EXPECT_EQ(eq_coeffs(mid)[2].filter_type, BiquadType::Off);
}

TEST(EqDesign, Response) {
    // With all sections off the response is exactly 0 dB, with no rounding left over from a
    // logarithm.
    EXPECT_EQ(eq_response(EqSettings{}, 1000.0f, 48000.0f), 0.0f);
    EqSettings s;
    s.eq_mid_gain = 6.0f;
    EXPECT_NEAR(eq_response(s, 1000.0f, 48000.0f), 6.0f, 1e-5f);
    EXPECT_NEAR(eq_response(s, 5.0f, 48000.0f), 0.0f, 1e-2f);
    // Sections add in dB: the high shelf's +6 dB joins far above its corner.
    s.eq_high_freq = 1000.0f;
    s.eq_high_gain = 6.0f;
    EXPECT_NEAR(eq_response(s, 23000.0f, 48000.0f), 6.0f, 0.1f);
}

// The test framework builds a new fixture for each test, so every test starts with idle sections
// and default settings. step passes fx anew on each call, so a test changes settings by writing to
// fx between steps.
struct EqRun : ::testing::Test {
    EqFx eq{44100.0f};
    FxSettings fx{};
    std::pair<float, float> step(float l, float r) { return eq.process(l, r, fx); }
};

// With no active section the mix makes no difference. Inputs are held to the range -100 to 100,
// and non-finite ones become 0 rather than the nearest limit.
TEST_F(EqRun, AllSectionsIdleGivesTheClampedInput) {
    for (float mix : {0.0f, 0.5f, 1.0f}) {
        fx.eq_mix = mix;
        EXPECT_EQ(step(0.25f, -0.5f), std::pair(0.25f, -0.5f));
        EXPECT_EQ(step(150.0f, -1e9f), std::pair(100.0f, -100.0f));
        EXPECT_EQ(step(NAN, INFINITY), std::pair(0.0f, 0.0f));
    }
    for (const EqSection& sec : eq.sections()) EXPECT_EQ(sec.spec.filter_type, BiquadType::Off);
}

TEST_F(EqRun, SectionsFadeInSwapAndFadeOut) {
    fx.eq_mix = 1.0f;
    fx.eq_mid_gain = 6.0f;
    // This refers to the section inside eq, so the reads below follow its state as the steps run.
    const EqSection& mid = eq.sections()[2];
    for (int n = 1; n <= 441; ++n) {
        (void)step(0.1f, 0.1f);
        // The fade gains 1/441 per sample: at step 440 it is still below 1 and at step 441 it is
        // exactly 1, after 10 ms at 44100 Hz.
        if (n < 441) {
            ASSERT_LT(mid.fade, 1.0) << n;
        }
    }
    EXPECT_EQ(mid.fade, 1.0);

    // A new gain on an active section swaps the coefficients at once and keeps the state.
    (void)step(0.3f, -0.2f);
    // The coefficients are copied because mid changes with the next step.
    const BiquadCoeffs before{mid.left.b0, mid.left.b1, mid.left.b2, mid.left.a1, mid.left.a2};
    fx.eq_mid_gain = 3.0f;
    (void)step(0.0f, 0.0f);
    EXPECT_EQ(mid.fade, 1.0);
    EXPECT_NE(mid.left.b0, before.b0);
    EXPECT_EQ(mid.left.b0, mid.right.b0);
    // The step before this check had zero input, so a cleared state would have stayed at zero. A
    // nonzero s1 therefore shows that the state survived the swap.
    EXPECT_NE(mid.left.s1, 0.0);

    // Switching off fades out with the last coefficients, then idles.
    fx.eq_mid_gain = 0.0f;
    // Taken before the first step that sees the zero gain, so it holds the coefficients of the 3
    // dB design.
    const double kept_b0 = mid.left.b0;
    // The fade-out mirrors the fade-in: after 440 steps 1/441 is left, and the 441st step ends it,
    // turns the section off and clears its state.
    for (int n = 1; n <= 440; ++n) {
        (void)step(0.1f, 0.1f);
        ASSERT_TRUE(mid.fading_out) << n;
        ASSERT_EQ(mid.left.b0, kept_b0);
    }
    (void)step(0.1f, 0.1f);
    EXPECT_EQ(mid.spec.filter_type, BiquadType::Off);
    EXPECT_EQ(mid.left.s1, 0.0);
}

TEST_F(EqRun, PeakLiftsASineBySixDecibels) {
    fx.eq_mix = 1.0f;
    fx.eq_mid_gain = 6.0f;
    fx.eq_mid_freq = 1000.0f;
    float peak = 0.0f;
    for (int n = 0; n < 44100; ++n) {
        const float x = 0.25f * std::sin(static_cast<float>(2.0 * kPi * 1000.0 * n / 44100.0));
        const float y = step(x, x).first;
        // The first half second is left out, as it contains the 441-sample fade-in and the
        // filter's settling.
        if (n > 22050) peak = std::max(peak, std::fabs(y));
    }
    EXPECT_NEAR(20.0f * std::log10(peak / 0.25f), 6.0f, 0.02f);
}

TEST_F(EqRun, NanSettingLeavesTheOtherSectionsDesignedOnce) {
    fx.eq_mix = 1.0f;
    fx.eq_low_gain = 4.0f;
    // Compared as floats, a NaN never equals itself, so unchanged settings would look new at every
    // sample.
    fx.eq_mid_q = NAN;  // the mid section is off; the settings compare by their bits
    fx.eq_mid_gain = 6.0f;
    (void)step(0.1f, 0.1f);
    const EqSection& shelf = eq.sections()[1];
    // Read after the first step, once the low shelf has been designed; 100 further steps with the
    // same settings must leave it unchanged.
    const double b0 = shelf.left.b0;
    for (int n = 0; n < 100; ++n) ASSERT_TRUE(std::isfinite(step(0.1f, 0.1f).first));
    EXPECT_EQ(shelf.left.b0, b0);
    EXPECT_EQ(eq.sections()[2].spec.filter_type, BiquadType::Off);
}

// All five sections are active, with a Q of 8 on the mid one so that it rings for longer. The
// noise stays within 90, below the input limit of 100, so it reaches the filters unclipped.
TEST_F(EqRun, LoudInputThenSilenceSettlesToExactZero) {
    fx.eq_mix = 1.0f;
    fx.eq_low_cut = 40.0f;
    fx.eq_low_gain = 12.0f;
    fx.eq_mid_gain = -9.0f;
    fx.eq_mid_q = 8.0f;
    fx.eq_high_gain = 9.0f;
    fx.eq_high_cut = 9000.0f;
    std::mt19937 gen(1);
    std::uniform_real_distribution<float> dist(-90.0f, 90.0f);
    for (int n = 0; n < 44100; ++n) (void)step(dist(gen), dist(gen));
    std::pair<float, float> last{1.0f, 1.0f};
    // Three seconds of silence must end in exact zeros, in the output and in the states, not
    // merely in very small values.
    for (int n = 0; n < 3 * 44100; ++n) last = step(0.0f, 0.0f);
    EXPECT_EQ(last, std::pair(0.0f, 0.0f));
    for (const EqSection& sec : eq.sections()) {
        EXPECT_EQ(sec.left.s1, 0.0);
        EXPECT_EQ(sec.right.s2, 0.0);
    }
}

// Both channels share each step's operations but none of its outcomes: whatever one channel
// meets (silence that flushes its states, held and non-finite inputs), the other comes out as it
// does beside a plain signal.
TEST_F(EqRun, EachChannelRunsAsIfAlone) {
    // A partial mix puts both the dry and the filtered signal into the compared output.
    fx.eq_mix = 0.7f;
    fx.eq_low_cut = 40.0f;
    fx.eq_low_gain = 6.0f;
    fx.eq_mid_gain = -6.0f;
    fx.eq_high_gain = 4.0f;
    fx.eq_high_cut = 12000.0f;
    constexpr int kLoud = 5000;
    constexpr int kSilent = 40000;
    for (const bool other_is_left : {false, true}) {
        EqFx eq_odd{44100.0f};
        EqFx eq_plain{44100.0f};
        std::mt19937 gen(3);
        std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
        // The other channel goes through three stretches: 5000 samples of noise, 40000 of silence,
        // then 2000 of bad values. The watched channel gets x in both equalizers throughout, so
        // its outputs must be equal at each sample.
        for (int n = 0; n < kLoud + kSilent + 2000; ++n) {
            const float x = dist(gen);
            // Drawn on every pass even when other replaces it, because eq_plain needs it and x
            // must keep its place in the sequence.
            const float noise = dist(gen);
            float other = noise;
            if (n >= kLoud + kSilent) {
                // Every 7th sample is NaN, the remaining multiples of 11 are minus infinity, and
                // the rest reach up to 500, well past the limit of 100.
                other = n % 7 == 0 ? NAN : n % 11 == 0 ? -INFINITY : 500.0f * noise;
            } else if (n >= kLoud) {
                other = 0.0f;
            }
            if (other_is_left) {
                const float got = eq_odd.process(other, x, fx).second;
                ASSERT_EQ(got, eq_plain.process(noise, x, fx).second) << n;
            } else {
                const float got = eq_odd.process(x, other, fx).first;
                ASSERT_EQ(got, eq_plain.process(x, noise, fx).first) << n;
            }
            // This is the last silent sample, 44999, just before the bad values begin.
            if (n == kLoud + kSilent - 1) {
                // The silent channel has flushed its states; the other has not.
                for (const EqSection& sec : eq_odd.sections()) {
                    if (sec.spec.filter_type == BiquadType::Off) continue;
                    const EqBiquad& silent = other_is_left ? sec.left : sec.right;
                    const EqBiquad& busy = other_is_left ? sec.right : sec.left;
                    EXPECT_EQ(silent.s1, 0.0);
                    EXPECT_EQ(silent.s2, 0.0);
                    EXPECT_NE(busy.s1, 0.0);
                }
            }
        }
    }
}

TEST_F(EqRun, ResetIdlesEverySectionAndFadesInAgain) {
    fx.eq_mix = 1.0f;
    fx.eq_high_gain = 6.0f;
    // 1000 samples take the section well past its 441-sample fade-in, so the reset interrupts a
    // fully active filter.
    for (int n = 0; n < 1000; ++n) (void)step(0.5f, 0.5f);
    eq.reset();
    EXPECT_EQ(eq.sections()[3].spec.filter_type, BiquadType::Off);
    (void)step(0.5f, 0.5f);
    // One step after the reset the fade is at 1/441, about 0.00227, which shows that it restarted
    // from zero instead of resuming.
    EXPECT_NEAR(eq.sections()[3].fade, 1.0 / 441.0, 1e-9);
}

// A chain with only the named effect switched on.
FxChain chain_with_only(EffectKind kind) {
    FxChain chain(44100.0f);
    FxSwitches on{};
    on[effect_index(kind)] = true;
    // Passing back the chain's own order leaves the sequence of effects alone and applies just the
    // switches.
    fx_order_apply(chain, on, chain.order);
    return chain;
}

TEST(EqInChain, MidPeakLiftsASine) {
    FxChain chain = chain_with_only(EffectKind::EQ);
    // The equalizer adds no delay to the chain.
    EXPECT_EQ(chain.latency(), 0u);
    FxSettings fx;
    fx.eq_mix = 1.0f;
    // The gain is negative here, so the sine is cut: its peak falls from 0.5 to about 0.126.
    fx.eq_mid_gain = -12.0f;
    float peak = 0.0f;
    for (int n = 0; n < 22050; ++n) {
        const float x = 0.5f * std::sin(static_cast<float>(2.0 * kPi * 1000.0 * n / 44100.0));
        const float y = chain.process(x, x, fx).second;
        // Only the second quarter second is measured, after the fade-in and settling are over.
        if (n > 11025) peak = std::max(peak, std::fabs(y));
    }
    EXPECT_NEAR(20.0f * std::log10(peak / 0.5f), -12.0f, 0.05f);
}

}  // namespace
}  // namespace dorvik::effects
