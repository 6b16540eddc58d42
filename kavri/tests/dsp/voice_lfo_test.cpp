#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kavri/src/dsp/voice_lfo.h"
#include "kavri/src/dsp/note_start.h"
#include "kavri/src/dsp/velocity_gain.h"
#include "kavri/src/dsp/voice.h"

namespace kavri::dsp {
namespace {

using dorvik::params::LfoShape;

constexpr std::uint64_t cycles(double c) { return static_cast<std::uint64_t>(c * 0x1p64); }

TEST(LfoRate, TempoSyncReplacesTheFreeRateOnlyWhenTheGroupSyncs) {
    const float sr = 48000.0f;
    // Division 5 is a quarter note: 2 Hz at 120 bpm; division 1 is four bars: 0.125 Hz.
    EXPECT_EQ(lfo_rate(0.3f, 0, 5, 120.0f, true, 0, false, sr).increment, cycles(2.0 / 48000.0));
    EXPECT_EQ(lfo_rate(0.3f, 0, 1, 120.0f, true, 0, false, sr).increment, cycles(0.125 / 48000.0));
    EXPECT_EQ(lfo_rate(0.3f, 0, 5, 120.0f, false, 0, false, sr).increment, cycles(static_cast<double>(0.3f) / 48000.0));
    EXPECT_EQ(lfo_rate(0.3f, 0, 0, 120.0f, true, 0, false, sr).increment, cycles(static_cast<double>(0.3f) / 48000.0));
    // A division outside 1 ... 12 is Off, a non-finite tempo counts as 120 bpm.
    EXPECT_EQ(lfo_rate(0.3f, 0, 13, 120.0f, true, 0, false, sr).increment, cycles(static_cast<double>(0.3f) / 48000.0));
    EXPECT_EQ(lfo_rate(0.3f, 0, 5, NAN, true, 0, false, sr).increment, cycles(2.0 / 48000.0));

    // Unrepresentable increments saturate; a shape index past the last is Sine; the delay counts
    // only while enabled.
    EXPECT_EQ(lfo_rate(NAN, 0, 0, 120, false, 0, false, sr).increment, 0U);
    EXPECT_EQ(lfo_rate(-3.0f, 0, 0, 120, false, 0, false, sr).increment, 0U);
    EXPECT_EQ(lfo_rate(1e30f, 0, 0, 120, false, 0, false, sr).increment, UINT64_MAX);
    EXPECT_EQ(lfo_rate(1, 9, 0, 120, false, 0, false, sr).shape, LfoShape::Sine);
    EXPECT_EQ(lfo_rate(1, 0, 0, 120, false, 2.0f, false, sr).delay, 0.0f);
    EXPECT_EQ(lfo_rate(1, 0, 0, 120, false, 2.0f, true, sr).delay, 2.0f);
}

TEST(LfoStep, ShapesAtAQuarterCycle) {
    struct Case {
        LfoShape shape;
        float value;
    };
    for (const Case c : {Case{LfoShape::Sine, 1.0f}, Case{LfoShape::Triangle, 0.0f}, Case{LfoShape::Saw, -0.5f},
                         Case{LfoShape::ReverseSaw, 0.5f}, Case{LfoShape::Square, 1.0f}}) {
        LfoState lfo;
        const LfoRate rate{cycles(0.25), c.shape, 0.0f};
        EXPECT_NEAR(lfo_step(lfo, 0.0f, rate, 0.0f), c.value, 1e-6) << static_cast<int>(c.shape);
    }
    // The offset shifts the phase: a half-cycle offset makes the quarter-cycle saw read +0.5.
    LfoState lfo;
    EXPECT_NEAR(lfo_step(lfo, 0.5f, {cycles(0.25), LfoShape::Saw, 0.0f}, 0.0f), 0.5f, 1e-6);
}

struct HoldTrace {
    std::vector<int> changes;  // sample indices at which the held value changed
    std::vector<float> values;
};

HoldTrace trace_sample_and_hold(std::uint64_t serial, float sr, int samples) {
    Voice v;
    v.start(NoteStart{std::nullopt, serial, 0.8f, 1.0f, 60});
    const LfoRate rate = lfo_rate(1.0f, 5, 0, 120.0f, false, 0.0f, false, sr);
    HoldTrace t;
    float last = v.lfo1.held;
    t.values.push_back(last);
    for (int i = 0; i < samples; ++i) {
        const float out = lfo_step(v.lfo1, v.lfo1_offset, rate, 0.0f);
        if (out != last) {
            t.changes.push_back(i);
            t.values.push_back(out);
            last = out;
        }
    }
    return t;
}

TEST(LfoStep, SampleAndHoldIsAFunctionOfTheSerialAndChangesOncePerCycle) {
    const float sr = 1000.0f;
    const HoldTrace a = trace_sample_and_hold(1, sr, 3000);
    const HoldTrace again = trace_sample_and_hold(1, sr, 3000);
    const HoldTrace b = trace_sample_and_hold(2, sr, 3000);
    EXPECT_EQ(a.changes, again.changes);
    EXPECT_EQ(a.values, again.values);

    Voice v;
    v.start(NoteStart{std::nullopt, 1, 0.8f, 1.0f, 60});
    ASSERT_EQ(a.changes.size(), 3U);
    // First change (1 − offset) s after the start, then once per second.
    EXPECT_NEAR(a.changes[0], (1.0f - v.lfo1_offset) * sr, 1.5);
    EXPECT_NEAR(a.changes[1] - a.changes[0], sr, 1);
    EXPECT_NEAR(a.changes[2] - a.changes[1], sr, 1);
    EXPECT_NE(a.changes[0], b.changes[0]);
    EXPECT_NE(a.values[0], b.values[0]);
    for (float x : a.values) {
        EXPECT_GE(x, -1.0f);
        EXPECT_LT(x, 1.0f);
    }
}

TEST(LfoStep, DelaySilencesThenFadesInOverHalfTheDelay) {
    const LfoRate rate{0, LfoShape::Square, 2.0f};  // a square frozen at +1 shows the fade alone
    LfoState lfo;
    struct Point {
        float elapsed, level;
    };
    for (const Point p : {Point{0.0f, 0.0f}, Point{1.99f, 0.0f}, Point{2.0f, 0.0f}, Point{2.5f, 0.5f},
                          Point{3.0f, 1.0f}, Point{10.0f, 1.0f}}) {
        EXPECT_NEAR(lfo_step(lfo, 0.0f, rate, p.elapsed), p.level, 1e-5) << p.elapsed;
    }
}

// An LFO nobody reads for a while goes on exactly as a read one: when it is read again its
// phase, and a sample-and-hold's drawn value, are where they would have been.
TEST(LfoStep, AnUnreadLfoGoesOnAsIfRead) {
    for (const LfoShape shape : {LfoShape::Sine, LfoShape::Triangle, LfoShape::Square, LfoShape::SampleAndHold}) {
        LfoRate rate;
        rate.increment = cycles(37.0 / 48000.0);
        rate.shape = shape;
        rate.delay = 0.01f;
        const std::uint64_t offset = lfo_offset_bits(0.3f);
        LfoState read = lfo_seed(42, lfo1_salt);
        LfoState unread = read;
        for (int n = 0; n < 20000; ++n) {
            const float elapsed = static_cast<float>(n) / 48000.0f;
            const float want = lfo_step_bits(read, offset, rate, elapsed);
            if ((n / 1500) % 2 == 0) {
                lfo_advance_bits(unread, offset, rate);
            } else {
                ASSERT_EQ(lfo_step_bits(unread, offset, rate, elapsed), want) << static_cast<int>(shape) << " " << n;
            }
        }
        EXPECT_EQ(unread.phase, read.phase);
        EXPECT_EQ(unread.rng, read.rng);
    }
}

TEST(VelocityGain, CurveAndSensitivity) {
    struct Case {
        float sens, curve, velocity, gain;
    };
    for (const Case c :
         {Case{1, 0, 0.5f, 0.5f}, Case{1, -1, 0.5f, 0.78265f}, Case{1, 1, 0.5f, 0.14077f}, Case{0, 1, 0.1f, 1.0f},
          Case{0.5f, 0, 0.0f, 0.5f}, Case{1, 0, 1.5f, 1.0f}, Case{1, 0, -1.0f, 0.0f}, Case{1, 0, NAN, 0.0f}}) {
        EXPECT_NEAR(velocity_gain(c.sens, c.curve, c.velocity), c.gain, 1e-4)
            << c.sens << " " << c.curve << " " << c.velocity;
    }
}

}  // namespace
}  // namespace kavri::dsp
