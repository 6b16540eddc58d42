/*
 * Checks the texts shown for parameter values and the parsers that read typed text back, along
 * with the number helpers beneath them. Most tests are tables run through one loop, with the input
 * added to the failure message. The parsers answer with an empty optional for text they refuse, so
 * a refusal is never confused with a parsed 0.
 */
#include "framework/src/params/formatters.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/src/params/number_text.h"

namespace framework::params {
namespace {

struct TextCase {
    float value;
    int decimals;
    const char* text;
};

TEST(ValueTexts, RoundedFormWritesNegativeZeroAsZero) {
    // The sign is settled after rounding: -0.004 rounds to zero and loses its minus, while -0.006
    // becomes -0.01 and keeps it. 0.125 is an exact tie and goes to the even digit, 0.12.
    const TextCase cases[] = {
        {-0.004f, 2, "0.00"}, {-0.006f, 2, "-0.01"}, {0.0f, 2, "0.00"}, {-0.0f, 3, "0.000"},
        {0.08f, 3, "0.080"},  {-0.5f, 2, "-0.50"},   {0.3f, 2, "0.30"}, {0.0001f, 3, "0.000"},
        {2.0f, 2, "2.00"},    {-0.04f, 1, "0.0"},    {12.6f, 0, "13"},  {0.125f, 2, "0.12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rounded_text(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    }
    EXPECT_EQ((*rounded_value_to_string(2))(-0.006f), "-0.01");
}

TEST(ValueTexts, FrequencyFormSwitchesToKilohertzAtRounded1000) {
    // The unit is chosen from the rounded number: 999.4 rounds to 999 and stays in hertz, while
    // 999.5 rounds to 1000 and is written as 1.0 kHz. The kilohertz form shows one decimal even
    // when none are asked for.
    const TextCase cases[] = {
        {440.0f, 0, "440 Hz"},     {999.4f, 0, "999 Hz"},     {999.5f, 0, "1.0 kHz"},
        {20000.0f, 0, "20.0 kHz"}, {19900.0f, 0, "19.9 kHz"}, {1000.0f, 0, "1.0 kHz"},
        {440.25f, 2, "440.25 Hz"}, {1234.5f, 2, "1.23 kHz"},  {20.0f, 0, "20 Hz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frequency_text(c.value, c.decimals), c.text) << c.value;
    }
    // NaN does not compare as below 1000, so it comes out in the kilohertz form.
    EXPECT_EQ(frequency_text(std::numeric_limits<float>::quiet_NaN(), 0), "NaN kHz");
}

TEST(ValueTexts, DecibelFormFromAGain) {
    // The value is 20 * log10(gain), so 0.5 gives -6.02. A gain of 0.00001 is still written as
    // -100.00, but 0.000001, which would be -120, already reads as -inf.
    const TextCase cases[] = {
        {1.0f, 2, "0.00"},  {0.001f, 2, "-60.00"},    {0.000001f, 2, "-inf"}, {3.981072f, 2, "12.00"},
        {0.5f, 2, "-6.02"}, {0.00001f, 2, "-100.00"}, {0.0f, 2, "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(decibel_text(c.value, c.decimals), c.text) << c.value;
    }
}

// An empty value means that the parser must refuse the text.
struct ParseCase {
    const char* text;
    std::optional<float> value;
};

// Takes the parser as a function pointer so that all three share one check. A failed ASSERT leaves
// only this helper, so the caller's loop goes on to the next case.
void expect_parses(std::optional<float> (*parse)(std::string_view), const ParseCase& c) {
    SCOPED_TRACE(c.text);
    const std::optional<float> got = parse(c.text);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
        // The tolerance scales with the expected value, so an expected 0 has to be met exactly.
        EXPECT_NEAR(*got, *c.value, 2e-6f * std::abs(*c.value));
    }
}

TEST(ValueParsers, Percent) {
    // A bare number is already a percentage: "0.5" means half a percent, 0.005. Repeated signs are
    // stripped, but a space inside the number is refused.
    const ParseCase cases[] = {{"50 %", 0.5f}, {"0.5", 0.005f},        {"12.5 %", 0.125f},  {"12.5%%", 0.125f},
                               {"100", 1.0f},  {"lots", std::nullopt}, {"%", std::nullopt}, {"5 0", std::nullopt}};
    for (const auto& c : cases) expect_parses(&parse_percent, c);
}

TEST(ValueParsers, Decibels) {
    // -100 and below count as silence and give exactly 0, while -99 still gives 10^(-99 / 20),
    // about 0.0000112. A shortened "-In" is accepted as minus infinity; a positive "inf" is
    // refused.
    const ParseCase cases[] = {
        {"-inf", 0.0f},         {"-INF dB", 0.0f},      {"-infdBFS", 0.0f},   {"-In", 0.0f},    {"-100", 0.0f},
        {"-99", 1.1220185e-5f}, {"6dBFS", 1.9952623f},  {"0 dB", 1.0f},       {"20 dB", 10.0f}, {"-60", 0.001f},
        {"inf", std::nullopt},  {"loud", std::nullopt}, {"dB", std::nullopt},
    };
    for (const auto& c : cases) expect_parses(&parse_decibels, c);
}

TEST(ValueParsers, FrequencyNotesCentsAndNumbers) {
    // Cents shift a note by 2^(cents / 1200): +100 takes A4 from 440 to 466.16, and -1200 halves
    // it to 220. In "C-1" the minus belongs to the octave. A bare "k" does not scale the number,
    // "kHz" does.
    const ParseCase cases[] = {
        {"A4", 440.0f},
        {"a4", 440.0f},
        {"A4, +100 cents", 466.16376f},
        {"A4,-1200", 220.0f},
        {"C#3", 138.59132f},
        {"C4", 261.62558f},
        {"C 4", 261.62558f},
        {"C-1", 8.175799f},
        {"A4, 100 ct.", 466.16376f},
        {"A4, 100 x", std::nullopt},
        {"2k", 2.0f},
        {"2 kHz", 2000.0f},
        {"2KHZ", 2000.0f},
        {"440 Hz", 440.0f},
        {"440hz", 440.0f},
        {"1.5 khz", 1500.0f},
        {"H4", std::nullopt},
        {"twelve", std::nullopt},
        {"", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const auto& c : cases) expect_parses(&parse_frequency, c);
}

TEST(NumberText, ShortestAndFixedForms) {
    EXPECT_EQ(format_shortest(0.1f), "0.1");
    EXPECT_EQ(format_shortest(20.0f), "20");
    EXPECT_EQ(format_shortest(3.0734785f), "3.0734785");
    EXPECT_EQ(format_shortest(1e20f), "100000000000000000000");
    // The minus of a negative zero is kept here and in format_fixed; dropping it is the job of
    // rounded_text.
    EXPECT_EQ(format_shortest(-0.0f), "-0");
    EXPECT_EQ(format_shortest(-1.5e-7f), "-0.00000015");
    EXPECT_EQ(format_shortest(123.456f), "123.456");
    EXPECT_EQ(format_shortest(3.4028235e38f), "340282350000000000000000000000000000000");
    EXPECT_EQ(format_fixed(-0.4, 0), "-0");
    EXPECT_EQ(format_fixed(2.5, 0), "2");  // exact ties go to even
    EXPECT_EQ(format_fixed(0.125, 2), "0.12");
    EXPECT_EQ(format_fixed_signed(0.0, 0), "+0");
    EXPECT_EQ(format_fixed_signed(-0.4, 0), "-0");
    EXPECT_EQ(format_fixed_signed(12.6, 0), "+13");
}

TEST(NumberText, DecimalParsingTakesTheWholeText) {
    EXPECT_EQ(parse_decimal("+1.5"), 1.5f);
    EXPECT_EQ(parse_decimal("-.5"), -0.5f);
    EXPECT_EQ(parse_decimal("5."), 5.0f);
    EXPECT_EQ(parse_decimal("1e3"), 1000.0f);
    EXPECT_EQ(parse_decimal("-INF"), -std::numeric_limits<float>::infinity());
    // Surrounding spaces are refused, so text has to be trimmed first. "1e99" is well formed but
    // too large for a float, and is refused rather than turned into infinity.
    for (const char* bad : {"", " 1", "1 ", "+-1", "--1", "1e", "0x10", "1,5", "1e99"}) {
        EXPECT_FALSE(parse_decimal(bad).has_value()) << bad;
    }
    EXPECT_EQ(parse_integer("+12"), 12);
    EXPECT_EQ(parse_integer("-2147483648"), INT32_MIN);
    // 2147483648 is one past the largest 32-bit integer, whereas the smallest one is accepted
    // above.
    for (const char* bad : {"", "12.0", "+", "2147483648", "1 2", "+-3"}) {
        EXPECT_FALSE(parse_integer(bad).has_value()) << bad;
    }
    EXPECT_EQ(trim(" \t x y \n"), "x y");
    // The unit is removed until none is left: "5 ms ms" becomes "5 ms", then "5".
    EXPECT_EQ(strip_trailing_repeats("5 ms ms", " ms"), "5");
}

}  // namespace
}  // namespace framework::params
