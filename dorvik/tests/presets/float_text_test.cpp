/*
 * Checks the pair of functions that write a float as text and read it back. Writing uses plain
 * decimals without an exponent and just enough digits to get the same float again. Reading takes a
 * wider grammar, with exponents, signs and the words for infinity and NaN, and returns either a
 * value or an error message.
 */
#include "dorvik/src/presets/float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace dorvik::presets {
namespace {

TEST(FloatText, Writes) {
    // Digits beyond those needed become zeros: 123456789 is held as 123456792, and "123456790" is
    // enough to find that float again. Negative zero loses its sign.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {20000.0f, "20000"},
        {-0.5f, "-0.5"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1e-7f, "0.0000001"},
        {123456789.0f, "123456790"},
        {1e20f, "100000000000000000000"},
        {1.0f, "1"},
        {0.71f, "0.71"},
        {-100.0f, "-100"},
        {1.5e-3f, "0.0015"},
        {3.4028235e38f, "340282350000000000000000000000000000000"},
        {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(float_text(c.value), c.text) << c.text;
    }
}

TEST(FloatText, Reads) {
    // Exponents of any length are accepted: zero digits stay zero under a huge one, and too small
    // a value becomes 0 instead of an error.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.1", 0.1f},
        {"+2", 2.0f},
        {"-0.5", -0.5f},
        {"1.", 1.0f},
        {".5", 0.5f},
        {"1e-3", 0.001f},
        {"2E+2", 200.0f},
        {"00012", 12.0f},
        {"1e-50", 0.0f},
        {"0e999999999999", 0.0f},
        {"123456789", 123456792.0f},
        // Halfway between 1 and the next float rounds to even (1); just above rounds up.
        {"1.000000059604644775390625", 1.0f},
        {"1.000000059604644775390626", 1.00000011920928955078125f},
        {"1.4e-45", std::numeric_limits<float>::denorm_min()},
    };
    for (const auto& c : cases) {
        const auto r = parse_float_text(c.text);
        ASSERT_TRUE(r.has_value()) << c.text;
        // Exact on purpose, since a result one float off would mean wrong rounding.
        EXPECT_EQ(r.value(), c.value) << c.text;
    }
    // Numbers beyond the float range, such as 1e39, read as infinity and are not refused.
    for (const char* inf : {"inf", "+INF", "Infinity", "1e39", "1e999999999999999"}) {
        const auto r = parse_float_text(inf);
        ASSERT_TRUE(r.has_value()) << inf;
        EXPECT_EQ(r.value(), std::numeric_limits<float>::infinity()) << inf;
    }
    ASSERT_TRUE(parse_float_text("-1e39").has_value());
    EXPECT_EQ(parse_float_text("-1e39").value(), -std::numeric_limits<float>::infinity());
    // Asks for the sign bit because -0 and 0 compare equal.
    EXPECT_TRUE(std::signbit(parse_float_text("-1e-60").value()));
    EXPECT_TRUE(std::isnan(parse_float_text("NAN").value()));
    EXPECT_TRUE(std::isnan(parse_float_text("-nan").value()));
}

TEST(FloatText, RejectsByGrammar) {
    EXPECT_EQ(parse_float_text("").error(), "cannot parse float from empty string");
    // The whole text has to match: no spaces, hex digits or suffixes, at least one digit beside
    // the point, and digits after an exponent mark.
    for (const char* bad : {".", "e5", "+", "-", "1e", "1e+", "1,5", "1 5", " 1", "1 ", "0x10", "++1", "1..2", "nana",
                            "infin", "1e5.0", ".e1", "1f"}) {
        const auto r = parse_float_text(bad);
        ASSERT_FALSE(r.has_value()) << bad;
        EXPECT_EQ(r.error(), "invalid float literal") << bad;
    }
}

TEST(FloatText, EveryFiniteFloatSurvivesTheRoundTrip) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200000; ++i) {
        // Random bit patterns reach tiny, huge and subnormal floats alike, where a uniform range
        // would hardly ever give small ones.
        const auto bits = static_cast<std::uint32_t>(rng());
        const float v = std::bit_cast<float>(bits);
        // Patterns with all exponent bits set are infinities or NaNs, about 1 in 256.
        if (!std::isfinite(v)) {
            continue;
        }
        const auto text = float_text(v);
        ASSERT_EQ(text.find('e'), std::string::npos) << text;
        const auto back = parse_float_text(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(back.value(), v == 0.0f ? 0.0f : v) << text;
    }
}

}  // namespace
}  // namespace dorvik::presets
