/*
 * Checks the delay effect on its own, and then inside the effect chain, by sending impulses,
 * silence, noise and non-finite samples through it. The fixture holds one delay and one settings
 * object, and its step() hands the current settings over with each sample, so a test changes a
 * field and sees the effect on the next call. The delay remembers its glide, its crossfades
 * between types and its pending echoes between calls. Expected positions are therefore counted
 * from the first call, and tests that need a clean start build a new delay or reset it.
 */
#include "dorvik/src/effects/delay_fx.h"

#include "dorvik/src/effects/chain.h"
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "dorvik/src/effects/delay_fx_cut.h"

namespace dorvik::effects {
namespace {

// At this rate the delay times used for exact checks are whole samples: 0.25 s is 11025, 0.1 s is
// 4410 and 0.01 s is 441.
constexpr float kRate = 44100.0f;

TEST(DelayCut, CoefficientsAndResponse) {
    // The low-cut corner comes first in the call, but the high-cut coefficient comes first in the
    // result. Corners at 20 and 20000 Hz switch the filters off: a high-cut of 1 follows its input
    // at once and a low-cut of 0 removes nothing.
    const auto [highcut, lowcut] = one_pole_cut_coeffs(20.0f, 20000.0f, kRate);
    EXPECT_EQ(highcut, 1.0f);
    EXPECT_EQ(lowcut, 0.0f);
    EXPECT_GT(one_pole_cut_coeffs(20.5f, 20000.0f, kRate).lowcut, 0.0f);
    EXPECT_LT(one_pole_cut_coeffs(20.0f, 19999.0f, kRate).highcut, 1.0f);
    // Corners are clamped to 10 Hz .. 0.45 * rate.
    EXPECT_EQ(one_pole_cut_coeffs(20.0f, 1.0f, kRate).highcut, one_pole_cut_coeffs(20.0f, 10.0f, kRate).highcut);
    // 0.45 * 44100 = 19845, so a corner of 30000 Hz must give the same coefficient as 19845.
    EXPECT_EQ(one_pole_cut_coeffs(30000.0f, 20000.0f, kRate).lowcut,
              one_pole_cut_coeffs(19845.0f, 20000.0f, kRate).lowcut);

    for (float f : {0.0f, 100.0f, 5000.0f, 22000.0f}) {
        EXPECT_FLOAT_EQ(cut_filter_response(CutCoeffs{1.0f, 0.0f}, f, kRate), 1.0f);
    }
    // The band is probed a decade below its low corner, near its geometric middle (sqrt(200 *
    // 2000) is about 632 Hz) and well above its high corner.
    const CutCoeffs band = one_pole_cut_coeffs(200.0f, 2000.0f, kRate);
    EXPECT_LT(cut_filter_response(band, 20.0f, kRate), 0.15f);
    EXPECT_GT(cut_filter_response(band, 630.0f, kRate), 0.6f);
    EXPECT_LT(cut_filter_response(band, 15000.0f, kRate), 0.2f);
}

// Each test gets a fresh delay with only the wet signal and no feedback, so by default an impulse
// gives one echo and no dry sound. The delay type is left at its default, which the digital tests
// rely on.
struct DelayRun : ::testing::Test {
    DelayFx delay{kRate, 2.5f};
    FxSettings fx = [] {
        FxSettings s;
        s.delay_mix = 1.0f;
        s.delay_feedback = 0.0f;
        return s;
    }();
    std::pair<float, float> step(float l, float r) { return delay.process(fx, l, r); }
};

TEST_F(DelayRun, DigitalImpulseArrivesOnTheExactSample) {
    fx.delay_time = 0.25f;
    constexpr int kAt = 500;
    std::vector<std::pair<float, float>> out;
    // The run goes 2000 samples past the echo to catch a late or repeated one.
    for (int n = 0; n < kAt + 11025 + 2000; ++n) out.push_back(step(n == kAt ? 1.0f : 0.0f, 0.0f));
    for (int n = 0; n < static_cast<int>(out.size()); ++n) {
        const float expected = n == kAt + 11025 ? 1.0f : 0.0f;
        ASSERT_EQ(out[n].first, expected) << n;
        ASSERT_EQ(out[n].second, 0.0f) << n;
    }
}

TEST_F(DelayRun, PingPongAlternatesStartingLeft) {
    fx.delay_type = delay_type::ping_pong;
    fx.delay_time = 0.1f;  // 4410 samples
    fx.delay_feedback = 0.5f;
    std::vector<std::pair<float, float>> out;
    // Both inputs carry the impulse, yet the first echo is on the left only. Each later one is
    // halved by the feedback and changes sides: 1, 0.5, 0.25, 0.125.
    for (int n = 0; n < 4 * 4410 + 10; ++n) out.push_back(step(n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f));
    const int t = 4410;
    EXPECT_EQ(out[t], std::pair(1.0f, 0.0f));
    EXPECT_EQ(out[2 * t], std::pair(0.0f, 0.5f));
    EXPECT_EQ(out[3 * t], std::pair(0.25f, 0.0f));
    EXPECT_EQ(out[4 * t], std::pair(0.0f, 0.125f));
    float others = 0.0f;
    // Multiples of 4410 were checked one by one above; everything between them must add up to
    // exactly zero.
    for (int n = 1; n < static_cast<int>(out.size()); ++n) {
        if (n % t == 0) continue;
        others += std::fabs(out[n].first) + std::fabs(out[n].second);
    }
    EXPECT_EQ(others, 0.0f);
}

TEST_F(DelayRun, FeedbackIsLimited) {
    // Builds a new delay per call so that runs share no state. 2000 samples hold four echoes of a
    // 441-sample delay, enough for different feedback values to show.
    auto echoes = [&](float feedback) {
        DelayFx d(kRate, 2.5f);
        FxSettings s = fx;
        s.delay_time = 0.01f;
        s.delay_feedback = feedback;
        std::vector<float> out;
        for (int n = 0; n < 2000; ++n) out.push_back(d.process(s, n == 0 ? 1.0f : 0.0f, 0.0f).first);
        return out;
    };
    // Feedback is held between 0 and 0.95, and NaN counts as 0. The first limit keeps repeats
    // shrinking.
    EXPECT_EQ(echoes(3.0f), echoes(0.95f));
    EXPECT_EQ(echoes(-0.5f), echoes(0.0f));
    EXPECT_EQ(echoes(NAN), echoes(0.0f));
}

// The delay keeps what it works out from its settings while their bits stay; a change of any of
// them must act on the sample it arrives.
TEST_F(DelayRun, SettingChangesActOnTheirSample) {
    fx.delay_time = 0.01f;  // 441 samples
    (void)step(1.0f, 0.0f);
    // The impulse is already in the line. Feedback acts when the echo is read at sample 441, so
    // the repeat at 882 comes back at half level.
    fx.delay_feedback = 0.5f;  // before the echo comes back, so it is fed back
    for (int n = 1; n < 441; ++n) ASSERT_EQ(step(0.0f, 0.0f).first, 0.0f) << n;
    EXPECT_EQ(step(0.0f, 0.0f).first, 1.0f);
    for (int n = 442; n < 882; ++n) (void)step(0.0f, 0.0f);
    EXPECT_EQ(step(0.0f, 0.0f).first, 0.5f);

    // With the mix at zero the input must pass bit for bit, even though echoes are still
    // circulating.
    fx.delay_mix = 0.0f;
    EXPECT_EQ(step(0.25f, -0.5f), std::pair(0.25f, -0.5f));

    fx.delay_high_cut = 2000.0f;
    fx.delay_low_cut = 200.0f;
    (void)step(0.0f, 0.0f);
    const CutCoeffs want = one_pole_cut_coeffs(200.0f, 2000.0f, kRate);
    EXPECT_EQ(delay.cut_coeffs().highcut, want.highcut);
    EXPECT_EQ(delay.cut_coeffs().lowcut, want.lowcut);
    fx.delay_high_cut = 20000.0f;
    (void)step(0.0f, 0.0f);
    EXPECT_EQ(delay.cut_coeffs().highcut, 1.0f);

    // The time glides, so one sample after the change it has only begun to move towards 0.02.
    const float before = delay.current_time();
    fx.delay_time = 0.02f;
    (void)step(0.0f, 0.0f);
    EXPECT_GT(delay.current_time(), before);

    fx.delay_type = delay_type::tape;
    (void)step(0.0f, 0.0f);
    // One sample of the crossfade towards tape raises the amount by one step, and one sample back
    // brings it to exactly zero.
    EXPECT_GT(delay.tape_amount(), 0.0f);
    fx.delay_type = delay_type::digital;
    (void)step(0.0f, 0.0f);
    EXPECT_EQ(delay.tape_amount(), 0.0f);
}

TEST_F(DelayRun, TimeGlidesLinearly) {
    // The first sample takes its time at once, which sets a known starting point for the glide.
    fx.delay_time = 0.3f;
    (void)step(0.0f, 0.0f);
    fx.delay_time = 0.8f;
    for (int n = 0; n < 22050; ++n) (void)step(0.0f, 0.0f);
    // The glide covers 0.5 s of delay in 44100 samples, so after half of them it stands at 0.3 +
    // 0.25 = 0.55.
    EXPECT_NEAR(delay.current_time(), 0.55f, 1e-3f);
    for (int n = 0; n < 22050; ++n) (void)step(0.0f, 0.0f);
    // Single-precision steps of 0.5 / 44100 land within a few dozen samples of the target.
    EXPECT_NEAR(delay.current_time(), 0.8f, 1e-3f);
    for (int n = 0; n < 200; ++n) (void)step(0.0f, 0.0f);
    // The extra samples absorb the rounding of the steps; the glide must then rest on the target
    // exactly and not hover around it.
    EXPECT_EQ(delay.current_time(), 0.8f);
    fx.delay_time = NAN;  // keeps the current time
    (void)step(0.0f, 0.0f);
    EXPECT_EQ(delay.current_time(), 0.8f);
}

TEST_F(DelayRun, BucketBrigadeBandwidthFollowsTheTime) {
    fx.delay_type = delay_type::bbd;
    // The usual one-pole coefficient for a cutoff in Hz, with 2 * pi written out as a float.
    auto coeff = [](float hz) { return 1.0f - std::exp(-6.2831855f * hz / kRate); };
    struct Case {
        float time;
        float bandwidth;
        float v;
    };
    // The bandwidth is 1024 / time, held between 1000 Hz and 0.45 * rate: 2 s would give 512 and
    // becomes 1000, while 0.02 s would give 51200 and becomes 19845. The value v is 0.18 times the
    // bandwidth but at least 800: 0.18 * 10240 = 1843.2, while 0.18 * 1024 = 184.3 becomes 800.
    for (const Case c : {Case{0.2304f, 4444.4443f, 800.0f}, Case{1.0f, 1024.0f, 800.0f}, Case{2.0f, 1000.0f, 800.0f},
                         Case{0.1f, 10240.0f, 1843.2f}, Case{0.02f, 19845.0f, 3572.1f}}) {
        // A new delay for each case takes the time at once; a shared one would still be gliding
        // from the previous case.
        DelayFx d(kRate, 2.5f);
        FxSettings s = fx;
        s.delay_time = c.time;
        (void)d.process(s, 0.0f, 0.0f);
        const DelayChannel& ch = d.channel(0);
        EXPECT_NEAR(ch.bandwidth(), c.bandwidth, 0.01f) << c.time;
        const float scale[] = {1.0f, 0.85f, 0.7f, 1.2f};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(ch.band_coeffs()[i], coeff(scale[i] * c.v), 1e-6f) << c.time << " " << i;
    }
}

TEST_F(DelayRun, DigitalToBbdAndBackReplaysNoStaleEchoes) {
    fx.delay_time = 0.1f;
    fx.delay_feedback = 0.9f;
    // Stops halfway through the 4410-sample delay, so the echo is still pending when the type
    // changes.
    for (int n = 0; n < 2205; ++n) (void)step(n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f);

    fx.delay_type = delay_type::bbd;
    for (int n = 1; n <= 882; ++n) {
        (void)step(0.0f, 0.0f);
        // The crossfade takes 882 samples (20 ms) and must not be complete any earlier.
        if (n < 882) {
            ASSERT_LT(delay.bbd_amount(), 1.0f) << n;
        }
    }
    EXPECT_EQ(delay.bbd_amount(), 1.0f);
    float bbd_peak = 0.0f;
    // 22050 samples are five delay times. With feedback at 0.9 an echo carried over would still be
    // loud after them.
    for (int n = 0; n < 22050; ++n) bbd_peak = std::max(bbd_peak, std::fabs(step(0.0f, 0.0f).first));
    EXPECT_LT(bbd_peak, 1e-3f);  // only the clock noise: the channels woke up silent

    fx.delay_type = delay_type::digital;
    float peak = 0.0f;
    for (int n = 0; n < 882; ++n) peak = std::max(peak, std::fabs(step(0.0f, 0.0f).first));
    EXPECT_LT(peak, 1e-3f);
    // Once the fade back is over the digital path adds no noise, so silence has to be exact.
    for (int n = 0; n < 22050; ++n) ASSERT_EQ(step(0.0f, 0.0f), std::pair(0.0f, 0.0f)) << n;
}

TEST_F(DelayRun, NonFiniteInputAndMixCountAsZero) {
    for (std::uint8_t type : {delay_type::digital, delay_type::tape, delay_type::bbd}) {
        DelayFx a(kRate, 2.5f);
        DelayFx b(kRate, 2.5f);
        FxSettings s = fx;
        s.delay_type = type;
        s.delay_time = 0.01f;
        s.delay_feedback = 0.7f;
        for (int n = 0; n < 3000; ++n) {
            const float x = std::sin(0.05f * static_cast<float>(n));
            // Every 301st sample is replaced, with zeros for one delay and NaN and infinity for
            // the other. Equal output on every sample shows that nothing of the bad values stays
            // in the state.
            const bool hole = n % 301 == 7;
            const auto ya = a.process(s, hole ? 0.0f : x, hole ? 0.0f : -x);
            const auto yb = b.process(s, hole ? NAN : x, hole ? INFINITY : -x);
            ASSERT_EQ(ya, yb) << int(type) << " " << n;
        }
        s.delay_mix = NAN;
        // A NaN mix acts as 0, so the dry input comes out unchanged.
        EXPECT_EQ(b.process(s, 0.5f, -0.25f), std::pair(0.5f, -0.25f));
    }
}

TEST_F(DelayRun, ResetStartsOnTheCurrentTypeAndTime) {
    fx.delay_type = delay_type::tape;
    fx.delay_time = 0.5f;
    (void)step(0.3f, 0.3f);
    EXPECT_EQ(delay.tape_amount(), 1.0f);
    fx.delay_type = delay_type::ping_pong;
    fx.delay_time = 1.2f;
    // Type and time were changed without a step in between. After the reset the next sample adopts
    // both at once, with no glide or crossfade from the old ones.
    delay.reset();
    (void)step(0.0f, 0.0f);
    EXPECT_EQ(delay.current_time(), 1.2f);
    EXPECT_EQ(delay.pingpong_amount(), 1.0f);
    EXPECT_EQ(delay.tape_amount(), 0.0f);
    EXPECT_EQ(delay.bbd_amount(), 0.0f);
}

// Loud input, then silence: the line path settles to exact zero, the bucket-brigade path to
// its clock-noise floor, and a NaN input leaves no NaN behind.
TEST_F(DelayRun, LoudInputThenSilenceDecays) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> dist(-50.0f, 50.0f);
    for (std::uint8_t type : {delay_type::digital, delay_type::ping_pong, delay_type::tape, delay_type::bbd}) {
        DelayFx d(kRate, 2.5f);
        FxSettings s = fx;
        s.delay_type = type;
        s.delay_time = 0.02f;
        s.delay_feedback = 0.6f;
        s.delay_low_cut = 120.0f;
        s.delay_high_cut = 6000.0f;
        for (int n = 0; n < 44100; ++n) (void)d.process(s, n == 100 ? NAN : dist(gen), dist(gen));
        float tail = 0.0f;
        // Only the last of six silent seconds is measured. By then a 0.02 s delay has repeated 250
        // times, and 0.6^250 is about 1e-56, far below what a float can hold.
        for (int n = 0; n < 6 * 44100; ++n) {
            const auto [l, r] = d.process(s, 0.0f, 0.0f);
            if (n >= 5 * 44100) tail = std::max({tail, std::fabs(l), std::fabs(r)});
        }
        if (type == delay_type::bbd) {
            EXPECT_LT(tail, 1e-4f);
            EXPECT_TRUE(std::isfinite(tail));
        } else {
            EXPECT_EQ(tail, 0.0f) << int(type);
        }
    }
}

// A chain with only the named effect switched on.
FxChain chain_with_only(EffectKind kind) {
    FxChain chain(44100.0f);
    FxSwitches on{};
    on[effect_index(kind)] = true;
    // The chain's own order is passed back in, so only the switches change.
    fx_order_apply(chain, on, chain.order);
    return chain;
}

TEST(DelayInChain, ImpulseAfterTheFadeComesOutOnceOnItsOwnChannel) {
    FxChain chain = chain_with_only(EffectKind::Delay);
    FxSettings fx;
    fx.delay_mix = 1.0f;
    fx.delay_feedback = 0.0f;
    fx.delay_time = 0.25f;
    // 1000 silent samples let the chain's fade finish, so the impulse enters at full level.
    for (int n = 0; n < 1000 + 11025 + 500; ++n) {
        const auto [l, r] = chain.process(n == 1000 ? 1.0f : 0.0f, 0.0f, fx);
        ASSERT_EQ(l, n == 1000 + 11025 ? 1.0f : 0.0f) << n;
        ASSERT_EQ(r, 0.0f) << n;
    }
}

TEST(DelayInChain, ChainResetDropsPendingEchoes) {
    FxChain chain = chain_with_only(EffectKind::Delay);
    FxSettings fx;
    fx.delay_mix = 1.0f;
    fx.delay_feedback = 0.8f;
    fx.delay_time = 0.05f;
    for (int n = 0; n < 1000; ++n) (void)chain.process(n == 10 ? 1.0f : 0.0f, 0.0f, fx);
    // The echo would be due at sample 10 + 2205, so at this point it is still waiting in the line.
    chain.reset();
    for (int n = 0; n < 44100; ++n) ASSERT_EQ(chain.process(0.0f, 0.0f, fx), std::pair(0.0f, 0.0f)) << n;
}

}  // namespace
}  // namespace dorvik::effects
