/*
 * Checks a circular delay line whose reads are addressed by age, with 0 as the newest sample.
 * Small lines with known contents pin down write order, clamping and interpolation. Random tests
 * then compare two ways of getting the same value: a cleared line against a zeroed one, and reads
 * of several values at once in lanes against single reads. The single read is the reference
 * throughout, so its own tests are what the lane tests rest on. Those comparisons are by bits,
 * since the fast path must not differ even in rounding.
 */
#include "dorvik/src/effects/delay_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "dorvik/src/effects/flush.h"

namespace dorvik::effects {
namespace {

// Four delays to read at: NaN, the infinities, whole and fractional ages, some past either end.
lanes::f32x4 random_delays(std::mt19937& rng, std::uniform_real_distribution<float>& where) {
    const float inf = std::numeric_limits<float>::infinity();
    lanes::f32x4 delay;
    for (int k = 0; k < 4; ++k) {
        // Out of ten draws on average, one is NaN, one an infinity, three are whole numbers and
        // five are fractional.
        const auto pick = rng() % 10;
        delay[k] = pick == 0   ? std::nanf("")
                   : pick == 1 ? (rng() % 2 ? inf : -inf)
                   : pick < 5  ? std::floor(where(rng))
                               : where(rng);
    }
    return delay;
}

// A line of length 16 holding 1, 2, ..., 20 (the last 16 of them), so age k holds 20 - k.
DelayLine ramp_line() {
    DelayLine line(16);
    for (int i = 1; i <= 20; ++i) line.write(static_cast<float>(i));
    return line;
}

TEST(DelayLine, AgesFollowTheWrites) {
    const DelayLine line = ramp_line();
    // 20 writes into 16 slots wrap once, leaving the next slot at 20 - 16 = 4.
    EXPECT_EQ(line.write_pos, 4u);
    for (std::uint64_t k = 0; k < 16; ++k) EXPECT_EQ(line.at_age(k), 20.0f - static_cast<float>(k));
}

TEST(DelayLine, WholeNumberReadsAreExact) {
    DelayLine line(16);
    for (int i = 0; i < 23; ++i) line.write(std::sin(0.7f * static_cast<float>(i)) * 3.0f);
    // 13 is the largest delay a line of 16 reads without clamping. At a whole delay the
    // interpolation must return the stored sample itself, without rounding.
    for (int d = 1; d <= 13; ++d)
        EXPECT_EQ(line.read_cubic(static_cast<float>(d)), line.at_age(static_cast<std::uint64_t>(d))) << d;
}

TEST(DelayLine, ReadsAreClampedToOneAndLengthMinusThree) {
    const DelayLine line = ramp_line();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float delay, as;
    };
    // The four-point read at delay d uses ages d - 1 to d + 2. That needs d >= 1 for the newest
    // sample and d <= 16 - 3 = 13 for the oldest, at age 15. NaN and negative infinity go to the
    // lower end.
    const Case cases[] = {{0.5f, 1.0f},   {0.0f, 1.0f}, {-4.0f, 1.0f},  {std::nanf(""), 1.0f},
                          {16.0f, 13.0f}, {inf, 13.0f}, {1e30f, 13.0f}, {-inf, 1.0f}};
    for (const Case& c : cases) EXPECT_EQ(line.read_cubic(c.delay), line.read_cubic(c.as)) << c.delay;
    // Age 13 of the ramp holds 20 - 13 = 7.
    EXPECT_EQ(line.read_cubic(13.0f), 7.0f);
}

TEST(DelayLine, FractionalReadsInterpolateCubics) {
    // Third-order Lagrange is exact on a cubic in the age.
    DelayLine line(32);
    const auto cubic = [](float a) { return 0.01f * a * a * a - 0.2f * a * a + a + 2.0f; };
    // Written from the oldest to the newest, so that age a holds cubic(a).
    for (int i = 31; i >= 0; --i) line.write(cubic(static_cast<float>(i)));
    for (float d : {1.25f, 2.5f, 7.75f, 20.1f}) EXPECT_NEAR(line.read_cubic(d), cubic(d), 1e-3f) << d;
    // Halfway between ages 2 and 3, which hold 18 and 17.
    EXPECT_NEAR(ramp_line().read_cubic(2.5f), 17.5f, 1e-5f);
}

TEST(DelayLine, ClearSilencesEveryRead) {
    DelayLine line = ramp_line();
    line.clear();
    EXPECT_EQ(line.write_pos, 0u);
    for (float d : {1.0f, 2.5f, 9.0f, 13.0f}) EXPECT_EQ(line.read_cubic(d), 0.0f);
    // The free function must see the cleared state just as the member read does.
    EXPECT_EQ(delay_read_cubic(line, 3.3f), 0.0f);
}

// A clear forgets in constant time instead of zeroing; every read afterwards, before and after
// the writes wrap, must match a line whose samples were zeroed.
TEST(DelayLine, ClearReadsExactlyLikeAZeroedLine) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (const std::size_t length : {std::size_t{5}, std::size_t{64}, std::size_t{1000}}) {
        DelayLine cleared(length);
        // More than three full turns, so every slot holds an old value that a clear has to hide.
        for (std::size_t i = 0; i < 3 * length + 1; ++i) cleared.write(value(rng));
        // The copy is zeroed by hand to serve as the reference.
        DelayLine zeroed = cleared;
        cleared.clear();
        std::fill(zeroed.samples.begin(), zeroed.samples.end(), 0.0f);
        zeroed.write_pos = 0;
        // Marks all slots as written, so reads of this line take the zeros from the samples
        // themselves and do not depend on the count that a clear resets.
        zeroed.written = length;
        // Both lines get the same values for more than two turns, comparing after each write while
        // old slots are gradually replaced and again after the wrap.
        for (std::size_t i = 0; i < 2 * length + 3; ++i) {
            for (std::uint64_t age = 0; age < length; ++age) {
                ASSERT_EQ(cleared.at_age(age), zeroed.at_age(age)) << length << " " << i << " " << age;
            }
            // The last delay equals the length, which goes through the clamp at the upper end.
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
    // A line without slots has nowhere to store a sample: the write must do nothing and the read
    // gives 0.
    empty.write(1.0f);
    EXPECT_EQ(empty.read_cubic(3.0f), 0.0f);
    DelayLine tiny(2);
    tiny.write(1.0f);
    tiny.write(2.0f);
    EXPECT_TRUE(std::isfinite(tiny.read_cubic(5.0f)));
    // For a length of 2, length - 3 is negative, so the usual range is empty; the read falls back
    // to the oldest sample, at age 1.
    EXPECT_EQ(tiny.read_cubic(5.0f), tiny.at_age(1));
}

// Comparing by bits tells -0.0 from 0.0 and lets equal NaN patterns match, neither of which ==
// does.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The lane read must give every lane exactly the single read of its line, whatever the lines
// hold (cleared, partly written, wrapped) and wherever the four slots fall.
TEST(DelayLine, LaneReadsMatchSingleReads) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    for (const std::size_t length :
         {std::size_t{4}, std::size_t{5}, std::size_t{9}, std::size_t{64}, std::size_t{1000}}) {
        // All four have the same length, the condition for reading them together in lanes.
        std::array<DelayLine, 4> lines{DelayLine(length), DelayLine(length), DelayLine(length), DelayLine(length)};
        const auto span = static_cast<float>(length);
        std::uniform_real_distribution<float> where(-3.0f, span + 3.0f);
        for (int round = 0; round < 4000; ++round) {
            // Each line gets its own 0 to 2 writes and an occasional clear, so positions and fill
            // levels drift apart and the four reads fall on unrelated slots.
            for (DelayLine& line : lines) {
                if (rng() % 400 == 0) line.clear();
                for (auto w = rng() % 3; w > 0; --w) line.write(value(rng));
            }
            const lanes::f32x4 delay = random_delays(rng, where);
            const lanes::f32x4 four = read_cubic_lanes<4>({&lines[0], &lines[1], &lines[2], &lines[3]}, delay);
            // The lines are passed out of order, so a lane that used its own number instead of the
            // pointer at that position would be caught.
            const lanes::f32x4 three = read_cubic_lanes<3>({&lines[2], &lines[0], &lines[1]}, delay);
            const lanes::f32x4 two = read_cubic_lanes<2>({&lines[3], &lines[1]}, delay);
            const lanes::f32x4 one = read_cubic_lanes<1>({&lines[2]}, delay);
            for (int k = 0; k < 4; ++k) ASSERT_EQ(bits(four[k]), bits(lines[k].read_cubic(delay[k]))) << length;
            ASSERT_EQ(bits(three[0]), bits(lines[2].read_cubic(delay[0]))) << length;
            ASSERT_EQ(bits(three[1]), bits(lines[0].read_cubic(delay[1]))) << length;
            ASSERT_EQ(bits(three[2]), bits(lines[1].read_cubic(delay[2]))) << length;
            ASSERT_EQ(bits(two[0]), bits(lines[3].read_cubic(delay[0]))) << length;
            ASSERT_EQ(bits(two[1]), bits(lines[1].read_cubic(delay[1]))) << length;
            ASSERT_EQ(bits(one[0]), bits(lines[2].read_cubic(delay[0]))) << length;
        }
    }
    // Lines of different lengths, and tiny ones, are read one at a time.
    DelayLine short_line(10), long_line(12), tiny(2);
    for (int i = 0; i < 30; ++i) {
        short_line.write(value(rng));
        long_line.write(value(rng));
        tiny.write(value(rng));
    }
    const lanes::f32x4 mixed = read_cubic_lanes<3>({&short_line, &long_line, &tiny}, lanes::f32x4{3.5f, 9.25f, 1.0f});
    EXPECT_EQ(bits(mixed[0]), bits(short_line.read_cubic(3.5f)));
    EXPECT_EQ(bits(mixed[1]), bits(long_line.read_cubic(9.25f)));
    EXPECT_EQ(bits(mixed[2]), bits(tiny.read_cubic(1.0f)));
}

// Reads of one line in lanes, as the rotary speaker's rotors take them, against the single reads:
// four four-point reads, and two and four linear ones; the slots found in lanes, the slots that
// wrap or were not written, and lines shorter than four.
TEST(DelayLine, OneLineLaneReadsMatchSingleReads) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    // Lengths 1 to 3 are too short for four separate points, and 4 is the smallest that holds
    // them.
    for (const std::size_t length : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4}, std::size_t{5},
                                     std::size_t{64}, std::size_t{1000}}) {
        DelayLine line(length);
        // The range runs 3 past both ends, so clamping is tested as often as ordinary reads on the
        // short lines.
        std::uniform_real_distribution<float> where(-3.0f, static_cast<float>(length) + 3.0f);
        for (int round = 0; round < 3000; ++round) {
            if (rng() % 400 == 0) line.clear();
            for (auto w = rng() % 3; w > 0; --w) line.write(value(rng));
            const lanes::f32x4 delay = random_delays(rng, where);
            const lanes::f32x4 four = read_cubic_lanes(line, delay);
            const lanes::f32x4 linear_four = read_linear_lanes<4>(line, delay);
            // Takes its delays from the first two lanes only.
            const lanes::f32x4 linear_two = read_linear_lanes<2>(line, delay);
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(bits(four[k]), bits(line.read_cubic(delay[k]))) << length;
                ASSERT_EQ(bits(linear_four[k]), bits(line.read_linear(delay[k]))) << length;
            }
            for (int k = 0; k < 2; ++k) ASSERT_EQ(bits(linear_two[k]), bits(line.read_linear(delay[k]))) << length;
        }
    }
    const DelayLine empty;
    // The last lane is checked, and by bits, so an empty line must give positive zero there too.
    EXPECT_EQ(bits(read_cubic_lanes(empty, lanes::splat(2.0f))[3]), bits(0.0f));
    EXPECT_EQ(bits(read_linear_lanes<4>(empty, lanes::splat(2.0f))[3]), bits(0.0f));
    EXPECT_EQ(bits(empty.read_linear(2.0f)), bits(0.0f));
}

TEST(DelayLineLanes, FlushesMatchTheSingleValueTests) {
    const float inf = std::numeric_limits<float>::infinity();
    // These values sit around the limits of both tests: 1e-40 is subnormal, min() is the smallest
    // normal number, and nextafter towards zero gives the largest subnormal just below it.
    const float values[] = {0.0f,
                            -0.0f,
                            1e-40f,
                            -1e-40f,
                            std::numeric_limits<float>::min(),
                            -1.5f,
                            3e38f,
                            inf,
                            -inf,
                            NAN,
                            -NAN,
                            std::nextafter(std::numeric_limits<float>::min(), 0.0f),
                            1.0f,
                            -3e38f};
    for (const float x : values) {
        const lanes::f32x4 v = lanes::splat(x);
        EXPECT_EQ(bits(lanes::normal_or_zero(v)[1]), bits(normal_or_zero(x))) << x;
        // Only infinities and NaN become 0 here; subnormals and -0.0 keep their bits.
        EXPECT_EQ(bits(lanes::finite_or_zero(v)[2]), bits(std::isfinite(x) ? x : 0.0f)) << x;
    }
}

}  // namespace
}  // namespace dorvik::effects
