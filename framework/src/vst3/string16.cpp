/*
 * Converts text between UTF-8 and UTF-16 one code point at a time, so both directions share the
 * same middle form. Input that cannot be decoded becomes U+FFFD instead of stopping the
 * conversion. Towards UTF-16 the caller's buffer sets the limit and longer text is cut; towards
 * UTF-8 the string grows as needed.
 */
#include "framework/src/vst3/string16.h"

#include <algorithm>
#include <cstring>

namespace framework::vst3 {
namespace {

// The next code point of a UTF-8 text; malformed bytes give U+FFFD and advance by one.
char32_t next_code_point(std::string_view text, std::size_t& i) noexcept {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    // A stray continuation byte has length 0, and a sequence cut off by the end of the text must
    // not be read past it.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The shift leaves the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Skipping only the lead byte lets a valid character that starts inside the broken
            // sequence still be read.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    // Here the whole sequence has already been consumed, so an encoded surrogate gives one U+FFFD,
    // not three.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

void copy_utf16(Steinberg::char16* out, std::size_t capacity, std::string_view utf8) noexcept {
    if (out == nullptr || capacity == 0) return;
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = next_code_point(utf8, i);
        if (cp >= 0x10000) {
            // One unit stays reserved for the terminator: with capacity 4 and n = 2, a pair would
            // need 4 units of the 3 usable, so the text ends here.
            if (n + 2 > capacity - 1) break;
            const char32_t v = cp - 0x10000;
            // U+1F600 leaves v = 0xF600, which splits into 0xD83D and 0xDE00.
            out[n++] = static_cast<Steinberg::char16>(0xD800 + (v >> 10));
            out[n++] = static_cast<Steinberg::char16>(0xDC00 + (v & 0x3FF));
        } else {
            if (n + 1 > capacity - 1) break;
            out[n++] = static_cast<Steinberg::char16>(cp);
        }
    }
    out[n] = 0;
}

std::string utf8_from_utf16(const Steinberg::char16* text, std::size_t max) {
    std::string out;
    if (text == nullptr) return out;
    for (std::size_t i = 0; i < max && text[i] != 0; ++i) {
        char32_t cp = static_cast<char32_t>(text[i]);
        // The check against max comes before the look at the next unit, so a high half in the last
        // permitted place counts as unpaired.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < max && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        append_utf8(out, cp);
    }
    return out;
}

}  // namespace framework::vst3
