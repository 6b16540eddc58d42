/*
 * Checks the stereo chorus by feeding it known signals one sample at a time and comparing output
 * and internal state with values worked out by hand. The free functions for gains, controls and
 * filter response are tested on their own, while the effect is tested through process(), which
 * gets the settings and sample rate on each call. State carries over from call to call, so sample
 * counts matter: several tests run silence first to get past the fade after a reset. Most expected
 * times are whole samples, which allows exact comparison.
 */
#include "dorvik/src/effects/chorus.h"
#include "dorvik/tests/effects/setting_changes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dorvik::effects {
namespace {

// With full mix, one voice, no sweep, no drift and the tone at 20000, the output is just the
// delayed input, so tests can expect exact samples.
FxSettings plain_chorus() {
    FxSettings s;
    s.chorus_mix = 1.0f;
    s.chorus_voices = 1;
    s.chorus_depth = 0.0f;
    s.chorus_drift = 0.0f;
    s.chorus_tone = 20000.0f;
    return s;
}

TEST(ChorusVoiceGains, Examples) {
    // Spread 0 puts both voices in the middle: cos 45° = sin 45° = 0.7071 per side, so the squares
    // add up to 2 * (0.5 + 0.5) = 2.
    const ChorusGains centre = chorus_voice_gains(2, 0.0f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(centre[i].left, 0.70710677f);
        EXPECT_FLOAT_EQ(centre[i].right, 0.70710677f);
    }
    const ChorusGains wide = chorus_voice_gains(2, 1.0f);
    EXPECT_FLOAT_EQ(wide[0].left, 1.0f);
    EXPECT_FLOAT_EQ(wide[0].right, 0.0f);
    // The cosine of a rounded 90° leaves a tiny residue, which a comparison in units of the last
    // place would reject next to zero.
    EXPECT_NEAR(wide[1].left, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(wide[1].right, 1.0f);
    // Entries past the voice count hold zero gain, so summing the whole array is harmless.
    EXPECT_EQ(wide[2].left, 0.0f);

    const ChorusGains four = chorus_voice_gains(4, 1.0f);
    // The level is sqrt(2 / voices): four voices get 0.7071 each, and 4 * 0.5 = 2.
    const float g = 0.70710677f;
    for (int k = 0; k < 4; ++k) {
        const double theta = k * M_PI / 6.0;  // 0, 30, 60, 90 degrees
        EXPECT_NEAR(four[k].left, g * std::cos(theta), 1e-6);
        EXPECT_NEAR(four[k].right, g * std::sin(theta), 1e-6);
    }
    // A single voice stays in the middle whatever the spread: sqrt(2) * 0.7071 rounds to just
    // under 1.
    const ChorusGains one = chorus_voice_gains(1, 0.3f);
    EXPECT_FLOAT_EQ(one[0].left, 0.99999994f);
    EXPECT_EQ(one[1].left, 0.0f);
    for (const VoiceGain& v : chorus_voice_gains(0, 0.5f)) {
        EXPECT_EQ(v.left, 0.0f);
        EXPECT_EQ(v.right, 0.0f);
    }
    // Equal power: the squared gains add up to 2 for any count and spread.
    for (std::uint8_t n = 1; n <= 4; ++n) {
        for (float spread : {0.0f, 0.25f, 0.8f, 1.0f}) {
            float sum = 0.0f;
            for (const VoiceGain& v : chorus_voice_gains(n, spread)) sum += v.left * v.left + v.right * v.right;
            EXPECT_NEAR(sum, 2.0f, 1e-5f);
        }
    }
}

TEST(ChorusFx, OneStillVoiceIsAPureDelayFadedInAfterReset) {
    ChorusFx chorus(44100.0f);
    FxSettings s = plain_chorus();
    s.chorus_delay = 10.0f;  // 441 samples
    const float step = chorus.step_10ms;
    std::vector<float> out;
    // A constant input of 1 makes the output trace the fade itself, one step per sample.
    for (int n = 0; n < 2000; ++n) out.push_back(chorus.process(s, 44100.0f, 1.0f, 1.0f).first);
    for (int n = 0; n < 441; ++n) ASSERT_EQ(out[n], 0.0f) << n;
    // The mix blend (1 + (wet - 1) * 1) rounds at the scale of the input.
    EXPECT_NEAR(out[441], step, 1e-7f);
    // The ramp begins with the first echo at 441, so 200 samples later it has taken 201 steps; the
    // 441st step, at 441 + 440, completes it.
    EXPECT_NEAR(out[441 + 200], 201.0f * step, 1e-6f);
    EXPECT_FLOAT_EQ(out[441 + 440], 1.0f);
    EXPECT_EQ(out[1999], 1.0f);

    // An impulse after the fade comes back exactly 441 samples later.
    chorus.reset();
    // 600 silent samples outlast the 441-step fade, so the impulse is not scaled by it.
    for (int n = 0; n < 600; ++n) (void)chorus.process(s, 44100.0f, 0.0f, 0.0f);
    (void)chorus.process(s, 44100.0f, 1.0f, 0.5f);
    for (int n = 1; n < 441; ++n) ASSERT_EQ(chorus.process(s, 44100.0f, 0.0f, 0.0f).first, 0.0f);
    const auto echo = chorus.process(s, 44100.0f, 0.0f, 0.0f);
    // The inputs differ per side, so an exact match also shows that a single voice does not mix
    // left and right.
    EXPECT_EQ(echo.first, 1.0f);
    EXPECT_EQ(echo.second, 0.5f);
}

TEST(ChorusFx, DepthNeverExceedsTheDelayLessOneSample) {
    // A rate of a quarter of the sample rate puts the sweep at its peak every fourth sample,
    // where the read sits at delay + depth: 220.5 + 219.5 = 440 samples for 5 ms and 15 ms.
    ChorusFx chorus(44100.0f);
    FxSettings s = plain_chorus();
    s.chorus_delay = 5.0f;
    s.chorus_depth = 15.0f;
    // The phase moves on by 0.25 before the read, so sample n reads at (n + 1) / 4: for n = 1040
    // that is 260.25, a phase of 0.25.
    s.chorus_rate = 11025.0f;
    std::vector<float> out;
    for (int n = 0; n < 1200; ++n) out.push_back(chorus.process(s, 44100.0f, n == 600 ? 1.0f : 0.0f, 0.0f).first);
    // Sample 1040 is a peak sample (its phase is 0.25): the impulse written at 600 is 440 old.
    EXPECT_NEAR(out[1040], 1.0f, 1e-3f);
}

TEST(ChorusFx, VoiceCountIsClampedAndChangesCrossfadeOneAtATime) {
    ChorusFx chorus(44100.0f);
    FxSettings s;
    s.chorus_mix = 1.0f;
    s.chorus_voices = 0;
    (void)chorus.process(s, 44100.0f, 0.1f, 0.1f);
    EXPECT_EQ(chorus.active_voices, 1);
    // Without the reset the new count would be reached through a crossfade instead of on the first
    // sample.
    chorus.reset();
    s.chorus_voices = 7;
    (void)chorus.process(s, 44100.0f, 0.1f, 0.1f);
    EXPECT_EQ(chorus.active_voices, 4);
    EXPECT_EQ(chorus.voice_fade, 1.0f);  // the first sample takes the count at once

    chorus.reset();
    s.chorus_voices = 2;
    (void)chorus.process(s, 44100.0f, 0.1f, 0.1f);
    s.chorus_voices = 4;
    int n = 0;
    for (; n < 220; ++n) (void)chorus.process(s, 44100.0f, 0.1f, 0.1f);  // 5 ms
    // The request for 3 voices arrives about halfway through the 441-step fade from 2 to 4. It has
    // to wait until that fade is done, since only one pair of counts can be blended at a time.
    s.chorus_voices = 3;
    for (; chorus.active_voices == 4; ++n) {
        // Ends the test if the count never leaves 4, which would otherwise loop forever.
        ASSERT_LT(n, 1000);
        (void)chorus.process(s, 44100.0f, 0.1f, 0.1f);
    }
    EXPECT_EQ(n, 442);  // 441 steps of 2 -> 4, then 4 -> 3 starts on the next sample
    // The second fade starts from 4, the count that was reached, and not from the original 2.
    EXPECT_EQ(chorus.old_voices, 4);
    EXPECT_EQ(chorus.active_voices, 3);
    EXPECT_LT(chorus.voice_fade, 1.0f);
}

TEST(ChorusFx, DriftDrawsItsFirstTargetAfterHalfASecondAndPausesWhenOff) {
    ChorusFx chorus(44100.0f);
    EXPECT_EQ(chorus.drift_interval, 22050u);
    FxSettings s;
    s.chorus_mix = 1.0f;
    s.chorus_drift = 0.5f;
    // One sample short of the interval: the counter has moved but no target has been drawn yet.
    for (int n = 0; n < 22049; ++n) (void)chorus.process(s, 44100.0f, 0.0f, 0.0f);
    EXPECT_EQ(chorus.drift[0].target, 0.0f);
    EXPECT_EQ(chorus.drift[0].counter, 22049u);
    (void)chorus.process(s, 44100.0f, 0.0f, 0.0f);
    // One xorshift step worked out here by hand; the walk must advance its seed in exactly this
    // way.
    std::uint32_t x = chorus_seed_left;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    EXPECT_EQ(chorus.drift[0].seed, x);
    // Reading the 32 bits as signed and dividing by 2^31 maps the draw to the range from -1 to
    // just under 1.
    EXPECT_EQ(chorus.drift[0].target, static_cast<float>(static_cast<std::int32_t>(x)) / 2147483648.0f);
    EXPECT_NE(chorus.drift[1].target, 0.0f);
    EXPECT_EQ(chorus.drift[0].counter, 0u);

    s.chorus_drift = 0.0f;
    const DriftWalk before = chorus.drift[0];
    for (int n = 0; n < 100; ++n) (void)chorus.process(s, 44100.0f, 0.0f, 0.0f);
    // With drift at zero the walk is frozen, not restarted: neither the counter nor the smoothing
    // moves, and turning drift on again carries on from the kept count.
    EXPECT_EQ(chorus.drift[0].counter, before.counter);
    EXPECT_EQ(chorus.drift[0].smooth2, before.smooth2);
    s.chorus_drift = 0.5f;
    (void)chorus.process(s, 44100.0f, 0.0f, 0.0f);
    EXPECT_EQ(chorus.drift[0].counter, before.counter + 1);

    chorus.reset();
    // Reset restores both seeds, so the same input after a reset meets the same drift.
    EXPECT_EQ(chorus.drift[0].seed, chorus_seed_left);
    EXPECT_EQ(chorus.drift[1].seed, chorus_seed_right);
    EXPECT_EQ(chorus.drift[1].smooth1, 0.0f);
}

TEST(ChorusFx, ToneSwitchesInWithoutAStep) {
    FxSettings s;
    s.chorus_mix = 1.0f;
    ChorusFx chorus(48000.0f);
    for (int n = 0; n < 3000; ++n) (void)chorus.process(s, 48000.0f, std::sin(0.05f * static_cast<float>(n)), 0.3f);
    // Copying the running effect gives two instances with identical state, so any difference on
    // the next sample comes from the tone setting alone.
    ChorusFx bypassed = chorus;
    FxSettings toned = s;
    // Just below 20000 is enough to switch the filter in.
    toned.chorus_tone = 19999.0f;
    const float x = std::sin(0.05f * 3000.0f);
    // The filter starts at the current wet value, so its first output is that value.
    EXPECT_EQ(chorus.process(toned, 48000.0f, x, 0.3f), bypassed.process(s, 48000.0f, x, 0.3f));
    EXPECT_TRUE(chorus.tone_primed);
    EXPECT_FALSE(bypassed.tone_primed);
    (void)chorus.process(s, 48000.0f, x, 0.3f);
    // Going back to the open tone drops the primed state, so the next switch starts again from the
    // wet value of that moment.
    EXPECT_FALSE(chorus.tone_primed);
}

TEST(ChorusFx, NonFiniteInputIsWrittenAsSilence) {
    ChorusFx chorus(44100.0f);
    FxSettings s;
    s.chorus_mix = 0.5f;
    (void)chorus.process(s, 44100.0f, std::nanf(""), INFINITY);
    EXPECT_EQ(chorus.lines[0].at_age(0), 0.0f);
    EXPECT_EQ(chorus.lines[1].at_age(0), 0.0f);
    // Keeps running on ordinary input, so that a NaN or infinity held in the state would have time
    // to reach the output.
    for (int n = 0; n < 2000; ++n) {
        const auto [l, r] = chorus.process(s, 44100.0f, 0.2f, 0.2f);
        ASSERT_TRUE(std::isfinite(l) && std::isfinite(r));
    }
}

TEST(ChorusFx, ADelayChangeTakesEffectOnItsSample) {
    ChorusFx chorus(48000.0f);
    FxSettings s = plain_chorus();
    s.chorus_delay = 10.0f;
    for (int n = 0; n < 1000; ++n) (void)chorus.process(s, 48000.0f, 0.0f, 0.0f);
    // The new delay and the impulse arrive on the same sample. The echo after 240 samples, not
    // 480, shows that the delay jumps at once without a glide.
    s.chorus_delay = 5.0f;  // 240 samples
    (void)chorus.process(s, 48000.0f, 1.0f, 1.0f);
    for (int n = 1; n < 240; ++n) ASSERT_EQ(chorus.process(s, 48000.0f, 0.0f, 0.0f).first, 0.0f) << n;
    EXPECT_EQ(chorus.process(s, 48000.0f, 0.0f, 0.0f), std::pair(1.0f, 1.0f));
}

// What the chorus keeps from its settings while their bits stay must be renewed on the sample
// that changes any setting it came from, the rate argument included.
TEST(ChorusFx, KeptControlsAreThoseOfTheCurrentSettings) {
    using testing::bits;
    ChorusFx chorus(48000.0f);
    FxSettings s;
    s.chorus_mix = 0.5f;
    float rate = 48000.0f;
    // Runs a few samples after each change and compares the kept controls with freshly computed
    // ones. Floats are compared by bits because NaN never equals itself and 0.0 == -0.0 would hide
    // a difference.
    const auto kept_follows = [&] {
        for (int n = 0; n < 3; ++n) (void)chorus.process(s, rate, 0.1f, -0.1f);
        const ChorusControls want = chorus_controls(s, rate);
        const ChorusControls& kept = chorus.controls;
        EXPECT_EQ(bits(kept.increment), bits(want.increment));
        EXPECT_EQ(kept.advance, want.advance);
        EXPECT_EQ(kept.drift_on, want.drift_on);
        EXPECT_EQ(bits(kept.delay_s), bits(want.delay_s));
        EXPECT_EQ(bits(kept.max_depth), bits(want.max_depth));
        EXPECT_EQ(bits(kept.depth_s), bits(want.depth_s));
        EXPECT_EQ(bits(kept.phase_step), bits(want.phase_step));
        EXPECT_EQ(bits(kept.drift_amount), bits(want.drift_amount));
        EXPECT_EQ(bits(kept.drift_room), bits(want.drift_room));
    };
    // The steps include values that a comparison with == would handle wrongly, such as NaN and a
    // delay of -0.0 that later becomes 0.0. The entry without a member changes the rate argument
    // instead of a setting.
    testing::walk_setting_changes({{&FxSettings::chorus_rate, 3.0f},
                                   {&FxSettings::chorus_depth, 9.0f},
                                   {&FxSettings::chorus_delay, 20.0f},
                                   {&FxSettings::chorus_phase, 45.0f},
                                   {&FxSettings::chorus_drift, 0.4f},
                                   {&FxSettings::chorus_depth, 30.0f},
                                   {&FxSettings::chorus_drift, 0.0f},
                                   {&FxSettings::chorus_delay, -0.0f},
                                   {&FxSettings::chorus_rate, NAN},
                                   {&FxSettings::chorus_mix, 0.7f},
                                   {nullptr, 44100.0f},
                                   {&FxSettings::chorus_delay, 0.0f}},
                                  s, rate, kept_follows);
}

TEST(LowpassResponse, UnityAtDcAndFallingAboveTheCutoff) {
    // 30000 Hz lies above half the sample rate, yet the response at 0 Hz must still be 1.
    for (float c : {10.0f, 500.0f, 5000.0f, 30000.0f}) EXPECT_FLOAT_EQ(lowpass_response(c, 0.0f, 48000.0f), 1.0f);
    EXPECT_LT(lowpass_response(1000.0f, 10000.0f, 48000.0f), 0.2f);
    // A one-pole filter is down to about 0.7071 at its cutoff; the tolerance leaves room for the
    // digital version's deviation.
    EXPECT_NEAR(lowpass_response(1000.0f, 1000.0f, 48000.0f), 0.7071f, 0.02f);
}

}  // namespace
}  // namespace dorvik::effects
