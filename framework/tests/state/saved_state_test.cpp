/*
 * Tests the text form of saved state at two levels: single floats, and the whole JSON document
 * built from them. Floats must come out as short text that reads back to the same value. The
 * document tests write a state, parse it and write it again, then go through texts that must be
 * accepted, accepted in part or refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "framework/src/state/state_float_text.h"
#include "framework/src/state/saved_state.h"

namespace framework::state {
namespace {

TEST(StateFloatText, ShortestRoundTripWithWholeNumbersKeepingPointZero) {
    struct Case {
        float value;
        const char* text;
    };
    // The cases sit on both sides of each change of notation: 1e-6 is written out but 1e-7 takes
    // an exponent, and 1e12 is written out but 1e13 takes one. Plain whole numbers keep ".0";
    // exponent forms do not gain it.
    const Case cases[] = {
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {0.3f, "0.3"},
        {0.71f, "0.71"},
        {20000.0f, "20000.0"},
        {0.0001f, "0.0001"},
        {0.001f, "0.001"},
        {3.981072f, "3.981072"},
        {-0.5f, "-0.5"},
        {0.35355338f, "0.35355338"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {1.5e-7f, "1.5e-7"},
        {1e20f, "1e20"},
        {1234567.0f, "1234567.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1.2345679e13f, "1.2345679e13"},
        {0.1f + 0.2f, "0.3"},
        {16777216.0f, "16777216.0"},
        {3.0734785f, "3.0734785"},
        {std::numeric_limits<float>::max(), "3.4028235e38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) {
        const auto text = state_float_text(c.value);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.text);
        // Reading back alone would not catch a lost sign on -0.0, because it compares equal to
        // 0.0; the text comparison above does.
        EXPECT_EQ(std::strtof(text->c_str(), nullptr), c.value) << c.text;
    }
    EXPECT_FALSE(state_float_text(std::numeric_limits<float>::quiet_NaN()).has_value());
    EXPECT_FALSE(state_float_text(-std::numeric_limits<float>::infinity()).has_value());
}

TEST(StateFloatText, EveryTextReadsBackToTheSameFloat) {
    // A fixed seed and wrapping unsigned arithmetic give the same sequence of bit patterns on each
    // run, so a failure can be repeated.
    std::uint32_t bits = 0x12345678u;
    for (int i = 0; i < 200000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float v;
        // Copying the bytes reinterprets the bits without breaking the aliasing rules, and reaches
        // tiny, huge and non-finite floats that a range of ordinary values would miss.
        std::memcpy(&v, &bits, sizeof v);
        const auto text = state_float_text(v);
        // An exponent field of all ones means infinity or NaN, about one pattern in 256; those
        // must give no text.
        if (!std::isfinite(v)) {
            EXPECT_FALSE(text);
            continue;
        }
        ASSERT_TRUE(text);
        // Stops at the first failure instead of reporting up to 200000 of them.
        ASSERT_EQ(std::strtof(text->c_str(), nullptr), v) << *text;
    }
}

TEST(SavedStateJson, WritesCompactMembersInOrderAndReadsBack) {
    SavedState s;
    s.version = "0.1.0";
    s.params["gain"] = SavedValue::of_f32(1.0f);
    s.params["bend"] = SavedValue::of_i32(2);
    s.params["model"] = SavedValue::of_string("fof");
    s.params["flip"] = SavedValue::of_bool(false);
    // JSON has no NaN, so this member is written as null.
    s.params["odd"] = SavedValue::of_f32(std::numeric_limits<float>::quiet_NaN());
    s.fields["Zed\n\"q\""] = "v\\";
    const std::string text = write_state_json(s);
    // The params were added with gain first but are written in key order, so equal states give
    // equal text.
    EXPECT_EQ(text,
              "{\"version\":\"0.1.0\",\"params\":{\"bend\":{\"i32\":2},\"flip\":{\"bool\":false},"
              "\"gain\":{\"f32\":1.0},\"model\":{\"string\":\"fof\"},\"odd\":{\"f32\":null}},"
              "\"fields\":{\"Zed\\n\\\"q\\\"\":\"v\\\\\"}}");
    const auto back = parse_state_json(text);
    ASSERT_TRUE(back);
    // Comparing the rewritten text covers all members at once, including the one without a value,
    // which a float comparison could not match as NaN.
    EXPECT_EQ(write_state_json(*back), text);
    EXPECT_FALSE(back->params.at("odd").f32.has_value());
}

// A text is a state when it is an object with a "params" object; inside it, what this version
// does not understand is skipped and the rest is read.
TEST(SavedStateJson, ParseRules) {
    struct Case {
        const char* text;
        const char* kept;  // the params members read, in order; nullptr: refused
    };
    // A bad member costs only itself, so most cases pair a faulty "a" with a good "b" that must
    // survive. For i32, 2147483648 is one past the maximum and is skipped, -2147483648 is the
    // minimum and is kept, and 2.0 is not taken as an integer. Broken syntax, or "params" missing
    // or not an object, refuses the whole text.
    const Case cases[] = {
        {R"({"params":{},"fields":{}})", ""},  // version may be missing
        {R"({"version":"9","params":{},"fields":{},"extra":[1]})", ""},
        {R"({"version":"0.1.0","params":{"a":{"i32":1}}})", "a"},  // so may fields
        {R"({"version":1,"params":{"a":{"i32":1}},"fields":{}})", "a"},
        {R"({"params":{"a":{"i32":1}},"fields":[]})", "a"},
        {R"({"params":{"a":{"f64":1.0},"b":{"i32":2}},"fields":{}})", "b"},  // a later kind
        {R"({"params":{"a":{"f32":1.0,"i32":1},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":1.0,"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":[{"i32":1}],"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"f32":"1"},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"f32":{"x":1}},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"f32":3}},"fields":{}})", "a"},  // an integer fits a float
        {R"({"params":{"a":{"f32":null}},"fields":{}})", "a"},
        {R"({"params":{"a":{"f32":1e300}},"fields":{}})", "a"},  // kept as no value
        {R"({"params":{"a":{"i32":2.0},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"i32":2147483648},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"i32":99999999999999999999}},"fields":{}})", ""},
        {R"({"params":{"a":{"i32":-2147483648}},"fields":{}})", "a"},
        {R"({"params":{"a":{"bool":1},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"string":3},"b":{"i32":2}},"fields":{}})", "b"},
        {R"({"params":{"a":{"i32":1}},"fields":{"k":1}})", "a"},
        // No state at all.
        {R"({"version":"0.1.0","fields":{}})", nullptr},
        {R"({"params":[],"fields":{}})", nullptr},
        {R"({"params":"","fields":{}})", nullptr},
        {R"({"params":{},"fields":{}} trailing)", nullptr},
        {R"({"params":{"a":{"i32":1}},"fields":{})", nullptr},
        {R"([])", nullptr},
        {R"("params")", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto s = parse_state_json(c.text, &error);
        // An empty kept still means a state was read, only with no params; nullptr alone means
        // refusal.
        ASSERT_EQ(s.has_value(), c.kept != nullptr) << c.text;
        if (!s) {
            // A refusal must also say why, through the optional second argument.
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        std::string kept;
        for (const auto& [id, value] : s->params) kept += (kept.empty() ? "" : ",") + id;
        EXPECT_EQ(kept, c.kept) << c.text;
    }
    // Fields follow the same rule as params: the number under "k" is skipped and its neighbour
    // stays.
    const auto skipped_field = parse_state_json(R"({"params":{},"fields":{"k":1,"l":"v"}})");
    ASSERT_TRUE(skipped_field);
    EXPECT_EQ(skipped_field->fields, (FieldMap{{"l", "v"}}));
    // The loop above compares only ids, so this looks at the value itself: 1e300 is beyond a
    // float, and the member stays without a number rather than becoming infinity.
    const auto huge = parse_state_json(R"({"params":{"a":{"f32":1e300}},"fields":{}})");
    ASSERT_TRUE(huge);
    EXPECT_FALSE(huge->params.at("a").f32.has_value());
}

}  // namespace
}  // namespace framework::state
