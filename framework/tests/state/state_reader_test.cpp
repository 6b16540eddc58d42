// The saved state's text read where it lies: JSON's grammar and its strings decoded in place, the
// members kept as views and the rest dropped, and a text of any depth or length read without a
// second copy of it.
#include "framework/src/state/state_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/src/state/json_reader.h"
#include "framework/tests/support/allocation_counter.h"

namespace framework::state {
namespace {

std::optional<StateReading> read(std::string& text, const KeepParam& keep = {}, std::string* error = nullptr) {
    return read_state_json(text, keep, error);
}

bool valid_json(std::string text) {
    struct Ignore final : JsonEvents {
        void begin_object() override {}
        void key(std::string_view) override {}
        void end_object() override {}
        void begin_array() override {}
        void end_array() override {}
        void string(std::string_view) override {}
        void number(std::string_view, bool) override {}
        void boolean(bool) override {}
        void null() override {}
    } ignore;
    return read_json(text, ignore);
}

TEST(JsonReader, AcceptsJsonAndNothingElse) {
    struct Case {
        const char* text;
        bool ok;
    };
    const Case cases[] = {
        {R"({})", true},
        {" \t\r\n[1, -0, 0.5, -1.5e-3, 2E+2, true, false, null, \"\", {\"a\": []}] \n", true},
        {"\xEF\xBB\xBF{}", true},  // a byte order mark
        {"", false},
        {"   ", false},
        {"{} {}", false},
        {"{,}", false},
        {R"({"a":1,})", false},
        {"[1,]", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[+1]", false},
        {"[1e]", false},
        {"[-]", false},
        {"[tru]", false},
        {"[nulls]", false},
        {"{\"a\" 1}", false},
        {"{1:1}", false},
        {"[1}", false},
        {"{\"a\":1]", false},
        {"[\"a\tb\"]", false},              // a raw control character
        {"[\"\\x\"]", false},               // no such escape
        {"[\"\\u12\"]", false},             // a short one
        {"[\"\\ud800\"]", false},           // a high surrogate alone
        {"[\"\\udc00\"]", false},           // a low surrogate alone
        {"[\"\\ud800\\u0041\"]", false},    // a high surrogate and no low one
        {"[\"\xC0\xAF\"]", false},          // an overlong form
        {"[\"\xED\xA0\x80\"]", false},      // a surrogate in UTF-8
        {"[\"\xF4\x90\x80\x80\"]", false},  // past U+10FFFF
        {"[\"\xE2\x82\"]", false},          // cut short
        {"[\"\xE2\x82\xAC \xF0\x9F\x8E\xB5\"]", true},
        {"[\"unterminated]", false},
    };
    for (const Case& c : cases) EXPECT_EQ(valid_json(c.text), c.ok) << c.text;
}

TEST(JsonReader, StringsAreDecodedWhereTheyLie) {
    std::string text = R"({"params":{},"fields":{"k\"ey":"a\\b\/c\b\f\n\r\t\u00e9\u20AC\ud83c\udfb5!","plain":"x"}})";
    const char* const begin = text.data();
    const auto state = read(text);
    ASSERT_TRUE(state);
    ASSERT_EQ(state->fields.size(), 2u);
    const auto& [key, value] = *state->fields.begin();
    EXPECT_EQ(key, "k\"ey");
    EXPECT_EQ(value, "a\\b/c\b\f\n\r\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5!");
    // Views into the text itself: nothing was copied.
    EXPECT_GE(value.data(), begin);
    EXPECT_LT(value.data(), begin + text.size());
    EXPECT_EQ(state->fields.at("plain"), "x");
}

TEST(JsonReader, NestingOfAnyDepthIsFollowedWithoutRecursion) {
    constexpr std::size_t depth = 1'000'000;
    std::string deep =
        R"({"junk":)" + std::string(depth, '[') + std::string(depth, ']') + R"(,"params":{},"fields":{}})";
    EXPECT_TRUE(read(deep));
    std::string unbalanced = R"({"junk":)" + std::string(depth, '[') + std::string(depth - 1, ']') + "}";
    EXPECT_FALSE(read(unbalanced));
}

TEST(JsonReader, NumbersPastTheDoubleRangeSaturate) {
    EXPECT_EQ(json_number_value("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(json_number_value("-123456e305"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(json_number_value("0.0000001e-400"), 0.0);
    const double negative_zero = json_number_value("-1e-400");
    EXPECT_EQ(negative_zero, 0.0);
    EXPECT_TRUE(std::signbit(negative_zero));
    EXPECT_EQ(json_number_value("1" + std::string(400, '0')), std::numeric_limits<double>::infinity());
    EXPECT_EQ(json_number_value("0." + std::string(400, '0') + "1"), 0.0);
    EXPECT_EQ(json_number_value("0.1"), 0.1);
    EXPECT_EQ(json_number_value("-0"), 0.0);
}

TEST(StateReader, KeepsOnlyWhatTheCallerTakesButChecksEverything) {
    const auto keep = [](std::string_view id) { return id == "gain" || id == "model"; };
    std::string text =
        R"({"version":"0.1.0","extra":{"x":[1,{"y":null}]},"params":{"gain":{"f32":0.5},"model":{"string":"vosim"},)"
        R"("other":{"i32":3},"gain":{"f32":0.25}},"fields":{"a":"1","a":"2"}})";
    const auto state = read(text, keep);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->version, "0.1.0");
    ASSERT_EQ(state->params.size(), 2u);
    EXPECT_EQ(state->params.at("gain").f32, 0.25f);  // the later member
    EXPECT_EQ(state->params.at("model").string, "vosim");
    EXPECT_EQ(state->fields, (FieldView{{"a", "2"}}));

    // What is not understood is skipped, whether kept or not, and the members after it are read.
    for (const char* odd : {R"("model":{"f64":1})", R"("model":{"i32":1.5})", R"("other":{"f32":1,"f32":2})",
                            R"("model":{"string":["x"]})", R"("other":[{"i32":1}])", R"("model":null)"}) {
        std::string t = std::string(R"({"params":{)") + odd + R"(,"gain":{"f32":0.5}}})";
        const auto read_odd = read(t, keep);
        ASSERT_TRUE(read_odd) << odd;
        EXPECT_EQ(read_odd->params.size(), 1u) << odd;
        EXPECT_EQ(read_odd->params.at("gain").f32, 0.5f) << odd;
    }
    // A fault of syntax anywhere wins over a fault of meaning before it.
    std::string both = R"({"params":{"gain":{"f64":1}},"fields":{}} trailing)";
    std::string error;
    EXPECT_FALSE(read(both, keep, &error));
    EXPECT_EQ(error, "the state is not valid JSON");
}

// Reading a long text costs nothing beyond the text: no token buffer, no tree, no copy of a kept
// string, whatever it holds.
TEST(StateReader, ALongStringCostsNoSecondCopy) {
    const std::string long_value(std::size_t{4} << 20, 'x');
    for (const std::string& value : {long_value, "\\n" + long_value + "\\u00e9"}) {
        std::string text = R"({"version":")" + value + R"(","params":{"model":{"string":")" + value +
                           R"("}},"fields":{"fx_delay_time_2":")" + value + R"("},"junk":[")" + value + R"("]})";
        std::size_t peak = 0;
        {
            framework::testing::CountingWindow window;
            const auto state = read(text);
            ASSERT_TRUE(state);
            EXPECT_EQ(state->params.at("model").string.size(), state->version.size());
            peak = framework::testing::counted_peak_bytes();
        }
        EXPECT_LT(peak, std::size_t{64} << 10);
    }
}

}  // namespace
}  // namespace framework::state
