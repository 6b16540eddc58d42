/*
 * Checks the distortion effect from three sides: the per-sample processor, the shaper's soft
 * antiderivative, and the magnitude and transfer functions used for display. Most processor tests
 * feed one DistortionFx sample by sample, because the state carries filters, crossfade and delay
 * from call to call, and then compare outputs or read the state's fields. Many comparisons are
 * exact or bitwise, so a change that merely reorders float arithmetic in the effect can fail them.
 * The last test runs the effect inside an FxChain to confirm that its delay is reported and
 * applied.
 */
#include "dorvik/src/effects/distortion.h"

#include "dorvik/src/effects/chain.h"
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "dorvik/src/effects/distortion_curves.h"
#include "dorvik/src/effects/distortion_shapes.h"
#include "dorvik/src/effects/svf.h"

namespace dorvik::effects {
namespace {

constexpr float kRate = 44100.0f;

// The fixed seed makes each run see the same sequence, so a failing sample index can be
// reproduced. Callers pass different seeds where two signals must be unrelated.
std::vector<float> noise(std::size_t n, float amplitude, unsigned seed = 7) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> out(n);
    for (float& v : out) v = dist(gen);
    return out;
}

// The state is taken by reference and advanced once per input sample, so rendering again with the
// same state continues the signal instead of restarting it.
std::vector<float> render(DistortionFx& st, const std::vector<float>& in, const DistortionSettings& s) {
    std::vector<float> out;
    out.reserve(in.size());
    for (float x : in) out.push_back(distortion_process(st, x, s, kRate));
    return out;
}

TEST(Distortion, DefaultsPassTheLowCutAndAllPassExactly31SamplesLate) {
    const std::vector<float> in = noise(4000, 0.8f);
    DistortionFx st;
    const std::vector<float> out = render(st, in, distortion_settings(FxSettings{}));

    // Reference: 20 Hz Butterworth high-pass, then the crossover's 150 Hz second-order all-pass.
    Svf low_cut;
    Svf xover;
    // This k is 1/Q, and the square root of 2 gives the second-order Butterworth damping.
    const float k = 1.4142135f;
    std::vector<float> ref;
    for (float x : in) {
        const float hp = low_cut.step(x, 20.0f, k, kRate).high;
        const float band = xover.step(hp, 150.0f, k, kRate).band;
        // A state-variable filter splits its input as x = low + k * band + high. The all-pass low
        // - k * band + high is therefore x - 2k * band, and 2k is 2.828427.
        ref.push_back(hp - 2.828427f * band);
    }
    // The first 31 outputs come from the still empty delay and must be exactly zero; from there
    // on, output n matches reference n - 31.
    for (std::size_t n = 0; n < kDistortionLatency; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    for (std::size_t n = kDistortionLatency; n < in.size(); ++n) {
        ASSERT_EQ(out[n], ref[n - kDistortionLatency]) << n;
    }
}

// A bias moves the shaper's working point, so zero input would give a constant offset unless the
// shaped bias is taken out again. The comparison is exact, so even a rounding residue fails. A new
// state per shape keeps one shape's history, and any crossfade, out of the next.
TEST(Distortion, BiasOnSilenceGivesExactZeroForEveryShape) {
    for (std::uint8_t shape : {distortion_shape::soft, distortion_shape::hard, distortion_shape::fold}) {
        DistortionFx st;
        DistortionSettings s;
        s.dist_bias = 0.5f;
        s.dist_mix = 1.0f;
        s.dist_drive = 7.0f;
        s.dist_shape = shape;
        for (int n = 0; n < 3000; ++n) ASSERT_EQ(distortion_process(st, 0.0f, s, kRate), 0.0f) << int(shape);
    }
}

TEST(Distortion, ShapeChangeCrossfadesOver441Samples) {
    DistortionFx st;
    DistortionSettings s;
    s.dist_mix = 1.0f;
    // These calls settle the state on the soft shape, so that the switch below is a real change
    // and has something to fade from.
    for (int n = 0; n < 100; ++n) (void)distortion_process(st, 0.3f, s, kRate);
    s.dist_shape = distortion_shape::fold;
    // The call that first sees the new shape already counts as step 1. The fade must be below 1
    // through step 440 and exactly 1 at step 441, which is 10 ms at 44100 Hz.
    for (int n = 1; n <= 441; ++n) {
        (void)distortion_process(st, 0.3f, s, kRate);
        if (n < 441) {
            ASSERT_LT(st.fade, 1.0f) << n;
        }
    }
    EXPECT_EQ(st.fade, 1.0f);
    EXPECT_EQ(st.shape_now, distortion_shape::fold);
    // The old shape stays recorded after the fade has ended.
    EXPECT_EQ(st.old_shape, distortion_shape::soft);
}

// Two states run side by side, one given the fallback values outright and one given the non-finite
// values. Equal outputs show that a NaN drive acts as 1, a NaN crossover as 150 Hz and a NaN
// sample as 0.
TEST(Distortion, NonFiniteInputAndSettingsActAsTheirFallbacks) {
    const std::vector<float> in = noise(2000, 0.5f, 3);
    DistortionSettings plain;
    plain.dist_mix = 1.0f;
    plain.dist_drive = 1.0f;
    plain.dist_xover = 150.0f;
    DistortionSettings nans = plain;
    nans.dist_drive = NAN;
    nans.dist_xover = NAN;
    nans.dist_presence = INFINITY;  // acts as 0 dB

    DistortionFx a;
    DistortionFx b;
    for (std::size_t n = 0; n < in.size(); ++n) {
        // Sample 5 and every 97th after it is a hole, 21 in all. The ordinary samples between them
        // show that a NaN leaves nothing behind in the filter states.
        const bool hole = n % 97 == 5;
        const float ya = distortion_process(a, hole ? 0.0f : in[n], plain, kRate);
        const float yb = distortion_process(b, hole ? NAN : in[n], nans, kRate);
        ASSERT_EQ(ya, yb) << n;
    }
}

TEST(Distortion, PresenceRoundsToSteps) {
    struct Case {
        float presence;
        float key;  // NaN: the shelf stays bypassed
    };
    // The cases fit a step of 0.05 dB: 0.02 is 0.4 steps and rounds to 0, 0.03 is 0.6 steps and
    // rounds to one. 20 is held at 12 dB, and negative values round the same way as positive ones.
    for (const Case c : {Case{0.02f, NAN}, Case{0.03f, 0.05f}, Case{20.0f, 12.0f}, Case{-0.03f, -0.05f}}) {
        DistortionFx st;
        DistortionSettings s;
        s.dist_presence = c.presence;
        (void)distortion_process(st, 0.1f, s, kRate);
        // NaN equals nothing, itself included, so the bypassed case needs isnan rather than a
        // comparison.
        if (std::isnan(c.key)) {
            EXPECT_TRUE(std::isnan(st.presence_key_gain)) << c.presence;
        } else {
            EXPECT_FLOAT_EQ(st.presence_key_gain, c.key) << c.presence;
        }
    }
}

// Recursive filters decay by a factor per sample and would linger at tiny values for a long time,
// so exact zeros after five seconds require the states to be flushed. The settings move drive,
// bias, tone, presence, keep and low cut together so that many stages hold energy when the silence
// starts.
TEST(Distortion, LoudInputThenSilenceSettlesToExactZero) {
    DistortionFx st;
    DistortionSettings s;
    s.dist_drive = 20.0f;
    s.dist_mix = 1.0f;
    s.dist_presence = 6.0f;
    s.dist_tone = 0.2f;
    s.dist_keep = 0.5f;
    s.dist_low_cut = 80.0f;
    s.dist_bias = 0.3f;
    s.dist_shape = distortion_shape::hard;
    for (float x : noise(44100, 50.0f)) (void)distortion_process(st, x, s, kRate);
    // Starting from 1 means the zero checked below has to come from the loop.
    float last = 1.0f;
    for (int n = 0; n < 5 * 44100; ++n) last = distortion_process(st, 0.0f, s, kRate);
    EXPECT_EQ(last, 0.0f);
    for (float v : {st.dc_y1, st.tone_lp, st.pres_s1, st.pres_s2, st.low_cut.s1, st.xover2.s2, st.env_slow_out}) {
        EXPECT_EQ(v, 0.0f);
    }
    // The envelope has reached zero by now, and the logarithm of zero is minus infinity, so the
    // gain has to stay finite here.
    EXPECT_TRUE(std::isfinite(st.log_gain));
}

TEST(Distortion, ResetGivesAFreshState) {
    DistortionFx st;
    DistortionSettings s;
    s.dist_mix = 1.0f;
    s.dist_shape = distortion_shape::fold;
    // 500 samples are enough to fill the delay ring and the filters, so the reset has something to
    // clear.
    for (float x : noise(500, 1.0f)) (void)distortion_process(st, x, s, kRate);
    st.reset();
    EXPECT_TRUE(st.first);
    EXPECT_EQ(st.fade, 1.0f);
    EXPECT_EQ(st.shape_now, distortion_shape::soft);
    // A rate of 0 matches no real sample rate and a NaN cutoff equals no cutoff, so neither cached
    // value can pass for a current one.
    EXPECT_EQ(st.cached_rate, 0.0f);
    EXPECT_TRUE(std::isnan(st.low_cut.cached_cutoff));
    EXPECT_EQ(st.up_ring, DistortionFx::MirrorRing{});
}

// The soft shaper's antiderivative, ln cosh up to a constant, is the float of the exact value:
// within half an ulp of it worked out with the library in double precision, so within an ulp of
// the float library formula, from 0 to past where e^(-2|v|) vanishes, with both signs.
TEST(DistortionShapes, SoftAntiderivativeIsTheFloatOfTheExactValue) {
    // The gap from |x| to the next float above it, the unit for the error bounds below.
    const auto ulp = [](float x) { return std::nextafter(std::fabs(x), INFINITY) - std::fabs(x); };
    // The grid spans about -55 to 55 and includes 0.
    for (int i = -6000; i <= 6000; ++i) {
        const float v = static_cast<float>(i) * 0.00917f;
        const double a = std::fabs(static_cast<double>(v));
        // This form of ln(2 cosh a) avoids cosh, which would overflow for large arguments.
        const double exact = a + std::log1p(std::exp(-2.0 * a));
        const float got = soft_antiderivative(v);
        // Correct rounding allows an error of half an ulp; the extra 0.0001 leaves room for the
        // double reference's own error.
        ASSERT_LE(std::fabs(static_cast<double>(got) - exact), 0.5001 * ulp(got)) << v;
        const float library = std::fabs(v) + std::log1p(std::exp(-2.0f * std::fabs(v)));
        ASSERT_LE(std::fabs(got - library), ulp(library)) << v;
    }
    // At zero the function is ln(2 cosh 0) = ln 2. For huge arguments the logarithm term vanishes
    // and |v| is left, so -1e30 gives 1e30.
    EXPECT_EQ(soft_antiderivative(0.0f), std::log(2.0f));
    EXPECT_EQ(soft_antiderivative(-1e30f), 1e30f);
    EXPECT_EQ(soft_antiderivative(INFINITY), INFINITY);
    EXPECT_TRUE(std::isnan(soft_antiderivative(NAN)));
}

// The two-lane antiderivative is the scalar one bit for bit, lane by lane, over the shaper's
// range, past the end of its series, at zero, the extremes and NaN.
TEST(DistortionShapes, TwoLaneSoftAntiderivativeIsTheScalarOneBitForBit) {
    // Comparing bits tells -0.0 from 0.0 and lets a NaN match an identical NaN, neither of which
    // == does.
    const auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(-60.0f, 60.0f);
    std::vector<float> values{0.0f,  -0.0f, 1e-30f, 1e-45f,   43.0f,     -43.6f,
                              44.0f, 1e30f, -1e30f, INFINITY, -INFINITY, NAN};
    // Odd indices cover the range up to 60 in size, even ones crowd within 0.6 of zero.
    for (int i = 0; i < 200000; ++i) values.push_back(i % 2 ? wide(rng) : wide(rng) * 0.01f);
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const float a = values[i];
        // The second lane walks the list backwards, so the lanes hold unrelated values and a
        // special value such as NaN sits beside an ordinary one.
        const float b = values[values.size() - 1 - i];
        const std::array<float, 2> both = soft_antiderivative2(a, b);
        ASSERT_TRUE(same(both[0], soft_antiderivative(a))) << a;
        ASSERT_TRUE(same(both[1], soft_antiderivative(b))) << b;
    }
}

// The two-channel call is the single-channel one on each channel, bit for bit, through every
// path: shape changes and their crossfades, presence on and off, a rate change, non-finite and
// out-of-range input, loud input decaying into flushed silence, and channels that differ, in
// their input and in their state (the right one enters mid-crossfade from another shape).
TEST(Distortion, StereoCallIsTheSingleChannelOneOnEachChannel) {
    struct Step {
        int at;  // sample from which the settings below apply
        DistortionSettings s;
        float rate;
    };
    DistortionSettings plain;
    plain.dist_mix = 1.0f;
    DistortionSettings hot = plain;
    hot.dist_drive = 20.0f;
    hot.dist_bias = 0.4f;
    hot.dist_presence = 7.5f;
    hot.dist_keep = 0.6f;
    hot.dist_tone = 0.1f;
    hot.dist_low_cut = 120.0f;
    hot.dist_xover = 400.0f;
    DistortionSettings hard = hot;
    hard.dist_shape = distortion_shape::hard;
    DistortionSettings fold = hot;
    fold.dist_shape = distortion_shape::fold;
    fold.dist_presence = -3.0f;
    DistortionSettings huge = plain;
    huge.dist_drive = 1e30f;
    // Steps must be in ascending order of their start. The change at 6200 comes 200 samples after
    // the one at 6000, inside its 441-sample crossfade, so a fade is interrupted by another shape.
    const std::vector<Step> steps = {
        {0, plain, kRate},  {3000, hot, kRate},     {6000, hard, kRate},     {6200, fold, kRate},
        {9000, hot, kRate}, {12000, hot, 96000.0f}, {15000, huge, 96000.0f}, {17000, plain, 96000.0f},
    };
    const std::vector<float> left = noise(20000, 2.0f, 11);
    const std::vector<float> right = noise(20000, 0.5f, 12);
    // Five seconds of silence at 96 kHz follow the 20000 input samples.
    const std::size_t length = left.size() + 5 * 96000;
    const auto input = [&](const std::vector<float>& v, std::size_t n, float sign) {
        // The length test comes first: it guards the index below and keeps the bad values out of
        // the silent tail.
        if (n >= v.size()) return 0.0f;  // into silence: every state flushes to zero
        if (n % 331 == 7) return NAN;
        if (n % 509 == 3) return sign * INFINITY;
        if (n % 97 == 1) return sign * 1e6f;
        return v[n];
    };
    const auto same = [](float a, float b) {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    };
    std::array<DistortionFx, 2> pair{};
    DistortionFx mono_l;
    DistortionFx mono_r;
    // Only the right channel is warmed up. The switch from fold to hard at sample 100 leaves it
    // about 100 steps into a fade when the comparison starts, and mono_r gets the same calls so
    // that the two begin equal.
    for (int n = 0; n < 200; ++n) {
        const float x = 0.01f * static_cast<float>(n % 17);
        const DistortionControls c = distortion_controls(n < 100 ? fold : hard, kRate);
        (void)distortion_process(pair[1], x, c);
        (void)distortion_process(mono_r, x, c);
    }
    std::size_t step = 0;
    float last = 1.0f;
    for (std::size_t n = 0; n < length; ++n) {
        // At most one step is taken per sample, which suffices because the start positions are
        // distinct.
        if (step + 1 < steps.size() && static_cast<int>(n) == steps[step + 1].at) ++step;
        const DistortionControls c = distortion_controls(steps[step].s, steps[step].rate);
        const float l = input(left, n, 1.0f);
        // For half of each 2000 samples the right channel gets the left one's input, so equal
        // inputs are also run through differing states.
        const float r = n % 2000 < 1000 ? input(right, n, -1.0f) : l;
        const auto [yl, yr] = distortion_process(pair, l, r, c);
        ASSERT_TRUE(same(yl, distortion_process(mono_l, l, c))) << n;
        ASSERT_TRUE(same(yr, distortion_process(mono_r, r, c))) << n;
        last = yl;
    }
    EXPECT_EQ(last, 0.0f);
    for (const DistortionFx& st : pair) {
        for (float v : {st.dc_y1, st.tone_lp, st.low_cut.s1, st.xover2.s2, st.env_slow_out}) EXPECT_EQ(v, 0.0f);
    }
}

TEST(DistortionDisplay, TransferIsZeroAtTheOriginForEveryShapeAndBias) {
    for (std::uint8_t shape = 0; shape < 3; ++shape) {
        for (float bias : {-1.0f, -0.3f, 0.0f, 0.5f, 1.0f}) {
            EXPECT_EQ(distortion_transfer(shape, 5.0f, bias, 0.0f), 0.0f);
        }
    }
    // The input is driven to 4 * 0.5 = 2 and clipped to 1.
    EXPECT_FLOAT_EQ(distortion_transfer(distortion_shape::hard, 4.0f, 0.0f, 0.5f), 1.0f);
    // Fold drive 20 folds with 8: sin(pi/2 * 8 * 0.25) = sin(pi) = 0.
    EXPECT_NEAR(distortion_transfer(distortion_shape::fold, 20.0f, 0.0f, 0.25f), 0.0f, 1e-6f);
}

TEST(DistortionDisplay, LowCutAndCrossoverMagnitudes) {
    EXPECT_NEAR(highpass_magnitude(20.0f, 1000.0f, 48000.0f), 1.0f, 1e-6f);
    // A Butterworth filter is 3 dB down at its cutoff, a magnitude of 0.7071.
    EXPECT_NEAR(highpass_magnitude(300.0f, 300.0f, 48000.0f), 1.0f / std::sqrt(2.0f), 1e-6f);
    // A 5 Hz cutoff is raised to 20 Hz, so the two curves are the same.
    EXPECT_EQ(highpass_magnitude(5.0f, 40.0f, 48000.0f), highpass_magnitude(20.0f, 40.0f, 48000.0f));
    const CrossoverMagnitudes at = crossover_magnitudes(150.0f, 150.0f, 48000.0f);
    // Both bands are at one half at the crossover frequency, so their sum stays at 1.
    EXPECT_NEAR(at.low, 0.5f, 1e-6f);
    EXPECT_NEAR(at.high, 0.5f, 1e-6f);
    // 24000 Hz is half the sample rate, where tan(pi * f / rate) has its pole; the result must
    // still be finite.
    const CrossoverMagnitudes top = crossover_magnitudes(150.0f, 24000.0f, 48000.0f);
    EXPECT_TRUE(std::isfinite(top.low) && std::isfinite(top.high));
    EXPECT_NEAR(top.low + top.high, 1.0f, 1e-6f);
}

TEST(DistortionDisplay, ToneResponse) {
    // Tone 1 and no presence: flat.
    for (float f : {20.0f, 1000.0f, 15000.0f})
        EXPECT_NEAR(distortion_tone_response(1.0f, 0.0f, f, 48000.0f), 1.0f, 1e-5f);
    // Tone 0: the 1 kHz one-pole, unity at DC, falling above.
    EXPECT_NEAR(distortion_tone_response(0.0f, 0.0f, 0.0f, 48000.0f), 1.0f, 1e-5f);
    // An analog one-pole at 1 kHz gives about 0.1 at 10 kHz, so the bound leaves room for the
    // digital version.
    EXPECT_LT(distortion_tone_response(0.0f, 0.0f, 10000.0f, 48000.0f), 0.2f);
    // Presence +12 dB lifts the top by about 4x and leaves the bottom alone.
    EXPECT_NEAR(distortion_tone_response(1.0f, 12.0f, 20000.0f, 48000.0f), 3.98f, 0.1f);
    EXPECT_NEAR(distortion_tone_response(1.0f, 12.0f, 50.0f, 48000.0f), 1.0f, 0.01f);
}

TEST(DistortionDisplay, EffectFollowsTheLowCutCurve) {
    // A 1 kHz sine through the default path keeps the low cut's magnitude (the all-pass is flat).
    DistortionFx st;
    const DistortionSettings s = distortion_settings(FxSettings{});
    float peak = 0.0f;
    for (int n = 0; n < 44100; ++n) {
        const float y =
            distortion_process(st, std::sin(6.2831853f * 1000.0f * static_cast<float>(n) / kRate), s, kRate);
        // The first half second is skipped while the filters settle. 1 kHz at 44100 Hz lands on
        // 441 evenly spaced phases, so the largest sample is within 0.003 percent of the true
        // peak.
        if (n > 22050) peak = std::max(peak, std::fabs(y));
    }
    EXPECT_NEAR(peak, highpass_magnitude(20.0f, 1000.0f, kRate), 2e-3f);
}

// A chain with only the named effect switched on.
FxChain chain_with_only(EffectKind kind) {
    FxChain chain(44100.0f);
    FxSwitches on{};
    on[effect_index(kind)] = true;
    // The chain's own order is passed back, so the switches are the only thing that changes.
    fx_order_apply(chain, on, chain.order);
    return chain;
}

TEST(DistortionInChain, MixZeroStillRunsAndDelaysTheSignalBy31Samples) {
    FxChain chain = chain_with_only(EffectKind::Distortion);
    EXPECT_EQ(chain.latency(), 31u);
    const FxSettings fx;
    std::vector<float> out;
    // The impulse enters the left channel at sample 1000, after silence, so anything nonzero
    // before 1031 would be a delay shorter than the reported 31.
    for (int n = 0; n < 1200; ++n) out.push_back(chain.process(n == 1000 ? 1.0f : 0.0f, 0.0f, fx).first);
    for (int n = 0; n < 1031; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    EXPECT_GT(out[1031], 0.9f);  // the low cut and the all-pass keep an impulse's first sample near 1
}

}  // namespace
}  // namespace dorvik::effects
