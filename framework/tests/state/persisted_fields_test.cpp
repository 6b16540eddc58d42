/*
 * Checks how field keys are selected and shortened by a prefix or an element suffix, and how
 * control characters in a text are made visible.
 */
#include <gtest/gtest.h>

#include "framework/src/state/persisted_fields.h"

namespace framework::state {
namespace {

TEST(PersistedFields, PrefixAndSuffixCutsAreBytewise) {
    const FieldView fields{{"fx_delay_time_2", "a"}, {"env1_", "b"}, {"k_01", "c"}, {"k_11", "d"}, {"Fx_x", "e"}};
    EXPECT_EQ(collect_prefixed_fields(fields, "fx_"), (FieldView{{"delay_time_2", "a"}}));
    // A key that is nothing but the prefix is kept, with an empty name.
    EXPECT_EQ(collect_prefixed_fields(fields, "env1_"), (FieldView{{"", "b"}}));
    EXPECT_EQ(collect_suffixed_fields(fields, element_suffix(2)), (FieldView{{"fx_delay_time", "a"}}));
    EXPECT_TRUE(collect_suffixed_fields(fields, element_suffix(1)).empty());  // k_01 and k_11 reach no element 1
    EXPECT_TRUE(collect_suffixed_fields(fields, element_suffix(0)).empty());
    EXPECT_EQ(element_suffix(10), "_10");
}

TEST(PersistedFields, ControlCharactersAreEscapedForLogs) {
    EXPECT_EQ(escape_control_chars("plain key"), "plain key");
    // The explicit length of 10 keeps the zero byte and the z after it, where a plain literal
    // would end.
    EXPECT_EQ(escape_control_chars(std::string("a\nb\x1b[31m\0z", 10)), "a\\x0ab\\x1b[31m\\x00z");
    // The backslash is doubled so that a real one cannot be mistaken for an escape.
    EXPECT_EQ(escape_control_chars("back\\slash\x7f"), "back\\\\slash\\x7f");
    EXPECT_EQ(escape_control_chars("\xE2\x80\x94"), "\xE2\x80\x94");
}

}  // namespace
}  // namespace framework::state
