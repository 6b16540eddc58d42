/*
 * Pins down the parameter builders: the range, skew, smoothing and default each one sets up, and
 * the text it shows and accepts. Text is checked in both directions, with normalized positions
 * formatted to strings and typed strings turned back into plain values. Gains are covered in two
 * forms, one stored as a linear factor and shown in decibels, the other stored in decibels
 * directly.
 */
#include "dorvik/src/params/builders.h"

#include <cmath>

#include <gtest/gtest.h>

namespace dorvik::params {
namespace {

namespace fp = framework::params;

// Parses to a normalized position and maps that back through the range, so entries beyond an end
// come out as that end. A failed parse returns NAN, which also makes the caller's comparison fail.
float typed(const fp::FloatParam& p, std::string_view text) {
    const std::optional<float> n = p.string_to_normalized_value(text);
    EXPECT_TRUE(n.has_value()) << text;
    return n ? p.preview_value(*n) : NAN;
}

TEST(GainParam, RangePutsMinus24dBAtTheMiddle) {
    const fp::FloatParam gain = gain_param(0.0f, 12.0f);
    EXPECT_EQ(gain.name(), "Gain");
    EXPECT_EQ(gain.unit(), " dB");
    EXPECT_EQ(gain.smoothing(), fp::SmoothingStyle::logarithmic(50.0f));
    EXPECT_EQ(gain.range().kind(), fp::FloatRange::Kind::Skewed);
    EXPECT_EQ(gain.range().min(), 0.001f);
    EXPECT_FLOAT_EQ(gain.range().max(), 3.981072f);
    // The factor is chosen so that half travel lands midway in decibels between -60 and 12. Here
    // 0.5^(1/0.1666) is about 0.0156, times the span 3.980 plus the minimum 0.001 gives 0.0631,
    // which is -24 dB.
    EXPECT_FLOAT_EQ(gain.range().factor(), 0.16660678f);
    EXPECT_EQ(gain.default_value(), 1.0f);
    EXPECT_TRUE(gain.is_automatable());
    EXPECT_NEAR(gain.preview_value(0.5f), std::pow(10.0f, -24.0f / 20.0f), 1e-7f);
    EXPECT_EQ(gain.preview_value(0.0f), 0.001f);
    EXPECT_FLOAT_EQ(gain.preview_value(1.0f), 3.981072f);
}

TEST(GainParam, ShowsAndReadsDecibels) {
    const fp::FloatParam gain = gain_param(0.0f, 12.0f);
    EXPECT_EQ(gain.normalized_value_to_string(0.0f, true), "-60.00 dB");
    EXPECT_EQ(gain.normalized_value_to_string(0.5f, false), "-24.00");
    EXPECT_EQ(gain.normalized_value_to_string(1.0f, true), "12.00 dB");
    EXPECT_EQ(gain.normalized_value_to_string(gain.default_normalized_value(), true), "0.00 dB");
    // The floor is 0.001, or -60 dB, rather than true zero, so minus infinity lands there. In the
    // same way 20 dB stops at the 12 dB ceiling.
    EXPECT_EQ(typed(gain, "-inf"), 0.001f);
    EXPECT_NEAR(typed(gain, "6dBFS"), 1.9952623f, 1e-6f);
    EXPECT_FLOAT_EQ(typed(gain, "20 dB"), 3.981072f);
    EXPECT_FLOAT_EQ(typed(gain, " -6 dB "), 0.5011872f);
    EXPECT_FALSE(gain.string_to_normalized_value("loud").has_value());
}

TEST(GainParam, OtherCeilingsMoveTheMiddle) {
    // 0 dB ceiling: the middle of -60..0 is -30 dB.
    const fp::FloatParam gain = gain_param(-6.0f, 0.0f);
    EXPECT_FLOAT_EQ(gain.range().max(), 1.0f);
    EXPECT_NEAR(gain.preview_value(0.5f), std::pow(10.0f, -30.0f / 20.0f), 1e-6f);
    EXPECT_NEAR(gain.default_value(), 0.5011872f, 1e-6f);
}

TEST(UnitFloatParam, PercentAmountsOverZeroToOne) {
    const fp::FloatParam jitter = unit_float_param("Jitter", 0.05f);
    EXPECT_EQ(jitter.name(), "Jitter");
    // The unit is empty because the formatter writes the percent sign itself; a unit here would
    // show twice.
    EXPECT_EQ(jitter.unit(), "");
    EXPECT_EQ(jitter.default_value(), 0.05f);
    EXPECT_EQ(jitter.range(), fp::FloatRange::linear(0.0f, 1.0f));
    EXPECT_EQ(jitter.smoothing(), fp::SmoothingStyle::linear(20.0f));
    EXPECT_EQ(jitter.normalized_value_to_string(jitter.normalized_value(), true), "5%");
    EXPECT_FLOAT_EQ(typed(jitter, "12.5 %"), 0.125f);
    EXPECT_FLOAT_EQ(typed(jitter, "50 %"), 0.5f);
    // A bare number is still read as a percentage, so 0.5 means half a percent and not half of the
    // range.
    EXPECT_FLOAT_EQ(typed(jitter, "0.5"), 0.005f);
    EXPECT_EQ(typed(jitter, "400%"), 1.0f);
}

TEST(GainDbParam, LinearDecibelsWithTwoDecimals) {
    const fp::FloatParam p = gain_db_param("EQ Low Gain", 0.0f);
    // The plain value is already in decibels, so the range is linear and 0 dB sits exactly at the
    // middle.
    EXPECT_EQ(p.range(), fp::FloatRange::linear(-18.0f, 18.0f));
    EXPECT_EQ(p.smoothing(), fp::SmoothingStyle::linear(20.0f));
    EXPECT_EQ(p.normalized_value_to_string(0.5f, true), "0.00 dB");
    EXPECT_EQ(p.normalized_value_to_string(0.0f, true), "-18.00 dB");
    EXPECT_FLOAT_EQ(typed(p, "3.5 dB"), 3.5f);
    EXPECT_FLOAT_EQ(typed(p, "-30"), -18.0f);
}

TEST(FreqParam, SkewedFrequenciesWithNoteEntry) {
    const fp::FloatParam p = freq_param("Filter Cutoff", 1000.0f, 20.0f, 20000.0f);
    EXPECT_EQ(p.range(), fp::FloatRange::skewed(20.0f, 20000.0f, 0.25f));
    EXPECT_EQ(p.smoothing(), fp::SmoothingStyle::linear(20.0f));
    EXPECT_EQ(p.unit(), "");
    EXPECT_EQ(p.normalized_value_to_string(p.default_normalized_value(), true), "1.0 kHz");
    EXPECT_EQ(p.normalized_value_to_string(0.0f, true), "20 Hz");
    EXPECT_FLOAT_EQ(typed(p, "A4"), 440.0f);
    EXPECT_FLOAT_EQ(typed(p, "2 kHz"), 2000.0f);
    EXPECT_FLOAT_EQ(typed(p, "2k"), 20.0f);  // 2 Hz, clamped to the range
    // A cents offset scales the note: 440 * 2^(100/1200) is 466.16 Hz, one semitone up.
    EXPECT_FLOAT_EQ(typed(p, "A4, +100 cents"), 466.16376f);
}

TEST(FreqParamWithOff, LowAndHighCutsReadOffAtTheirEnd) {
    // The last argument is the plain value that reads as Off: the bottom of the range for a low
    // cut, the top for a high cut. The word is accepted in either case and maps back to that
    // value.
    const fp::FloatParam low = freq_param_with_off("Delay Low Cut", 20.0f, 20.0f, 20000.0f, 20.0f);
    EXPECT_EQ(low.normalized_value_to_string(0.0f, true), "Off");
    EXPECT_EQ(low.normalized_value_to_string(low.range().normalize(1000.0f), true), "1.0 kHz");
    EXPECT_EQ(typed(low, "OFF"), 20.0f);
    EXPECT_FLOAT_EQ(typed(low, "C#3"), 138.59132f);

    const fp::FloatParam high = freq_param_with_off("Delay High Cut", 20000.0f, 20.0f, 20000.0f, 20000.0f);
    EXPECT_EQ(high.normalized_value_to_string(1.0f, true), "Off");
    // Close to the end is not enough: 19900 Hz still shows as a frequency.
    EXPECT_EQ(high.normalized_value_to_string(high.range().normalize(19900.0f), true), "19.9 kHz");
    EXPECT_EQ(typed(high, "off"), 20000.0f);
    EXPECT_EQ(high.range(), fp::FloatRange::skewed(20.0f, 20000.0f, 0.25f));
}

}  // namespace
}  // namespace dorvik::params
