#include "dorvik/src/presets/unicode_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dorvik::presets {
namespace {

TEST(UnicodeText, LowerCaseUsesTheFullMapping) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"BASS  Choir", "bass  choir"},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},  // ÉTÉ -> été
        {"\xE2\x84\xAA"
         "EYS",
         "keys"},                                                    // KELVIN SIGN -> k
        {"\xC4\xB0", "i\xCC\x87"},                                   // İ -> i + combining dot above
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},                    // ΣΑ -> σα
        {"\xCE\x91\xCE\xA3", "\xCE\xB1\xCF\x82"},                    // ΑΣ -> ας (final)
        {"\xCE\x91\xCE\xA3 x", "\xCE\xB1\xCF\x82 x"},                // final before a space
        {"\xCE\x91\xCE\xA3'\xCE\x91", "\xCE\xB1\xCF\x83'\xCE\xB1"},  // apostrophe skipped
        {"\xCE\xA3", "\xCF\x83"},                                    // alone: not final
        {"1\xCE\xA3", "1\xCF\x83"},                                  // after a digit: not final
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},                    // DESERET CAPITAL LONG I
        {"\xE1\xBE\x88", "\xE1\xBE\x80"},                            // ᾈ -> ᾀ
        {"a\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},  // malformed bytes pass through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_lower_full(c.in), c.out) << c.in;
    }
}

TEST(UnicodeText, UpperCaseUsesTheFullMapping) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Chain", "CHAIN"},
        {"Env 1 \xE2\x86\x92 Amp", "ENV 1 \xE2\x86\x92 AMP"},  // digits and the arrow stay
        {"stra\xC3\x9F"
         "e",
         "STRASSE"},                                 // ß -> SS: the text grows
        {"\xEF\xAC\x83", "FFI"},                     // the ﬃ ligature
        {"\xCE\x90", "\xCE\x99\xCC\x88\xCC\x81"},    // ΐ -> three code points
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},  // été -> ÉTÉ
        {"\xCF\x82\xCF\x83", "\xCE\xA3\xCE\xA3"},    // both sigmas -> Σ
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},    // DESERET SMALL LONG I
        {"a\xFF"
         "b\xC3",
         "A\xFF"
         "B\xC3"},  // malformed bytes pass through
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_upper_full(c.in), c.out) << c.in;
    }
}

TEST(UnicodeText, WhiteSpace) {
    for (const char32_t c : {U' ', U'\t', U'\n', U'\v', U'\f', U'\r', U'\u0085', U'\u00A0', U'\u1680', U'\u2000',
                             U'\u200A', U'\u2028', U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
        EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
    }
    for (const char32_t c : {U'a', U'\u200B', U'\uFEFF', U'\u180E', U'_'}) {
        EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
    }
    EXPECT_EQ(trim_white_space("\xC2\xA0 x y\t\xE3\x80\x80"), "x y");
    EXPECT_EQ(trim_white_space("\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");
    EXPECT_EQ(trim_white_space(" \t "), "");
    EXPECT_EQ(split_white_space("  dark\xE2\x80\x83pad \n\t"), (std::vector<std::string_view>{"dark", "pad"}));
    EXPECT_TRUE(split_white_space(" \xC2\x85 ").empty());
}

}  // namespace
}  // namespace dorvik::presets
