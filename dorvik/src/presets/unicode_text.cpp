/*
 * Walks UTF-8 text one code point at a time to change its case, trim it, or split it at white
 * space. All the public functions that take text go through one decoder, which takes at least one
 * byte even from malformed input, so their loops always move forward. Case mappings and character
 * properties are found by binary search in the sorted generated tables. The case functions build a
 * new string, while trimming and splitting return views into the caller's text, which must outlive
 * them.
 */
#include "dorvik/src/presets/unicode_text.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "dorvik/src/presets/unicode_tables.h"

namespace dorvik::presets {

namespace {

// Lies above U+10FFFF, so no decoded character can be mistaken for it.
constexpr char32_t kNotDecoded = 0xFFFFFFFF;

struct Decoded {
    char32_t code;     // kNotDecoded for a malformed byte
    std::size_t size;  // bytes taken, at least 1
};

// Decodes one UTF-8 sequence; a malformed, overlong or truncated one yields one byte.
Decoded decode_at(std::string_view text, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        return {b0, 1};
    }
    // The lead byte gives the length and the top bits of the code. min is the smallest code point
    // that needs that length, so anything below it was encoded too long: C0 80 gives code 0, under
    // 0x80, and is refused.
    std::size_t len = 0;
    char32_t code = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        code = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        code = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        code = b0 & 0x07;
        min = 0x10000;
    } else {
        // A continuation byte without a lead, or a byte from F8 up, which starts no valid
        // sequence.
        return {kNotDecoded, 1};
    }
    // Checked before the loop below reads the continuation bytes, so a sequence cut off at the end
    // of the text is never read past it.
    if (pos + len > text.size()) {
        return {kNotDecoded, 1};
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is given up, so the byte that broke the sequence is decoded
            // afresh: in E2 41 the E2 is malformed and the 41 is still read as "A".
            return {kNotDecoded, 1};
        }
        // Each continuation byte adds six bits: C3 9F starts with 3, and (3 << 6) | 0x1F is 0xDF,
        // "ß".
        code = (code << 6) | (b & 0x3F);
    }
    // Surrogates are refused too: they are halves of UTF-16 pairs, not characters.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return {kNotDecoded, 1};
    }
    return {code, len};
}

// Appends c in its shortest form. Nothing here checks the range, so c must be a real code point
// and never kNotDecoded.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool in_ranges(std::span<const unicode::CodeRange> ranges, char32_t c) {
    // Finds the first range that ends at or after c. As the ranges are sorted and disjoint, no
    // other one can hold c, so testing its start is enough.
    const auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                                     [](const unicode::CodeRange& r, char32_t v) { return r.last < v; });
    return it != ranges.end() && it->first <= c;
}

// A malformed byte is neither cased nor ignorable, so next to a sigma it acts as a word boundary.
bool is_cased(char32_t c) { return c != kNotDecoded && in_ranges(unicode::cased_ranges(), c); }

bool is_case_ignorable(char32_t c) { return c != kNotDecoded && in_ranges(unicode::case_ignorable_ranges(), c); }

constexpr char32_t kCapitalSigma = 0x03A3;
constexpr char32_t kSmallSigma = 0x03C3;
constexpr char32_t kFinalSigma = 0x03C2;

// The capital sigma at [begin, end) ends a word: a cased letter precedes it and none follows
// it, case-ignorable characters (apostrophes, combining marks) skipped on both sides.
bool is_final_sigma(std::string_view text, std::size_t begin, std::size_t end) {
    // Backwards: the code points before `begin`, decoded forwards once (texts are short).
    char32_t before = kNotDecoded;
    // After the loop, before holds the last character ahead of the sigma that is not ignorable, or
    // kNotDecoded if there is none. A sigma that starts a word is therefore not final.
    for (std::size_t pos = 0; pos < begin;) {
        const auto d = decode_at(text, pos);
        if (!is_case_ignorable(d.code)) {
            before = d.code;
        }
        pos += d.size;
    }
    if (!is_cased(before)) {
        return false;
    }
    for (std::size_t pos = end; pos < text.size();) {
        const auto d = decode_at(text, pos);
        if (!is_case_ignorable(d.code)) {
            // The first character that is not ignorable decides: a space after the sigma makes it
            // final, a letter does not.
            return !is_cased(d.code);
        }
        pos += d.size;
    }
    return true;
}

// Every decoded character through `table` (ASCII through `ascii`, the capital sigma through the
// final-sigma rule when `sigma_rule` is set); malformed bytes and unmapped characters are kept.
template <class Ascii>
std::string map_case(std::string_view text, std::span<const unicode::CaseMapping> table, Ascii ascii, bool sigma_rule) {
    std::string out;
    // Only a first guess, since a mapping may take more bytes than the character it replaces.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = decode_at(text, pos);
        if (d.code == kNotDecoded) {
            out.push_back(text[pos]);
        } else if (d.code < 0x80) {
            out.push_back(static_cast<char>(ascii(d.code)));
        } else if (sigma_rule && d.code == kCapitalSigma) {
            // The rule looks at the source text, not at out, so letters already converted do not
            // affect it.
            append_utf8(out, is_final_sigma(text, pos, pos + d.size) ? kFinalSigma : kSmallSigma);
        } else {
            const auto it = std::lower_bound(table.begin(), table.end(), d.code,
                                             [](const unicode::CaseMapping& m, char32_t v) { return m.from < v; });
            if (it != table.end() && it->from == d.code) {
                for (const char32_t c : it->to) {
                    // Mappings shorter than three code points are padded with 0, which must not
                    // reach the output as NUL characters.
                    if (c != 0) {
                        append_utf8(out, c);
                    }
                }
            } else {
                out.append(text.substr(pos, d.size));
            }
        }
        pos += d.size;
    }
    return out;
}

}  // namespace

bool is_white_space(char32_t c) { return in_ranges(unicode::white_space_ranges(), c); }

std::string to_lower_full(std::string_view text) {
    const auto ascii = [](char32_t c) { return c >= U'A' && c <= U'Z' ? static_cast<char32_t>(c + 32) : c; };
    return map_case(text, unicode::lower_mappings(), ascii, true);
}

std::string to_upper_full(std::string_view text) {
    const auto ascii = [](char32_t c) { return c >= U'a' && c <= U'z' ? static_cast<char32_t>(c - 32) : c; };
    // No sigma rule here, because both small sigmas have the same capital.
    return map_case(text, unicode::upper_mappings(), ascii, false);
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto d = decode_at(text, begin);
        if (d.code == kNotDecoded || !is_white_space(d.code)) {
            break;
        }
        begin += d.size;
    }
    // Walk forward remembering where the last non-white character ends, so that decoding never
    // has to run backwards through malformed bytes.
    std::size_t end = begin;
    for (std::size_t pos = begin; pos < text.size();) {
        const auto d = decode_at(text, pos);
        pos += d.size;
        if (d.code == kNotDecoded || !is_white_space(d.code)) {
            // White space inside the text is kept, because end jumps over it at the next ordinary
            // character: "  a b " sets end to 3 and then to 5, giving "a b".
            end = pos;
        }
    }
    return text.substr(begin, end - begin);
}

std::vector<std::string_view> split_white_space(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    bool in_word = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto d = decode_at(text, pos);
        // A malformed byte counts as part of a word, as it does when trimming.
        const bool white = d.code != kNotDecoded && is_white_space(d.code);
        if (white && in_word) {
            words.push_back(text.substr(start, pos - start));
            in_word = false;
        } else if (!white && !in_word) {
            start = pos;
            in_word = true;
        }
        pos += d.size;
    }
    // A word that runs to the end of the text has no white space after it to close it in the loop.
    if (in_word) {
        words.push_back(text.substr(start));
    }
    return words;
}

}  // namespace dorvik::presets
