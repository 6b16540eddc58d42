/*
 * Drives the flanger sample by sample and reads its echoes, delay lines and kept controls
 * directly. A call reads each line before writing the input plus the fed-back echo into it, so an
 * echo comes one sample later than the delay says. With the depth at 0 the sweep stands still, and
 * the echo times are whole numbers that can be checked exactly. Lines, sweep and damping state
 * persist between calls until a reset.
 */
#include "dorvik/src/effects/flanger.h"
#include "dorvik/tests/effects/setting_changes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace dorvik::effects {
namespace {

FxSettings still_flanger() {
    FxSettings s;
    s.flanger_mix = 1.0f;
    s.flanger_depth = 0.0f;
    s.flanger_delay = 1.0f;  // 48 samples at 48 kHz
    s.flanger_feedback = 0.5f;
    return s;
}

TEST(FlangerFx, EchoesReturnEveryDelayPlusOneSample) {
    FlangerFx flanger(48000.0f);
    const FxSettings s = still_flanger();
    std::vector<float> out;
    for (int n = 0; n < 200; ++n) out.push_back(flanger.process(s, 48000.0f, n == 0 ? 1.0f : 0.0f, 0.0f).first);
    // 48 samples of delay plus one make 49 per trip, so the echoes fall at 49, 98 and 147, each
    // half the one before at feedback 0.5.
    EXPECT_EQ(out[49], 1.0f);
    EXPECT_EQ(out[98], 0.5f);
    EXPECT_EQ(out[147], 0.25f);
    EXPECT_EQ(out[48], 0.0f);
    EXPECT_EQ(out[50], 0.0f);
}

TEST(FlangerFx, ADelayChangeTakesEffectOnItsSample) {
    FlangerFx flanger(48000.0f);
    FxSettings s = still_flanger();
    s.flanger_feedback = 0.0f;
    for (int n = 0; n < 500; ++n) (void)flanger.process(s, 48000.0f, 0.0f, 0.0f);
    s.flanger_delay = 2.0f;  // 96 samples
    std::vector<float> out;
    for (int n = 0; n < 200; ++n) out.push_back(flanger.process(s, 48000.0f, n == 0 ? 1.0f : 0.0f, 0.0f).first);
    // A delay gliding from 48 to 96 samples would bring the echo out before 97; taken at once, the
    // new delay puts it at 96 + 1.
    EXPECT_EQ(out[97], 1.0f);
    EXPECT_EQ(out[49], 0.0f);
}

// What the flanger keeps from its settings while their bits stay must be renewed on the sample
// that changes any setting it came from, the rate argument included.
TEST(FlangerFx, KeptControlsAreThoseOfTheCurrentSettings) {
    using testing::bits;
    FlangerFx flanger(48000.0f);
    FxSettings s;
    s.flanger_mix = 0.5f;
    float rate = 48000.0f;
    const auto kept_follows = [&] {
        // Running several samples means the kept values are compared after being reused, not just
        // after being renewed.
        for (int n = 0; n < 3; ++n) (void)flanger.process(s, rate, 0.1f, -0.1f);
        const FlangerControls want = flanger_controls(s, rate);
        const FlangerControls& kept = flanger.controls;
        // Plain equality would fail on a NaN that both sides share and would let -0.0 pass for
        // 0.0, and the walk below sets both values.
        EXPECT_EQ(bits(kept.increment), bits(want.increment));
        EXPECT_EQ(kept.advance, want.advance);
        EXPECT_EQ(bits(kept.depth_s), bits(want.depth_s));
        EXPECT_EQ(bits(kept.delay_s), bits(want.delay_s));
        EXPECT_EQ(bits(kept.phase_offset), bits(want.phase_offset));
    };
    // The entry with a null member pointer changes the rate argument instead of a setting.
    testing::walk_setting_changes({{&FxSettings::flanger_rate, 3.0f},
                                   {&FxSettings::flanger_depth, 5.0f},
                                   {&FxSettings::flanger_delay, 9.0f},
                                   {&FxSettings::flanger_phase, 45.0f},
                                   {&FxSettings::flanger_feedback, 0.9f},
                                   {&FxSettings::flanger_delay, -0.0f},
                                   {&FxSettings::flanger_rate, NAN},
                                   {nullptr, 44100.0f},
                                   {&FxSettings::flanger_phase, 0.0f}},
                                  s, rate, kept_follows);
}

TEST(FlangerFx, DampingActsOnlyInsideTheLoop) {
    FlangerFx damped(48000.0f), open(48000.0f), open_high(48000.0f);
    const FxSettings s = still_flanger();
    FxSettings d = s;
    d.flanger_damp = 2000.0f;
    FxSettings h = s;
    h.flanger_damp = 25000.0f;  // at or above 20 kHz the damping is off
    std::vector<float> a, b;
    for (int n = 0; n < 200; ++n) {
        const float x = n == 0 ? 1.0f : 0.0f;
        a.push_back(damped.process(d, 48000.0f, x, 0.0f).first);
        b.push_back(open.process(s, 48000.0f, x, 0.0f).first);
        ASSERT_EQ(open_high.process(h, 48000.0f, x, 0.0f).first, b.back());
    }
    EXPECT_EQ(a[49], b[49]);  // the first echo is the undamped read
    EXPECT_LT(a[98], b[98]);  // the fed-back one went through the damping
    EXPECT_GT(a[99], 0.0f);   // and was smeared
    // With the damping off its state is left alone, so it still holds the zero it started with.
    EXPECT_EQ(open.damp_state[0], 0.0f);
}

TEST(FlangerFx, WritesStayWithinPlusMinus32) {
    FlangerFx flanger(44100.0f);
    FxSettings s;
    s.flanger_mix = 1.0f;
    // Unbounded, the signal would grow a millionfold on each trip round the loop, so only the
    // limit on what is written keeps the lines finite.
    s.flanger_feedback = 1e6f;
    for (int n = 0; n < 5000; ++n) {
        (void)flanger.process(s, 44100.0f, n % 2 ? 10.0f : -10.0f, 3.0f);
        // Age 0 is the sample that this call has just written.
        ASSERT_LE(std::fabs(flanger.lines[0].at_age(0)), 32.0f);
        ASSERT_LE(std::fabs(flanger.lines[1].at_age(0)), 32.0f);
    }
    (void)flanger.process(s, 44100.0f, std::nanf(""), 1e-40f);
    // The NaN was stored as 0, so the feedback can't carry it round the loop.
    EXPECT_EQ(flanger.lines[0].at_age(0), 0.0f);
}

TEST(FlangerFx, PhaseOffsetsTheRightSweep) {
    FxSettings s;
    s.flanger_mix = 1.0f;
    s.flanger_feedback = 0.0f;
    s.flanger_phase = 0.0f;
    FlangerFx same(44100.0f), opposite(44100.0f);
    FxSettings o = s;
    o.flanger_phase = 180.0f;
    float diff_same = 0.0f, diff_opposite = 0.0f;
    for (int n = 0; n < 4000; ++n) {
        const float x = std::sin(0.31f * static_cast<float>(n));
        // Both channels get the same input, so they can differ only through the offset of the
        // right sweep: not at all at 0 degrees, clearly at 180.
        const auto a = same.process(s, 44100.0f, x, x);
        const auto b = opposite.process(o, 44100.0f, x, x);
        diff_same = std::fmax(diff_same, std::fabs(a.first - a.second));
        diff_opposite = std::fmax(diff_opposite, std::fabs(b.first - b.second));
    }
    EXPECT_EQ(diff_same, 0.0f);
    EXPECT_GT(diff_opposite, 0.1f);
}

TEST(FlangerFx, ResetEmptiesTheLinesAndRewindsTheSweep) {
    FlangerFx flanger(44100.0f);
    FxSettings s = still_flanger();
    s.flanger_damp = 3000.0f;
    for (int n = 0; n < 300; ++n) (void)flanger.process(s, 44100.0f, 0.7f, 0.7f);
    const float coeff = flanger.damp_coeff;
    flanger.reset();
    EXPECT_EQ(flanger.lfo_phase, 0.0);
    EXPECT_EQ(flanger.lines[0].write_pos, 0u);
    EXPECT_EQ(flanger.lines[1].read_cubic(10.0f), 0.0f);
    EXPECT_EQ(flanger.damp_state[0], 0.0f);
    EXPECT_EQ(flanger.damp_cutoff_cache, 20000.0f);
    // The reset puts the cached cutoff back to 20000 but leaves the coefficient as it was, so the
    // two need not belong together until the damping is next set up.
    EXPECT_EQ(flanger.damp_coeff, coeff);
}

}  // namespace
}  // namespace dorvik::effects
