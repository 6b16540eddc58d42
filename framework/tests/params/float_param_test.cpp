#include "framework/src/params/float_param.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/src/params/formatters.h"

namespace framework::params {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

FloatParam rise() {
    return FloatParam("Rise", 3.0f, FloatRange::skewed(0.3f, 20.0f, 0.35355338f))
        .with_smoother(SmoothingStyle::linear(20.0f));
}

TEST(FloatParam, StartsAtItsDefaultEverywhere) {
    const FloatParam p = rise();
    EXPECT_EQ(p.kind(), ParamKind::Float);
    EXPECT_EQ(p.name(), "Rise");
    EXPECT_EQ(p.value(), 3.0f);
    EXPECT_EQ(p.unmodulated_value(), 3.0f);
    EXPECT_EQ(p.default_value(), 3.0f);
    EXPECT_NEAR(p.normalized_value(), 0.4952759f, 2e-7f);
    EXPECT_EQ(p.default_normalized_value(), p.normalized_value());
    EXPECT_EQ(p.step_count(), 0);
    EXPECT_TRUE(p.is_automatable());
    EXPECT_FALSE(p.is_hidden());
    EXPECT_EQ(p.smoothing(), SmoothingStyle::linear(20.0f));
}

TEST(FloatParam, SetsClampIntoTheRangeAndNonFiniteSetsAreIgnored) {
    FloatParam p = rise();
    p.set_value(50.0f);
    EXPECT_EQ(p.value(), 20.0f);
    EXPECT_EQ(p.normalized_value(), 1.0f);
    p.set_normalized_value(-1.0f);
    EXPECT_EQ(p.value(), 0.3f);
    p.set_normalized_value(0.5f);
    EXPECT_NEAR(p.value(), 3.0734785f, 1e-6f);
    for (float bad : {kNaN, kInf, -kInf}) {
        p.set_value(bad);
        p.set_normalized_value(bad);
        p.set_plain_value_from_double(static_cast<double>(bad));
        p.set_modulation_offset(bad);
    }
    EXPECT_NEAR(p.value(), 3.0734785f, 1e-6f);
    EXPECT_EQ(p.normalized_value(), 0.5f);
    EXPECT_EQ(p.modulation_offset(), 0.0f);
    p.set_plain_value_from_double(1e300);
    EXPECT_EQ(p.value(), 20.0f);
}

// A host may send -0 (a fuzzed event list did); the parameter holds it as 0, as the saved state
// gives it back.
TEST(FloatParam, ANegativeZeroNormalisedValueIsHeldAsZero) {
    FloatParam p = rise();
    EXPECT_FALSE(std::signbit(p.set_normalized_value(-0.0)));
    EXPECT_EQ(p.value(), 0.3f);
    EXPECT_FALSE(std::signbit(p.unmodulated_normalized_value()));
}

// The saved state keeps the plain value, so whatever normalised value a host sets must be one that
// value gives back; low on a skewed range, normalised floats are finer than the plain floats (a
// fuzzed event list sent the first of these).
TEST(FloatParam, ANormalisedValueIsHeldAsTheSavedPlainValueGivesItBack) {
    FloatParam length("Length", 10.0f, FloatRange::skewed(2.0f, 100.0f, 0.5f));
    FloatParam reloaded("Length", 10.0f, FloatRange::skewed(2.0f, 100.0f, 0.5f));
    for (const float n : {0.005096435546875f, 0.0001f, 0.0050964f, 0.25f, 0.5f, 0.999f}) {
        SCOPED_TRACE(n);
        const double reported = length.set_normalized_value(n);
        EXPECT_EQ(reported, static_cast<double>(length.unmodulated_normalized_value()));
        EXPECT_NEAR(reported, n, 1e-5);
        reloaded.set_value(length.unmodulated_value());
        EXPECT_EQ(reloaded.unmodulated_normalized_value(), length.unmodulated_normalized_value());
        EXPECT_EQ(length.set_normalized_value(reported), reported);  // an echo moves nothing
        EXPECT_EQ(length.unmodulated_normalized_value(), reloaded.unmodulated_normalized_value());
    }
}

// A host that sends back the normalised value a parameter reports (as hosts do when they reopen
// a project) leaves the plain value exactly as it was, though that value does not survive the
// trip through its normalised form.
TEST(FloatParam, WritingBackTheReportedNormalisedValueKeepsThePlainValue) {
    FloatParam p = rise();
    for (const float plain : {3.0f, 0.3f, 7.1f, 19.99f, 1.234567f}) {
        p.set_value(plain);
        const float reported = p.unmodulated_normalized_value();
        EXPECT_EQ(p.set_normalized_value(reported), reported);
        EXPECT_EQ(p.unmodulated_value(), plain) << plain;
        EXPECT_EQ(p.unmodulated_normalized_value(), reported) << plain;
    }
    p.set_value(3.0f);
    p.set_normalized_value(0.5f);  // any other value is taken as given
    EXPECT_EQ(p.unmodulated_normalized_value(), 0.5f);
    EXPECT_NE(p.unmodulated_value(), 3.0f);
}

// What a host is told of a plain value, in double precision, comes back as that plain value; a
// normalised value a float holds is kept as given, as a knob or a host set it.
TEST(FloatParam, AnExactNormalisedValueLandsOnThePlainValueItNames) {
    FloatParam p = rise();
    for (const float plain : {0.3f, 0.30000001f, 3.0f, 7.3f, 19.999998f, 20.0f}) {
        SCOPED_TRACE(plain);
        const double n = p.exact_normalized(plain);
        EXPECT_EQ(p.set_normalized_value(n), n);
        EXPECT_EQ(p.unmodulated_value(), plain);
        EXPECT_EQ(p.preview_plain(n), static_cast<double>(plain));
        EXPECT_EQ(p.preview_normalized(plain), static_cast<float>(n));
    }
    (void)p.set_normalized_value(0.25f);
    EXPECT_EQ(p.unmodulated_normalized_value(), 0.25f);
    EXPECT_EQ(p.exact_normalized(kNaN), 0.0);
    EXPECT_EQ(p.exact_normalized(1e300), 1.0);
}

TEST(FloatParam, ModulationOffsetAddsInNormalisedSpaceAndClamps) {
    FloatParam p("Cutoff", 0.0f, FloatRange::linear(0.0f, 100.0f));
    p.set_value(90.0f);
    p.set_modulation_offset(0.25f);
    EXPECT_EQ(p.value(), 100.0f);
    EXPECT_EQ(p.normalized_value(), 1.0f);
    EXPECT_EQ(p.unmodulated_value(), 90.0f);
    EXPECT_FLOAT_EQ(p.unmodulated_normalized_value(), 0.9f);
    p.set_value(10.0f);  // the offset stays while the base moves
    EXPECT_FLOAT_EQ(p.value(), 35.0f);
    p.set_modulation_offset(-0.5f);
    EXPECT_EQ(p.value(), 0.0f);
    p.set_modulation_offset(0.0f);
    EXPECT_EQ(p.value(), 10.0f);
}

TEST(FloatParam, SmootherFollowsEffectiveValueAndSnaps) {
    FloatParam p("Amount", 0.0f, FloatRange::linear(0.0f, 1.0f));
    p.with_smoother(SmoothingStyle::linear(20.0f));
    p.set_sample_rate(48000.0f);
    p.set_value(0.96f);
    EXPECT_FLOAT_EQ(p.next_smoothed(), 0.001f);
    EXPECT_TRUE(p.is_smoothing());
    p.snap_smoother();
    EXPECT_EQ(p.next_smoothed(), 0.96f);
    EXPECT_FALSE(p.is_smoothing());
    p.set_modulation_offset(-0.96f);
    EXPECT_LT(p.next_smoothed(), 0.96f);
}

TEST(FloatParam, UnsmoothedValueIsSeenFromTheNextSample) {
    FloatParam p("Vel Curve", 0.0f, FloatRange::linear(-1.0f, 1.0f));
    EXPECT_EQ(p.next_smoothed(), 0.0f);
    p.set_value(0.3f);
    EXPECT_EQ(p.next_smoothed(), 0.3f);
    p.set_value(-0.2f);
    EXPECT_EQ(p.next_smoothed(), -0.2f);
}

TEST(FloatParam, PlainTextIsTheShortestDecimalThenTheUnit) {
    FloatParam p = FloatParam("Level", 0.0f, FloatRange::linear(0.0f, 100.0f)).with_unit(" Hz");
    EXPECT_EQ(p.normalized_value_to_string(0.5f, false), "50");
    EXPECT_EQ(p.normalized_value_to_string(0.5f, true), "50 Hz");
    EXPECT_EQ(p.normalized_value_to_string(0.001f, false), "0.1");
    p.with_value_to_string(rounded_value_to_string(2));
    EXPECT_EQ(p.normalized_value_to_string(0.00123f, true), "0.12 Hz");
}

struct ParseCase {
    const char* text;
    std::optional<float> plain;
};

TEST(FloatParam, PlainParsingTrimsStripsTheUnitAndClamps) {
    const FloatParam p = FloatParam("Level", 0.0f, FloatRange::linear(0.0f, 100.0f)).with_unit(" Hz");
    const ParseCase cases[] = {
        {"  42  ", 42.0f},      {"42 Hz", 42.0f},        {"42 Hz Hz", 42.0f}, {"+7.5", 7.5f},
        {"1e1", 10.0f},         {"250", 100.0f},         {"-3", 0.0f},        {"-inf", 0.0f},
        {"42Hz", std::nullopt}, {"forty", std::nullopt}, {"", std::nullopt},  {"nan", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> n = p.string_to_normalized_value(c.text);
        ASSERT_EQ(n.has_value(), c.plain.has_value());
        if (n) {
            EXPECT_FLOAT_EQ(p.preview_value(*n), *c.plain);
        }
    }
}

TEST(FloatParam, OwnParserRunsOnTrimmedTextAndItsResultIsClamped) {
    const FloatParam p =
        FloatParam("Jitter", 0.05f, FloatRange::linear(0.0f, 1.0f)).with_string_to_value(percent_string_to_value());
    EXPECT_FLOAT_EQ(*p.string_to_normalized_value(" 12.5 % "), 0.125f);
    EXPECT_EQ(*p.string_to_normalized_value("250%"), 1.0f);
    EXPECT_FALSE(p.string_to_normalized_value("lots").has_value());
}

TEST(FloatParam, BuildersSetFlagsAndMovingKeepsState) {
    FloatParam p = FloatParam("Preset", 0.0f, FloatRange::linear(0.0f, 1.0f)).non_automatable();
    EXPECT_FALSE(p.is_automatable());
    EXPECT_FALSE(p.is_hidden());
    p.set_value(0.25f);
    FloatParam moved = std::move(p);
    EXPECT_EQ(moved.value(), 0.25f);
    EXPECT_EQ(moved.flags(), ParamFlags::NonAutomatable);
    moved = FloatParam("Slot", 0.0f, FloatRange::linear(0.0f, 1.0f)).hidden();
    EXPECT_TRUE(moved.is_hidden());
    EXPECT_FALSE(moved.is_automatable());
    EXPECT_EQ(moved.name(), "Slot");
}

}  // namespace
}  // namespace framework::params
