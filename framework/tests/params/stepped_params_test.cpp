// Integer, enumeration and boolean parameters, and the uniform handle over all four kinds.
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "framework/src/params/param_ref.h"

namespace framework::params {
namespace {

// Each name differs from its id only in the case of the first letter, so a lookup that used the
// wrong table or ignored case would show up in the tests below.
constexpr std::array<std::string_view, 4> kTableNames{"Bass", "Tenor", "Alto", "Soprano"};
constexpr std::array<std::string_view, 4> kTableIds{"bass", "tenor", "alto", "soprano"};

IntParam bend_range() { return IntParam("Bend Range", 2, IntRange{0, 24}).with_unit(" st"); }
EnumParam table() { return EnumParam("Table", 1, kTableNames, kTableIds); }

TEST(IntParam, MapsWithHalvesRoundedAwayFromZero) {
    IntParam p = bend_range();
    EXPECT_EQ(p.step_count(), 24);
    EXPECT_FLOAT_EQ(p.normalized_value(), 2.0f / 24.0f);
    struct Case {
        float normalized;
        std::int32_t value;
    };
    // 0.5 / 24 is half a step: it rounds up, away from zero.
    const Case cases[] = {{0.0f, 0},  {0.5f / 24.0f, 1}, {0.49f / 24.0f, 0}, {0.5f, 12},
                          {1.0f, 24}, {-3.0f, 0},        {7.0f, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.normalized);
        p.set_normalized_value(c.normalized);
        EXPECT_EQ(p.value(), c.value);
        // The normalized value is read back from the stored integer, not from what was written:
        // writing 0.49 / 24 stores 0 and reads 0.0, while writing 0.5 / 24 stores 1 and reads 1 /
        // 24.
        EXPECT_FLOAT_EQ(p.normalized_value(), static_cast<float>(c.value) / 24.0f);
    }
    IntParam wide("Wide", 0, IntRange{-5, 5});
    // A negative half tells rounding away from zero from rounding up: -2.5 gives -3, not -2.
    wide.set_plain_value_from_double(-2.5);
    EXPECT_EQ(wide.value(), -3);
    // Converting a double beyond the integer's range is undefined in C++, so the value has to be
    // limited to the range before the conversion.
    wide.set_plain_value_from_double(1e20);
    EXPECT_EQ(wide.value(), 5);
    // NaN has no place in the range, so the write is ignored and the 5 from the line before stays.
    wide.set_plain_value_from_double(std::nan(""));
    EXPECT_EQ(wide.value(), 5);
}

TEST(IntParam, FullWidthRangeNeitherOverflowsNorLosesItsEnds) {
    IntParam p("Any", 0, IntRange{INT32_MIN, INT32_MAX});
    // The full range has 2^32 - 1 steps, which a 32-bit signed count cannot hold, so it saturates
    // at INT32_MAX.
    EXPECT_EQ(p.step_count(), INT32_MAX);
    p.set_normalized_value(1.0f);
    EXPECT_EQ(p.value(), INT32_MAX);
    p.set_normalized_value(0.0f);
    EXPECT_EQ(p.value(), INT32_MIN);
}

TEST(IntParam, TextIsTheIntegerAndParsingWantsAWholeNumber) {
    IntParam p = bend_range();
    // The flag decides whether the unit follows the number; 0.5 of 24 steps is 12.
    EXPECT_EQ(p.normalized_value_to_string(0.5f, true), "12 st");
    EXPECT_EQ(p.normalized_value_to_string(0.5f, false), "12");
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Whole numbers outside the range are limited to it, so 99 gives 24 and -4 gives 0. A
    // fraction, a word, or a number too big for 32 bits is refused instead.
    const Case cases[] = {{"12 st", 12},
                          {" 12 ", 12},
                          {"+3", 3},
                          {"99", 24},
                          {"-4", 0},
                          {"12.5", std::nullopt},
                          {"twelve", std::nullopt},
                          {"99999999999", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<float> n = p.string_to_normalized_value(c.text);
        // This has to stop the test on a mismatch, because the comparison below dereferences
        // c.value whenever n has a value.
        ASSERT_EQ(n.has_value(), c.value.has_value());
        if (n) {
            // preview_value turns the normalized result back into an integer, so the check needs
            // no float tolerance.
            EXPECT_EQ(p.preview_value(*n), *c.value);
        }
    }
}

TEST(IntParam, ModulationOffsetMovesTheEffectiveValueOnly) {
    IntParam p = bend_range();
    p.set_modulation_offset(0.5f);
    // The offset is in normalized units: 0.5 of 24 steps adds 12 to the stored 2. With -1.0 the
    // sum falls below zero and is held at the bottom of the range.
    EXPECT_EQ(p.value(), 14);
    EXPECT_EQ(p.unmodulated_value(), 2);
    p.set_modulation_offset(-1.0f);
    EXPECT_EQ(p.value(), 0);
}

TEST(EnumParam, ShowsAndParsesDisplayNamesExactly) {
    EnumParam p = table();
    EXPECT_EQ(p.kind(), ParamKind::Enum);
    EXPECT_EQ(p.variant_count(), 4);
    EXPECT_EQ(p.step_count(), 3);
    EXPECT_EQ(p.index(), 1);
    EXPECT_FLOAT_EQ(p.normalized_value(), 1.0f / 3.0f);
    EXPECT_EQ(p.normalized_value_to_string(p.normalized_value(), true), "Tenor");
    EXPECT_EQ(p.normalized_value_to_string(1.0f, false), "Soprano");
    EXPECT_FLOAT_EQ(*p.string_to_normalized_value("Alto"), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(*p.string_to_normalized_value("  Alto "), 2.0f / 3.0f);
    // Both texts are valid ids, yet text parsing looks only at display names and respects case.
    EXPECT_FALSE(p.string_to_normalized_value("tenor").has_value());
    EXPECT_FALSE(p.string_to_normalized_value("alto").has_value());
}

TEST(EnumParam, IdsSelectVariantsCaseSensitively) {
    EnumParam p = table();
    EXPECT_EQ(p.current_id(), "tenor");
    EXPECT_TRUE(p.set_by_id("soprano"));
    EXPECT_EQ(p.index(), 3);
    // "Bass" is a display name, not an id, so the call reports failure and must leave the
    // selection at 3.
    EXPECT_FALSE(p.set_by_id("Bass"));
    EXPECT_EQ(p.index(), 3);
    EXPECT_EQ(p.index_of_id("alto"), 2);
    // Reading a name or id outside the table gives an empty text, whereas setting an index outside
    // it, as with 40 below, goes to the nearest end.
    EXPECT_EQ(p.id_of(9), "");
    EXPECT_EQ(p.display_name_of(-1), "");
    p.set_index(40);
    EXPECT_EQ(p.index(), 3);
    p.set_normalized_value(0.5f);  // 1.5 steps rounds away from zero
    EXPECT_EQ(p.index(), 2);
}

TEST(EnumParam, EmptyTablesStayDefined) {
    // The default of 3 has no variant to point at. The count is held at one and the index at 0, so
    // no caller meets a count of zero.
    EnumParam p("Nothing", 3, {}, {});
    EXPECT_EQ(p.variant_count(), 1);
    EXPECT_EQ(p.index(), 0);
    EXPECT_EQ(p.normalized_value_to_string(1.0f, true), "");
    EXPECT_FALSE(p.has_ids());
    EXPECT_FALSE(p.string_to_normalized_value("").has_value());
}

TEST(BoolParam, ThresholdTextsAndParsing) {
    BoolParam p("Mod 1 Flip", false);
    EXPECT_EQ(p.step_count(), 1);
    struct Case {
        float normalized;
        bool on;
    };
    // The threshold is strict: exactly 0.5 is still off, and only something above it is on.
    for (const Case c : {Case{0.5f, false}, Case{0.500001f, true}, Case{1.0f, true}, Case{0.2f, false}}) {
        p.set_normalized_value(c.normalized);
        EXPECT_EQ(p.value(), c.on) << c.normalized;
        EXPECT_EQ(p.normalized_value(), c.on ? 1.0f : 0.0f);
        EXPECT_EQ(p.normalized_value_to_string(c.normalized, true), c.on ? "On" : "Off");
    }
    for (const char* on : {"on", "ON", " True ", "tRuE"}) {
        EXPECT_EQ(p.string_to_normalized_value(on), 1.0f) << on;
    }
    // Unlike integers and enumerations, a boolean never refuses these texts: whatever is not "on"
    // or "true" reads as off, even "yes" and "1".
    for (const char* off : {"yes", "off", "1", ""}) {
        EXPECT_EQ(p.string_to_normalized_value(off), 0.0f) << off;
    }
    p.set_value(false);
    // The stored value counts as 0.0, so the offset gives 0.7, which is past the threshold, while
    // the stored value itself stays off.
    p.set_modulation_offset(0.7f);
    EXPECT_TRUE(p.value());
    EXPECT_FALSE(p.unmodulated_value());
}

TEST(ParamRef, HandlesEveryKindUniformly) {
    FloatParam gain("Gain", 1.0f, FloatRange::linear(0.0f, 2.0f));
    IntParam bend = bend_range();
    BoolParam flip("Flip", true);
    EnumParam tab = table();
    const ParamRef refs[] = {gain, bend, flip, tab};
    const ParamKind kinds[] = {ParamKind::Float, ParamKind::Int, ParamKind::Bool, ParamKind::Enum};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(refs[i].kind(), kinds[i]);
        refs[i]->set_normalized_value(1.0f);
        EXPECT_EQ(refs[i]->normalized_value(), 1.0f);
    }
    // The address check proves that the handle refers to the caller's own parameter and not to a
    // copy; asking for the wrong kind gives null.
    EXPECT_EQ(refs[0].as_float(), &gain);
    EXPECT_EQ(refs[0].as_int(), nullptr);
    EXPECT_EQ(refs[3].as_enum(), &tab);
    EXPECT_EQ(refs[2].as_bool(), &flip);
    EXPECT_EQ(refs[1]->plain_value_as_double(), 24.0);
    // The loop moved gain to the top of its range, 2.0, so the default must come from the
    // declaration and not from the current value.
    EXPECT_EQ(refs[0]->default_plain_value_as_double(), 1.0);
    EXPECT_EQ(refs[3]->normalized_value_to_string(0.0f, true), "Bass");
    // Two handles made separately are equal when they refer to the same parameter.
    EXPECT_TRUE(refs[1] == ParamRef(bend));
    EXPECT_FALSE(refs[1] == refs[2]);
}

}  // namespace
}  // namespace framework::params
