#include "dorvik/src/effects/delay_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace dorvik::effects {
namespace {

// A line of length 16 holding 1, 2, ..., 20 (the last 16 of them), so age k holds 20 - k.
DelayLine ramp_line() {
    DelayLine line(16);
    for (int i = 1; i <= 20; ++i) line.write(static_cast<float>(i));
    return line;
}

TEST(DelayLine, AgesFollowTheWrites) {
    const DelayLine line = ramp_line();
    EXPECT_EQ(line.write_pos, 4u);
    for (std::uint64_t k = 0; k < 16; ++k) EXPECT_EQ(line.at_age(k), 20.0f - static_cast<float>(k));
}

TEST(DelayLine, WholeNumberReadsAreExact) {
    DelayLine line(16);
    for (int i = 0; i < 23; ++i) line.write(std::sin(0.7f * static_cast<float>(i)) * 3.0f);
    for (int d = 1; d <= 13; ++d)
        EXPECT_EQ(line.read_cubic(static_cast<float>(d)), line.at_age(static_cast<std::uint64_t>(d))) << d;
}

TEST(DelayLine, ReadsAreClampedToOneAndLengthMinusThree) {
    const DelayLine line = ramp_line();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float delay, as;
    };
    const Case cases[] = {{0.5f, 1.0f},   {0.0f, 1.0f}, {-4.0f, 1.0f},  {std::nanf(""), 1.0f},
                          {16.0f, 13.0f}, {inf, 13.0f}, {1e30f, 13.0f}, {-inf, 1.0f}};
    for (const Case& c : cases) EXPECT_EQ(line.read_cubic(c.delay), line.read_cubic(c.as)) << c.delay;
    EXPECT_EQ(line.read_cubic(13.0f), 7.0f);
}

TEST(DelayLine, FractionalReadsInterpolateCubics) {
    // Third-order Lagrange is exact on a cubic in the age.
    DelayLine line(32);
    const auto cubic = [](float a) { return 0.01f * a * a * a - 0.2f * a * a + a + 2.0f; };
    for (int i = 31; i >= 0; --i) line.write(cubic(static_cast<float>(i)));
    for (float d : {1.25f, 2.5f, 7.75f, 20.1f}) EXPECT_NEAR(line.read_cubic(d), cubic(d), 1e-3f) << d;
    EXPECT_NEAR(ramp_line().read_cubic(2.5f), 17.5f, 1e-5f);
}

TEST(DelayLine, ClearSilencesEveryRead) {
    DelayLine line = ramp_line();
    line.clear();
    EXPECT_EQ(line.write_pos, 0u);
    for (float d : {1.0f, 2.5f, 9.0f, 13.0f}) EXPECT_EQ(line.read_cubic(d), 0.0f);
    EXPECT_EQ(delay_read_cubic(line, 3.3f), 0.0f);
}

// A clear forgets in constant time instead of zeroing; every read afterwards, before and after
// the writes wrap, must match a line whose samples were zeroed.
TEST(DelayLine, ClearReadsExactlyLikeAZeroedLine) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (const std::size_t length : {std::size_t{5}, std::size_t{64}, std::size_t{1000}}) {
        DelayLine cleared(length);
        for (std::size_t i = 0; i < 3 * length + 1; ++i) cleared.write(value(rng));
        DelayLine zeroed = cleared;
        cleared.clear();
        std::fill(zeroed.samples.begin(), zeroed.samples.end(), 0.0f);
        zeroed.write_pos = 0;
        zeroed.written = length;
        for (std::size_t i = 0; i < 2 * length + 3; ++i) {
            for (std::uint64_t age = 0; age < length; ++age) {
                ASSERT_EQ(cleared.at_age(age), zeroed.at_age(age)) << length << " " << i << " " << age;
            }
            for (float d : {1.0f, 2.5f, 0.5f * static_cast<float>(length), static_cast<float>(length)}) {
                ASSERT_EQ(cleared.read_cubic(d), zeroed.read_cubic(d)) << length << " " << i << " " << d;
            }
            const float x = value(rng);
            cleared.write(x);
            zeroed.write(x);
        }
    }
}

TEST(DelayLine, TinyAndEmptyLinesAreSafe) {
    DelayLine empty;
    empty.write(1.0f);
    EXPECT_EQ(empty.read_cubic(3.0f), 0.0f);
    DelayLine tiny(2);
    tiny.write(1.0f);
    tiny.write(2.0f);
    EXPECT_TRUE(std::isfinite(tiny.read_cubic(5.0f)));
    EXPECT_EQ(tiny.read_cubic(5.0f), tiny.at_age(1));
}

}  // namespace
}  // namespace dorvik::effects
