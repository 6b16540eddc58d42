/*
 * Compares Smoother output sample by sample with an independently computed ramp, mostly by exact
 * float equality. A smoother is given its start value and sample rate first, then set_target
 * starts a ramp. From there next() yields one sample per call and takes one off steps_left() until
 * it reaches zero. The remaining tests cover what interrupts or bypasses a ramp: a new target part
 * way, a snap, a style or length with no steps, and input that must be ignored.
 */
#include "framework/src/params/smoother.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace framework::params {
namespace {

// The value passed in is both the starting point and the resting output, so next() returns it
// unchanged until a target is set.
Smoother prepared(SmoothingStyle style, float sample_rate, float value) {
    Smoother s(style, value);
    s.set_sample_rate(sample_rate);
    return s;
}

// Steps the reference rule in the same arithmetic: equal f32 steps, or equal ratios whose root
// is taken in double precision.
std::vector<float> reference_ramp(SmoothingStyle style, float from, float to, int count, int take) {
    std::vector<float> out;
    float current = from;
    // Both step sizes are worked out whatever the style, so count must not be zero. For a
    // logarithmic ramp from and to must be non-zero and share a sign, or the ratio is not a usable
    // number.
    const float linear_step = (to - from) / static_cast<float>(count);
    const auto ratio_step =
        static_cast<float>(std::pow(static_cast<double>(to) / static_cast<double>(from), 1.0 / count));
    int left = count;
    for (int i = 0; i < take; ++i) {
        // The last step assigns the target instead of stepping to it, because hundreds of rounded
        // additions or multiplications would rarely land on it exactly.
        if (left == 1) {
            current = to;
            left = 0;
        } else if (left > 1) {
            current = style.kind == SmoothingStyle::Kind::Logarithmic ? current * ratio_step : current + linear_step;
            --left;
        } else {
            current = to;
        }
        out.push_back(current);
    }
    return out;
}

// The steps are the style's milliseconds times the rate: 20 ms at 44100 Hz is 0.020 * 44100 = 882,
// and 50 ms at 48000 Hz is 2400.
struct RampCase {
    SmoothingStyle style;
    float sample_rate;
    int steps;
    float from;
    float to;
};

TEST(Smoother, RampsOverTheStepCountOfItsStyleAndRate) {
    const RampCase cases[] = {
        {SmoothingStyle::linear(20.0f), 44100.0f, 882, 0.0f, 1.0f},
        {SmoothingStyle::linear(20.0f), 48000.0f, 960, 3.0f, 20.0f},
        {SmoothingStyle::logarithmic(50.0f), 44100.0f, 2205, 1.0f, 0.001f},
        {SmoothingStyle::logarithmic(50.0f), 48000.0f, 2400, 0.001f, 3.981072f},
        {SmoothingStyle::linear(200.0f), 48000.0f, 9600, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sample_rate << " Hz, " << c.steps << " steps");
        EXPECT_EQ(c.style.step_count(c.sample_rate), c.steps);
        Smoother s = prepared(c.style, c.sample_rate, c.from);
        s.set_target(c.to);
        // Three samples beyond the ramp show that the output then holds the target.
        const std::vector<float> expected = reference_ramp(c.style, c.from, c.to, c.steps, c.steps + 3);
        for (int i = 0; i < c.steps + 3; ++i) {
            ASSERT_EQ(s.next(), expected[static_cast<std::size_t>(i)]) << "sample " << i;
            // After the call for sample i, i + 1 steps are used up: with 882 steps, sample 0
            // leaves 881 and sample 881 leaves 0. The max covers the three extra samples.
            ASSERT_EQ(s.steps_left(), std::max(0, c.steps - 1 - i)) << "sample " << i;
        }
        // Not there one sample early, exactly there at the last step.
        EXPECT_NE(expected[static_cast<std::size_t>(c.steps - 2)], c.to);
        EXPECT_EQ(expected[static_cast<std::size_t>(c.steps - 1)], c.to);
    }
}

TEST(Smoother, FirstStepsHaveTheExpectedValues) {
    Smoother lin = prepared(SmoothingStyle::linear(20.0f), 44100.0f, 0.0f);
    // A distance of 882 over 882 steps makes each step exactly 1.0, so no rounding blurs the
    // comparison.
    lin.set_target(882.0f);
    EXPECT_EQ(lin.next(), 1.0f);
    EXPECT_EQ(lin.next(), 2.0f);

    // Gain from 1 to 0.001 over 50 ms at 48 kHz: each step multiplies by 0.001^(1/2400).
    Smoother log = prepared(SmoothingStyle::logarithmic(50.0f), 48000.0f, 1.0f);
    log.set_target(0.001f);
    const float ratio = static_cast<float>(std::pow(static_cast<double>(0.001f), 1.0 / 2400.0));
    EXPECT_NEAR(ratio, 0.99712594f, 1e-7f);
    EXPECT_EQ(log.next(), ratio);
    // Starting from 1 makes the first sample the ratio itself and the second its float square,
    // which shows that the rounded float ratio is what gets multiplied.
    EXPECT_EQ(log.next(), ratio * ratio);
}

TEST(Smoother, NewTargetMidRampStartsAFreshFullRampFromWhereItIs) {
    for (const auto& style : {SmoothingStyle::linear(20.0f), SmoothingStyle::logarithmic(50.0f)}) {
        for (float rate : {44100.0f, 48000.0f}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz");
            const int steps = style.step_count(rate);
            Smoother s = prepared(style, rate, 1.0f);
            s.set_target(2.0f);
            float mid = 0.0f;
            // Stops half way, for example after 441 of 882 steps, and keeps the last output as the
            // start of the second ramp.
            for (int i = 0; i < steps / 2; ++i) mid = s.next();
            s.set_target(0.5f);
            // The new ramp takes the full step count from mid, not the steps the first ramp had
            // left; the one extra sample checks that it holds.
            const std::vector<float> expected = reference_ramp(style, mid, 0.5f, steps, steps + 1);
            for (int i = 0; i < steps + 1; ++i) {
                ASSERT_EQ(s.next(), expected[static_cast<std::size_t>(i)]) << "sample " << i;
            }
            EXPECT_EQ(s.current(), 0.5f);
        }
    }
}

TEST(Smoother, SameTargetAgainStillRestartsTheCount) {
    Smoother s = prepared(SmoothingStyle::linear(20.0f), 48000.0f, 0.0f);
    s.set_target(1.0f);
    for (int i = 0; i < 100; ++i) s.next();
    s.set_target(1.0f);
    s.next();
    // 20 ms at 48000 Hz is 960 steps. Setting the target again resets the count to 960 and one
    // call leaves 959; a ramp that simply went on would show 859.
    EXPECT_EQ(s.steps_left(), 959);
}

TEST(Smoother, NoneShowsANewValueFromTheNextSample) {
    Smoother s = prepared(SmoothingStyle::none(), 48000.0f, 0.25f);
    EXPECT_EQ(s.next(), 0.25f);
    s.set_target(0.75f);
    EXPECT_EQ(s.next(), 0.75f);
    EXPECT_EQ(s.steps_left(), 0);
    EXPECT_EQ(s.next(), 0.75f);
}

TEST(Smoother, SnapJumpsWithNoStepsLeft) {
    Smoother s = prepared(SmoothingStyle::linear(20.0f), 44100.0f, 0.0f);
    s.set_target(1.0f);
    s.next();
    // The ramp still has 881 steps to go here, and the snap must cancel them as well as replace
    // the value.
    s.snap_to(0.4f);
    EXPECT_EQ(s.next(), 0.4f);
    EXPECT_EQ(s.steps_left(), 0);
}

TEST(Smoother, ZeroLengthRampJumps) {
    Smoother s = prepared(SmoothingStyle::linear(0.0f), 44100.0f, 0.0f);
    s.set_target(1.0f);
    EXPECT_EQ(s.next(), 1.0f);
}

TEST(Smoother, EqualRatiosAcrossZeroWalkInEqualStepsInstead) {
    Smoother s = prepared(SmoothingStyle::logarithmic(50.0f), 44100.0f, 0.0f);
    // A ratio from 0 to 1 would be infinite, so the 2205 steps of 50 ms at 44100 Hz become equal
    // additions of 1/2205.
    s.set_target(1.0f);
    const float first = s.next();
    EXPECT_TRUE(std::isfinite(first));
    EXPECT_FLOAT_EQ(first, 1.0f / 2205.0f);
}

TEST(Smoother, IgnoresNonFiniteTargetsAndRates) {
    Smoother s = prepared(SmoothingStyle::linear(20.0f), 44100.0f, 0.5f);
    // A NaN target that got through would spoil every later sample, since NaN stays NaN under
    // addition. Zero and infinite rates are refused as well, and the earlier rate stays in force.
    s.set_target(std::nanf(""));
    s.set_sample_rate(0.0f);
    s.set_sample_rate(INFINITY);
    EXPECT_EQ(s.next(), 0.5f);
    EXPECT_EQ(s.sample_rate(), 44100.0f);
}

}  // namespace
}  // namespace framework::params
