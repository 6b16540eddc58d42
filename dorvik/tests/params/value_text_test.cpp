/*
 * Checks both directions of the parameter texts: functions that write a value as text and parsers
 * that read it back. Most forms exist as a plain function and as a shared function object, and the
 * tests hold the two to the same result. Parsers return an empty optional for text they can't
 * read.
 */
#include "dorvik/src/params/value_text.h"

#include <gtest/gtest.h>

namespace dorvik::params {
namespace {

struct TextCase {
    std::string (*form)(float);
    float value;
    const char* text;
};

TEST(ValueText, FormsWriteTheirPatterns) {
    // The pattern is chosen from the value before rounding: 9.96 is below 10 and keeps its
    // decimal, giving "10.0 ms", while 10 itself prints "10 ms". Likewise 0.9996 s stays in
    // milliseconds as "1000 ms", and -0.4 keeps its minus as "-0".
    const TextCase cases[] = {
        {&milliseconds_text, 9.96f, "10.0 ms"},
        {&milliseconds_text, 10.0f, "10 ms"},
        {&milliseconds_text, 3.0f, "3.0 ms"},
        {&milliseconds_text, 20.0f, "20 ms"},
        {&milliseconds_text, 0.3f, "0.3 ms"},
        {&seconds_text, 0.0f, "0 ms"},
        {&seconds_text, 0.9996f, "1000 ms"},
        {&seconds_text, 1.0f, "1.00 s"},
        {&seconds_text, 0.125f, "125 ms"},
        {&seconds_text, 2.0f, "2.00 s"},
        {&ratio_text, 1.0f, "\u00D71.00"},
        {&ratio_text, 0.1f, "\u00D70.10"},
        {&percent_text, 0.05f, "5%"},
        {&percent_text, 1.0f, "100%"},
        {&percent_text, 0.3f, "30%"},
        {&percent_text, 0.0f, "0%"},
        {&signed_text, 0.0f, "+0"},
        {&signed_text, -0.4f, "-0"},
        {&signed_text, 0.4f, "+0"},
        {&signed_text, 12.6f, "+13"},
        {&signed_text, -1000.0f, "-1000"},
        {&fx_milliseconds_text, 0.012f, "12"},
        {&fx_milliseconds_text, 0.0f, "0"},
        {&fx_milliseconds_text, 0.25f, "250"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.form(c.value), c.text) << c.value;
}

TEST(ValueText, SharedFormObjectsMatchThePlainForms) {
    // The v2s functions return a pointer to a callable, hence the dereference before the call.
    EXPECT_EQ((*v2s_signed())(-0.4f), "-0");
    EXPECT_EQ((*v2s_percent())(0.05f), "5%");
    EXPECT_EQ((*v2s_milliseconds())(3.0f), "3.0 ms");
    EXPECT_EQ((*v2s_seconds())(1.0f), "1.00 s");
    EXPECT_EQ((*v2s_ratio())(1.0f), "\u00D71.00");
    EXPECT_EQ((*v2s_fx_milliseconds())(0.012f), "12");
    // Forms that capture nothing are one shared object.
    EXPECT_EQ(v2s_percent(), v2s_percent());
}

struct OffCase {
    float hz;
    float off_value;
    float range_min;
    const char* text;
};

TEST(ValueText, OffFormAtAndBeyondTheOffEnd) {
    // The off end is the lower one when off_value equals range_min, and the upper one otherwise.
    // So 19 Hz is "Off" with off at 20, and 25000 Hz is "Off" with off at 20000, where 20 Hz
    // prints as a frequency.
    const OffCase cases[] = {
        {20.0f, 20.0f, 20.0f, "Off"},       {1000.0f, 20.0f, 20.0f, "1.0 kHz"}, {19.0f, 20.0f, 20.0f, "Off"},
        {21.0f, 20.0f, 20.0f, "21 Hz"},     {20000.0f, 20000.0f, 20.0f, "Off"}, {19900.0f, 20000.0f, 20.0f, "19.9 kHz"},
        {25000.0f, 20000.0f, 20.0f, "Off"}, {20.0f, 20000.0f, 20.0f, "20 Hz"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frequency_or_off_text(c.hz, c.off_value, c.range_min), c.text) << c.hz;
        EXPECT_EQ((*v2s_frequency_or_off(c.off_value, c.range_min))(c.hz), c.text) << c.hz;
    }
}

struct ParseCase {
    const char* text;
    std::optional<float> value;
};

TEST(ValueText, FxMillisecondsParser) {
    // The number is in milliseconds and the result in seconds, so 12 gives 0.012. The unit may be
    // absent or repeated, but a unit alone leaves no number to read.
    const ParseCase cases[] = {{"12 ms", 0.012f},  {"12", 0.012f},           {"12msms", 0.012f},
                               {"0.5ms", 0.0005f}, {"twelve", std::nullopt}, {"ms", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> got = parse_fx_milliseconds(c.text);
        // Has to stop the test on a mismatch, because the expected value is dereferenced next.
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.value);
        }
        EXPECT_EQ((*s2v_fx_milliseconds())(c.text), got);
    }
}

TEST(ValueText, OffParserFallsBackToFrequencies) {
    // The word has to match as a whole, in any case, and yields the off value passed in, here 20.
    // Other texts go to the frequency parser, which knows note names: A4 is 440 Hz.
    const ParseCase cases[] = {{"OFF", 20.0f},     {"off", 20.0f}, {"Off", 20.0f},         {"2k", 2.0f},
                               {"2 kHz", 2000.0f}, {"A4", 440.0f}, {"offf", std::nullopt}, {"of", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> got = (*s2v_frequency_or_off(20.0f))(c.text);
        ASSERT_EQ(got.has_value(), c.value.has_value());
        if (got) {
            EXPECT_FLOAT_EQ(*got, *c.value);
        }
    }
}

}  // namespace
}  // namespace dorvik::params
