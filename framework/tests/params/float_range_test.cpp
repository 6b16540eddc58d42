/*
 * Checks the mapping between plain values and normalised positions from 0 to 1, in its float form
 * and in its exact form. Fixed cases pin the curve, bad input has to land on an end of the range,
 * and a large sweep shows that the exact pair returns each float unchanged where the float pair
 * may not. Ranges without width or with an unusable skew must still give finite results.
 */
#include "framework/src/params/float_range.h"

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace framework::params {
namespace {

constexpr float kSkew15 = 0.35355338f;  // 2^-1.5

// Each case is checked in both directions, so the two numbers must belong together closely enough
// for either tolerance.
struct MappingCase {
    const char* what;
    FloatRange range;
    float normalized;
    float plain;
};

TEST(FloatRange, MapsBothWaysAsTheRangesPromise) {
    // The plain value is min + normalized^(1 / skew) * (max - min). For Length at a quarter the
    // skew 0.5 squares the position: 2 + 0.0625 * 98 = 8.125.
    const MappingCase cases[] = {
        {"Rise at the middle", FloatRange::skewed(0.3f, 20.0f, kSkew15), 0.5f, 3.0734785f},
        {"Rise at its default", FloatRange::skewed(0.3f, 20.0f, kSkew15), 0.4952759f, 3.0f},
        {"Glide at the middle", FloatRange::skewed(0.0f, 2.0f, 0.25f), 0.5f, 0.125f},
        {"Env Attack at the middle", FloatRange::skewed(0.0001f, 5.0f, 0.25f), 0.5f,
         0.31259375f},  // 0.0001 + 0.5^4 * 4.9999
        {"Length at a quarter", FloatRange::skewed(2.0f, 100.0f, 0.5f), 0.25f, 8.125f},
        {"formant offset, linear", FloatRange::linear(-1000.0f, 1000.0f), 0.75f, 500.0f},
        {"bottom end", FloatRange::skewed(0.3f, 20.0f, kSkew15), 0.0f, 0.3f},
        {"top end", FloatRange::skewed(0.3f, 20.0f, kSkew15), 1.0f, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The tolerance is relative above 1 and absolute below it: 500 may be off by 0.0005, 0.125
        // by 0.000001. Positions stay within 0 to 1, so a fixed tolerance does for them.
        EXPECT_NEAR(c.range.unnormalize(c.normalized), c.plain, 1e-6f * std::max(1.0f, c.plain));
        EXPECT_NEAR(c.range.normalize(c.plain), c.normalized, 2e-7f);
    }
}

TEST(FloatRange, ClampsOutsideValuesAndNeverPassesNaN) {
    const FloatRange range = FloatRange::skewed(0.3f, 20.0f, kSkew15);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(range.normalize(-5.0f), 0.0f);
    EXPECT_EQ(range.normalize(50.0f), 1.0f);
    EXPECT_EQ(range.normalize(inf), 1.0f);
    // NaN has no place in the range and goes to the bottom end, in both directions and in clamp.
    EXPECT_EQ(range.normalize(nan), 0.0f);
    EXPECT_EQ(range.unnormalize(-0.5f), 0.3f);
    EXPECT_EQ(range.unnormalize(1.5f), 20.0f);
    EXPECT_EQ(range.unnormalize(nan), 0.3f);
    EXPECT_EQ(range.clamp(nan), 0.3f);
}

// The exact forms name a plain value finely enough to give it back, bit for bit, where the float
// forms lose the last bits: over random values, decimal steps and both ends of the Kavri-like
// ranges (linear, one crossing zero, and skewed either way).
TEST(FloatRange, TheExactFormsGiveBackEveryFloatTheyWereMadeFrom) {
    const FloatRange ranges[] = {
        FloatRange::linear(0.0f, 1.0f),
        FloatRange::linear(-1.0f, 1.0f),
        FloatRange::linear(-24.0f, 24.0f),
        FloatRange::linear(0.3f, 20000.0f),
        FloatRange::skewed(0.3f, 20.0f, kSkew15),
        FloatRange::skewed(20.0f, 20000.0f, 0.25f),
        FloatRange::skewed(0.001f, 3.9810717f, 0.3f),
        FloatRange::skewed(0.0001f, 5.0f, 2.5f),
    };
    // A fixed seed gives the same values on each run with the same library, so a failure can be
    // repeated.
    std::mt19937 rng(7);
    for (const FloatRange& range : ranges) {
        SCOPED_TRACE(::testing::Message() << range.min() << ".." << range.max() << " skew " << range.factor());
        // The ends and their nearest neighbours inside the range, where a rounding slip would
        // reach or cross the limit.
        std::vector<float> values = {range.min(), range.max(), std::nextafter(range.min(), range.max()),
                                     std::nextafter(range.max(), range.min())};
        // Steps of a thousandth of the maximum, from -2 to +2 times it. This overshoots on purpose
        // for any range, and the loop below drops what falls outside.
        for (int k = -2000; k <= 2000; ++k) values.push_back(static_cast<float>(k) * 0.001f * range.max());
        std::uniform_real_distribution<float> anywhere(range.min(), range.max());
        std::uniform_real_distribution<float> position(0.0f, 1.0f);
        for (int i = 0; i < 20000; ++i) {
            values.push_back(anywhere(rng));
            // Even positions give uneven plain values on a skewed range, crowding the end where
            // the curve is flat, which the even draw above hardly visits.
            values.push_back(range.unnormalize(position(rng)));  // where a knob or a host puts it
        }
        int float_losses = 0;
        for (float v : values) {
            if (v < range.min() || v > range.max()) continue;
            ASSERT_EQ(range.unnormalize_exact(range.normalize_exact(v)), v);
            float_losses += range.unnormalize(range.normalize(v)) != v ? 1 : 0;
        }
        // What the exact forms are for.
        if (range.max() > 1.0f) {
            // The two ranges that end at 1 are excused from showing a loss; the others must, or
            // the sweep would not be telling the two forms apart.
            EXPECT_GT(float_losses, 0);
        }
    }
}

TEST(FloatRange, DegenerateRangesStayDefined) {
    // With no width there is nothing to divide by, so the position is 0, and any position leads
    // back to the single value.
    EXPECT_EQ(FloatRange::linear(2.0f, 2.0f).normalize(2.0f), 0.0f);
    EXPECT_EQ(FloatRange::linear(2.0f, 2.0f).unnormalize(0.7f), 2.0f);
    // A skew that is no positive number maps linearly rather than to NaN.
    const FloatRange bad = FloatRange::skewed(0.0f, 10.0f, -1.0f);
    // The fallback factor 1 is a straight line, so half of 0 to 10 is 5.
    EXPECT_EQ(bad.factor(), 1.0f);
    EXPECT_FLOAT_EQ(bad.unnormalize(0.5f), 5.0f);
}

}  // namespace
}  // namespace framework::params
