// The chain's reverb around its networks: start-up, pre-delay and its crossfade, type
// changes with ring-out, smoothing and retuning, width, mix and non-finite settings.
#include "dorvik/src/effects/reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {
namespace {

// Feeds the reverb one sample at a time and checks both the returned samples and its internal
// state, which the tests read directly. Settings are passed with each sample, while the pre-delay
// is set separately and only stored as a target that the per-sample step takes up. The first
// sample after construction or a reset adopts its settings at once, so tests of fades and
// smoothing run a sample or more before changing anything. process_parts gives the wet pair before
// width and mix, and process gives the finished output. Tests that compare two instances feed both
// the same seeded noise.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The default mix of 1 leaves only the wet signal in the output. Tests that need the dry side pass
// a smaller mix, and fields not set here keep their FxSettings defaults.
FxSettings reverb_settings(std::uint8_t type, float mix = 1.0f) {
    FxSettings s;
    s.reverb_type = type;
    s.reverb_mix = mix;
    s.reverb_size = 0.5f;
    s.reverb_damp = 0.5f;
    s.reverb_width = 1.0f;
    return s;
}

TEST(ReverbFx, DerivedConstantsAndPreDelayLength) {
    const ReverbFx r44(44100.0f);
    // The longest pre-delay, 0.25 s, is 11025 samples at 44100 Hz, and the line is 8 samples
    // longer. At 48000 Hz the same sum is 12000 + 8.
    EXPECT_EQ(r44.predelay_length(), 11033u);
    // The quiet limit is a tenth of a second, counted in samples.
    EXPECT_EQ(r44.quiet_limit, 4410u);
    // The step is the weight gained per sample, so its reciprocal is the fade's length: 882
    // samples are 20 ms at 44100 Hz, as 960 are at 48000 Hz.
    EXPECT_NEAR(1.0f / r44.type_step, 882.0f, 0.01f);
    const ReverbFx r48(48000.0f);
    EXPECT_EQ(r48.predelay_length(), 12008u);
    EXPECT_EQ(r48.quiet_limit, 4800u);
    EXPECT_NEAR(1.0f / r48.predelay_step, 960.0f, 0.01f);
    // A one-pole coefficient with a time constant of 2400 samples, which is 50 ms at 48000 Hz.
    EXPECT_NEAR(r48.smooth_coeff, 1.0f - std::exp(-1.0f / 2400.0f), 1e-7f);
}

TEST(ReverbFx, FirstSampleStartsOnTheTypeWithoutFade) {
    ReverbFx reverb(44100.0f);
    const FxSettings s = reverb_settings(reverb_type::room, 0.3f);
    const auto out = reverb.process(0.8f, -0.4f, s);
    // No echo has come round yet, so the output is the dry input times 1 - mix, here 0.8 * 0.7 =
    // 0.56.
    EXPECT_FLOAT_EQ(out.first, 0.8f * 0.7f);
    EXPECT_FLOAT_EQ(out.second, -0.4f * 0.7f);
    EXPECT_EQ(reverb.weights, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(reverb.active, (std::array<bool, 3>{true, false, false}));
    EXPECT_FALSE(reverb.starting);
    // All three parts were tuned.
    EXPECT_GT(reverb.room.wet_gain, 0.0f);
    // Hall and Plate are tuned although they are inactive, so a gain of zero here would mean the
    // start only prepared the selected part.
    EXPECT_GT(reverb.hall.wet_gain, 0.0f);
    EXPECT_GT(reverb.plate.wet_gain, 0.0f);
}

// The editor's echo display runs its own instance at 24 kHz; the chain runs at the host's rate.
TEST(ReverbFx, ImpulseAtOtherRatesEchoesAtTheScaledCombAndDecays) {
    for (float sr : {8000.0f, 24000.0f, 96000.0f, 192000.0f}) {
        ReverbFx reverb(sr);
        // The comb's length depends on the sample rate, so the expected echo time is read from the
        // instance.
        const auto first_comb = static_cast<int>(reverb.room.combs[0].length);
        const FxSettings s = reverb_settings(reverb_type::room);
        int first = -1;
        float late_peak = 0.0f;
        const int samples = static_cast<int>(sr) * 8;
        for (int n = 0; n < samples; ++n) {
            const float x = n == 0 ? 1.0f : 0.0f;
            const auto [l, r] = reverb.process_parts(x, x, s);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r)) << sr;
            // Counts from one, so an impulse at n = 0 that returns at n = first_comb is recorded
            // as first_comb + 1.
            if (first < 0 && l != 0.0f) first = n + 1;
            // Only the last of the eight seconds is measured, when the tail should have died away.
            if (n > samples - static_cast<int>(sr)) late_peak = std::fmax(late_peak, std::fabs(l));
        }
        EXPECT_EQ(first, first_comb + 1) << sr;
        EXPECT_LT(late_peak, 1e-4f) << sr;
    }
}

TEST(ReverbFx, SetPredelayClampsRoundsAndIgnoresNonFinite) {
    ReverbFx reverb(44100.0f);
    // The limits are 0 and 0.25 s. The 1e30 case is far beyond a 64-bit sample count, so
    // converting it before clamping would be undefined. The one-sample case needs rounding,
    // because truncation would give 0 if the float product fell just below 1.
    const std::vector<std::pair<float, std::uint64_t>> cases{
        {0.25f, 11025}, {0.3f, 11025}, {1e30f, 11025}, {-1.0f, 0}, {0.0f, 0}, {0.1f, 4410}, {1.0f / 44100.0f, 1}};
    for (const auto& [seconds, samples] : cases) {
        reverb.set_predelay(seconds);
        EXPECT_EQ(reverb.predelay_target, samples) << seconds;
    }
    // 4410 differs from both limits, so an infinity clamped to 0 or 11025 would show up as a
    // failure to hold the old target.
    reverb.set_predelay(0.1f);
    for (float bad : {kNaN, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        reverb.set_predelay(bad);
        EXPECT_EQ(reverb.predelay_target, 4410u);
    }
}

// The Room's first echo arrives after its shortest comb plus the pre-delay.
TEST(ReverbFx, PredelayShiftsTheFirstEcho) {
    for (float seconds : {0.0f, 0.01f, 0.25f}) {
        ReverbFx reverb(44100.0f);
        // Set before the first sample, so the delay applies in full from the start. A crossfade
        // from zero would let part of the impulse through early and give an echo at 1117.
        reverb.set_predelay(seconds);
        const auto delay = static_cast<int>(reverb.predelay_target);
        const FxSettings s = reverb_settings(reverb_type::room);
        int first = -1;
        // Ten samples of slack past the expected echo. If none arrives, first stays -1 and the
        // check below fails.
        for (int n = 0; n < 1116 + delay + 10 && first < 0; ++n) {
            const float x = n == 0 ? 1.0f : 0.0f;
            if (reverb.process_parts(x, x, s).first != 0.0f) first = n + 1;
        }
        EXPECT_EQ(first, 1117 + delay) << seconds;
    }
}

TEST(ReverbFx, PredelayCrossfadeBlendsOverTwentyMilliseconds) {
    ReverbFx reverb(48000.0f);
    reverb.set_predelay(0.0f);
    (void)reverb.process_parts(0.0f, 0.0f, reverb_settings(reverb_type::room));
    // A ramp makes every read show its age: the sample written at n holds n.
    float n = 1.0f;
    // Calls the pre-delay alone, without the networks. 10000 samples give the later reads at ages
    // 4800 and 9600 real ramp values instead of the initial silence.
    for (int i = 0; i < 10000; ++i, n += 1.0f) (void)reverb.advance_predelay(n, -n);

    reverb.set_predelay(0.1f);
    ASSERT_EQ(reverb.predelay_target, 4800u);
    std::vector<float> reads;
    for (int i = 0; i < 960; ++i, n += 1.0f) {
        // A target set in the middle of a fade must not disturb it, so the reads go on blending
        // ages 0 and 4800.
        if (i == 100) reverb.set_predelay(0.2f);
        const auto [l, r] = reverb.advance_predelay(n, -n);
        EXPECT_FLOAT_EQ(r, -l);
        reads.push_back(l);
        // Here n is 10001, so the read is 10001 - 4800 / 960 = 9996.
        if (i == 0) {
            // One step of the delayed signal already: 1/960 of age 4800, 959/960 of age 0.
            EXPECT_NEAR(l, (n - 4800.0f) / 960.0f + n * 959.0f / 960.0f, 0.05f);
            EXPECT_EQ(reverb.predelay_old, 0u);
            EXPECT_EQ(reverb.predelay_current, 4800u);
        }
        EXPECT_LT(reverb.predelay_fade, 1.0f) << i;
    }
    // 960 float steps of 1/960 fall just short of 1; the sample after completes the fade.
    EXPECT_NEAR(reverb.predelay_fade, 1.0f, 1e-5f);
    // The loop has already moved n on, so the last sample written was n - 1, and the read is that
    // ramp 4800 samples earlier.
    EXPECT_NEAR(reads.back(), n - 1.0f - 4800.0f, 0.05f);
    (void)reverb.advance_predelay(n, -n);
    n += 1.0f;
    EXPECT_EQ(reverb.predelay_fade, 1.0f);
    // The newer target waited; the next sample starts a crossfade from 4800 to 9600.
    EXPECT_EQ(reverb.predelay_current, 4800u);
    const auto [l, r] = reverb.advance_predelay(n, -n);
    (void)r;
    EXPECT_EQ(reverb.predelay_old, 4800u);
    EXPECT_EQ(reverb.predelay_current, 9600u);
    // With n = 10962 the blended age is 4800 * 959 / 960 + 9600 / 960 = 4805, which gives 6157.
    EXPECT_NEAR(l, (n - 9600.0f) / 960.0f + (n - 4800.0f) * 959.0f / 960.0f, 0.05f);
}

TEST(ReverbFx, TypeChangeCrossfadesThenRingsOut) {
    const float sr = 48000.0f;
    ReverbFx reverb(sr);
    FxSettings s = reverb_settings(reverb_type::room);
    for (int n = 0; n < 2000; ++n) (void)reverb.process(n == 0 ? 1.0f : 0.0f, 0.0f, s);

    s.reverb_type = reverb_type::plate;
    (void)reverb.process(0.0f, 0.0f, s);
    EXPECT_TRUE(reverb.active[2]);
    EXPECT_GT(reverb.plate.wet_gain, 0.0f);
    EXPECT_NEAR(reverb.weights[0], 1.0f - 1.0f / 960.0f, 1e-4f);
    // Counts the samples processed since the type changed, including the one just above.
    int samples = 1;
    for (; samples < 959; ++samples) (void)reverb.process(0.0f, 0.0f, s);
    EXPECT_GT(reverb.weights[0], 0.0f);
    EXPECT_LT(reverb.weights[2], 1.0f);
    // Runs one sample past the nominal 960, since the accumulated float steps may fall just short
    // of the end. The weights must then be exactly 0 and 1.
    for (; samples < 961; ++samples) (void)reverb.process(0.0f, 0.0f, s);
    EXPECT_EQ(reverb.weights[0], 0.0f);
    EXPECT_EQ(reverb.weights[2], 1.0f);

    // The Room keeps sounding until 4800 quiet samples in a row, then stops as it is.
    int stopped_at = -1;
    for (; samples < 5 * 48000 && stopped_at < 0; ++samples) {
        // Read before the step, because the sample that brings the count to 4800 is the one that
        // stops the part.
        const std::uint32_t before = reverb.quiet_counts[0];
        (void)reverb.process(0.0f, 0.0f, s);
        if (!reverb.active[0]) {
            stopped_at = samples;
            EXPECT_EQ(before, 4799u);
        }
    }
    // If the quiet count had run from the end of the fade, the stop would come by sample 5760. A
    // later stop shows that the tail was still loud enough to hold it back.
    ASSERT_GT(stopped_at, 960 + 4800);
    bool tail_left = false;
    for (const ReverbComb& c : reverb.room.combs) {
        for (float x : c.line.samples) tail_left = tail_left || x != 0.0f;
    }
    EXPECT_TRUE(tail_left);

    // Switching back after it stopped clears it before it runs again.
    s.reverb_type = reverb_type::room;
    (void)reverb.process(0.0f, 0.0f, s);
    EXPECT_TRUE(reverb.active[0]);
    for (const ReverbComb& c : reverb.room.combs) {
        // One sample went in since the clear; every older age reads silence.
        for (std::uint64_t age = 1; age < c.line.size(); ++age) ASSERT_EQ(c.line.at_age(age), 0.0f);
    }
}

TEST(ReverbFx, SwitchingBackDuringRingOutKeepsTheTail) {
    ReverbFx reverb(48000.0f);
    FxSettings s = reverb_settings(reverb_type::hall);
    for (int n = 0; n < 3000; ++n) (void)reverb.process(n == 0 ? 1.0f : 0.0f, n == 0 ? 1.0f : 0.0f, s);
    s.reverb_type = reverb_type::room;
    // Long enough to finish the 960-sample fade, but short of the 4800 quiet samples that would
    // stop the Hall. It is left at weight zero and still running.
    for (int n = 0; n < 1500; ++n) (void)reverb.process(0.0f, 0.0f, s);
    ASSERT_TRUE(reverb.active[1]);
    ASSERT_EQ(reverb.weights[1], 0.0f);
    s.reverb_type = reverb_type::hall;
    const auto parts_before = reverb.hall.lines[0].write_pos;
    (void)reverb.process(0.0f, 0.0f, s);
    EXPECT_EQ(reverb.hall.lines[0].write_pos, parts_before + 1);  // processed, not cleared
    // The weight climbs from zero by one step, so returning to a part that is still ringing is a
    // normal crossfade and not a jump.
    EXPECT_NEAR(reverb.weights[1], 1.0f / 960.0f, 1e-5f);
    // Room now fades out while the Hall fades back in.
    EXPECT_TRUE(reverb.active[0]);
}

TEST(ReverbFx, SizeJumpIsSmoothedAndRetunedEvery32Samples) {
    const float sr = 48000.0f;
    ReverbFx reverb(sr);
    FxSettings s = reverb_settings(reverb_type::hall);
    (void)reverb.process(0.0f, 0.0f, s);
    s.reverb_size = 1.0f;
    float last_tuned = reverb.tuned_size;
    int retunes = 0;
    int last_retune = 0;
    for (int n = 1; n <= 48000; ++n) {
        (void)reverb.process(0.0f, 0.0f, s);
        // A retune shows only as a change of tuned_size, which otherwise stays behind
        // smoothed_size.
        if (reverb.tuned_size != last_tuned) {
            // The first retune can come at n = 31, the 32nd sample processed.
            EXPECT_EQ((n + 1) % 32, 0) << n;  // the start sample counts as the first
            EXPECT_EQ(reverb.tuned_size, reverb.smoothed_size);
            last_tuned = reverb.tuned_size;
            ++retunes;
            last_retune = n;
        }
        if (n == 2400) {  // one time constant
            // Going from 0.5 to 1, one time constant leaves 0.5 / e of the distance, so the size
            // is about 0.816.
            EXPECT_NEAR(reverb.smoothed_size, 1.0f - 0.5f * std::exp(-1.0f), 1e-3f);
        }
    }
    EXPECT_GT(retunes, 30);
    // 48000 samples are 20 time constants, so the smoothed size has long stopped moving by the
    // end.
    EXPECT_LT(last_retune, 48000 - 64);  // it settles and stops retuning
    EXPECT_NEAR(reverb.smoothed_size, 1.0f, 1e-4f);
    // The Hall's gains follow the tuned size: RT60 12^size.
    ReverbHall reference(sr);
    reference.tune(reverb.tuned_size, reverb.smoothed_damp, sr);
    // Exact equality holds because the reference is tuned with the same numbers. The damping did
    // not change during the run, so its smoothed value is also the tuned one.
    EXPECT_EQ(reverb.hall.coeffs[0].gain, reference.coeffs[0].gain);
}

TEST(ReverbFx, NonFiniteSettingsHoldOrFallBack) {
    ReverbFx reverb(48000.0f);
    FxSettings s = reverb_settings(reverb_type::room);
    s.reverb_size = 0.3f;
    (void)reverb.process(0.0f, 0.0f, s);
    s.reverb_size = kNaN;
    s.reverb_damp = std::numeric_limits<float>::infinity();
    // Runs past several 32-sample retune points, so the held values must also survive retuning.
    for (int n = 0; n < 100; ++n) (void)reverb.process(0.0f, 0.0f, s);
    EXPECT_FLOAT_EQ(reverb.smoothed_size, 0.3f);
    EXPECT_FLOAT_EQ(reverb.smoothed_damp, 0.5f);

    // A non-finite width acts as width 1.
    ReverbFx a(48000.0f);
    ReverbFx b(48000.0f);
    FxSettings wide = reverb_settings(reverb_type::plate);
    FxSettings bad = wide;
    bad.reverb_width = kNaN;
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int n = 0; n < 5000; ++n) {
        const float l = noise(rng);
        const float r = noise(rng);
        // Compared exactly: the same seed and settings leave the width as the only difference.
        ASSERT_EQ(a.process(l, r, wide), b.process(l, r, bad));
    }
}

TEST(ReverbFx, UpdatePartOutsideTheThreeDoesNothing) {
    ReverbFx reverb(48000.0f);
    reverb.update_part(3);
    reverb.update_part(1000);
    // Nothing has been processed yet, so the gains are still at their untuned zero. The call with
    // index 1 below shows that a valid index does change one.
    EXPECT_EQ(reverb.room.wet_gain, 0.0f);
    EXPECT_EQ(reverb.hall.wet_gain, 0.0f);
    EXPECT_EQ(reverb.plate.wet_gain, 0.0f);
    reverb.update_part(1);
    EXPECT_GT(reverb.hall.wet_gain, 0.0f);
}

TEST(ReverbFx, WidthZeroIsMonoAndLifted) {
    // Both instances get the same input, so their networks stay in step and the raw wet pair of
    // one predicts the finished output of the other.
    ReverbFx parts(48000.0f);
    ReverbFx full(48000.0f);
    FxSettings s = reverb_settings(reverb_type::hall);
    s.reverb_width = 0.0f;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int n = 0; n < 4000; ++n) {
        const float l = noise(rng);
        const float r = noise(rng);
        const auto [al, ar] = parts.process_parts(l, r, s);
        const auto [wl, wr] = full.process(l, r, s);
        // Mix 1 leaves the wet pair up to the rounding of (wet - dry) + dry.
        ASSERT_NEAR(wl, 1.2f * (al + ar) * 0.5f, 1e-6f);
        ASSERT_NEAR(wr, 1.2f * (al + ar) * 0.5f, 1e-6f);
    }
}

TEST(ReverbFx, UnknownTypeCountsAsRoom) {
    ReverbFx reverb(48000.0f);
    FxSettings s = reverb_settings(7);
    for (int n = 0; n < 100; ++n) (void)reverb.process(1.0f, 1.0f, s);
    EXPECT_EQ(reverb.active, (std::array<bool, 3>{true, false, false}));
}

TEST(ReverbFx, ResetRestartsWithoutCrossfadeAndKeepsModulationPhase) {
    ReverbFx reverb(48000.0f);
    reverb.set_predelay(0.05f);
    FxSettings s = reverb_settings(reverb_type::room);
    for (int n = 0; n < 3000; ++n) (void)reverb.process(0.5f, 0.5f, s);
    s.reverb_type = reverb_type::hall;
    // The Room has faded out by now but cannot have reached its 4800 quiet samples, so the reset
    // meets two running parts and must leave only the Hall.
    for (int n = 0; n < 3000; ++n) (void)reverb.process(0.5f, 0.5f, s);
    // A copy taken before the reset, later stepped once by hand to predict the oscillator's next
    // value.
    const ReverbLfo lfo = reverb.hall.lfos[2];
    reverb.reset();
    EXPECT_TRUE(reverb.starting);
    EXPECT_EQ(reverb.hall.lfos[2].sin, lfo.sin);
    for (std::uint64_t age = 0; age < reverb.predelay_left.size(); ++age) {
        ASSERT_EQ(reverb.predelay_left.at_age(age), 0.0f);
    }
    const auto out = reverb.process(0.0f, 0.0f, s);
    EXPECT_EQ(out.first, 0.0f);
    EXPECT_EQ(reverb.weights, (std::array<float, 3>{0.0f, 1.0f, 0.0f}));
    EXPECT_EQ(reverb.active, (std::array<bool, 3>{false, true, false}));
    // A fade of 1 means no crossfade is under way, so the restart took up the stored pre-delay
    // directly.
    EXPECT_EQ(reverb.predelay_fade, 1.0f);
    // The Hall's oscillators advanced one step from where they were.
    ReverbLfo expected = lfo;
    reverb_lfo_step(expected);
    EXPECT_EQ(reverb.hall.lfos[2].sin, expected.sin);
}

// While nothing changes the reverb takes a short road; an instance kept off it must give the
// same samples through type changes, ring-outs, pre-delay crossfades, size sweeps and a reset.
TEST(ReverbFx, SteadyShortRoadMatchesTheFullStep) {
    ReverbFx steady(48000.0f);
    ReverbFx full(48000.0f);
    FxSettings s = reverb_settings(reverb_type::room, 0.6f);
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    int steady_samples = 0;
    for (int n = 0; n < 60000; ++n) {
        // Runs through the types 0, 1, 2, 3 and 0 again, each for 12000 samples, which leaves room
        // for the fade and a ring-out.
        if (n % 12000 == 0) s.reverb_type = static_cast<std::uint8_t>((n / 12000) % 4);
        if (n == 7000 || n == 31000) {
            const float seconds = static_cast<float>(n) * 1e-6f;
            steady.set_predelay(seconds);
            full.set_predelay(seconds);
        }
        if (n == 40000) {
            steady.reset();
            full.reset();
        }
        s.reverb_size = n < 20000 ? 0.5f : 0.5f + 0.4f * std::sin(static_cast<float>(n) * 1e-4f);
        s.reverb_width = n < 50000 ? 1.0f : 0.3f;
        // Every third block of 3000 samples is silent, so tails and quiet counts are compared as
        // well as steady noise.
        const float x = (n / 3000) % 3 == 2 ? 0.0f : noise(rng);
        // Cleared before every sample, because process may set it again.
        full.steady = false;
        steady_samples += steady.steady ? 1 : 0;
        ASSERT_EQ(steady.process(x, -x, s), full.process(x, -x, s)) << n;
    }
    // Without enough samples on the short road, the comparison would only match the full step
    // against itself.
    EXPECT_GT(steady_samples, 30000);
}

// Non-finite input passes the dry side unchanged but never enters the state; loud input
// then silence decays to exact zeros.
TEST(ReverbFx, NonFiniteAndLoudInputLeaveTheStateClean) {
    for (std::uint8_t type : {reverb_type::room, reverb_type::hall, reverb_type::plate}) {
        ReverbFx reverb(44100.0f);
        reverb.set_predelay(0.02f);
        FxSettings s = reverb_settings(type, 0.5f);
        // Size 0 keeps the tail short. For the Hall, 12^0 gives an RT60 of 1 s.
        s.reverb_size = 0.0f;
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> noise(-50.0f, 50.0f);
        for (int n = 0; n < 22050; ++n) {
            // Bad values go to the left input only, at n = 7 and 9 of every thousand, between loud
            // finite samples that keep the networks busy.
            const float x = n % 1000 == 7 ? kNaN : n % 1000 == 9 ? std::numeric_limits<float>::infinity() : noise(rng);
            (void)reverb.process(x, noise(rng), s);
        }
        // At mix 1 the output is the wet signal alone, so the zeros below are about the tail.
        s.reverb_mix = 1.0f;
        bool zero = false;
        // Allows up to 20 s. Zero is compared exactly, so a residue that lingered at tiny values
        // would fail the test.
        for (int n = 0; n < 44100 * 20 && !zero; ++n) {
            const auto [l, r] = reverb.process(0.0f, 0.0f, s);
            ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
            // Tails longer than the pre-delay: a run of zero outputs means silence inside.
            zero = l == 0.0f && r == 0.0f && n > 44100 && reverb.room.combs[0].damping == 0.0f &&
                   reverb.hall.damping[0] == 0.0f && reverb.plate.tank_a.output == 0.0f &&
                   reverb.plate.tank_b.output == 0.0f;
        }
        EXPECT_TRUE(zero) << int(type);
    }
}

}  // namespace
}  // namespace dorvik::effects
