/*
 * Splits preset text into a map of keys and values. for_each_line cuts the text into lines and
 * hands them to the callback in parse_preset_lines, which checks the header, strips comments and
 * stores the pairs. The callback stops the walk at the first error, and the result is decided
 * afterwards from header_ok and bad_line.
 */
#include "dorvik/src/presets/preset_text_lines.h"

#include <cstddef>

#include "dorvik/src/presets/unicode_text.h"

namespace dorvik::presets {

namespace {

// Calls `take(line)` for each line; stops early when it returns false.
template <typename Take>
void for_each_line(std::string_view text, Take&& take) {
    std::size_t start = 0;
    // Empty text yields no line at all, so the header check fails; a final line feed adds no extra
    // empty line.
    while (start < text.size()) {
        const auto lf = text.find('\n', start);
        const bool terminated = lf != std::string_view::npos;
        auto line = text.substr(start, terminated ? lf - start : std::string_view::npos);
        if (terminated && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!take(line)) {
            return;
        }
        if (!terminated) {
            return;
        }
        start = lf + 1;
    }
}

}  // namespace

TextResult<PresetTextMap> parse_preset_lines(std::string_view text, std::string_view header) {
    using Result = TextResult<PresetTextMap>;
    PresetTextMap map;
    std::size_t number = 0;
    bool header_ok = false;
    std::size_t bad_line = 0;
    for_each_line(text, [&](std::string_view line) {
        // Blank and comment lines count too, so an error names the line as the user sees it.
        ++number;
        if (number == 1) {
            header_ok = trim_white_space(line) == header;
            return header_ok;
        }
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        line = trim_white_space(line);
        if (line.empty()) {
            return true;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            bad_line = number;
            return false;
        }
        // The first equals sign splits the line: "a = b = c # d" stores "b = c" under "a". A
        // repeated key keeps its last value.
        map.insert_or_assign(std::string(trim_white_space(line.substr(0, eq))),
                             std::string(trim_white_space(line.substr(eq + 1))));
        return true;
    });
    if (!header_ok) {
        return Result::fail("the clipboard doesn't hold a Kavri sound");
    }
    // Numbering starts at 1, which leaves 0 free to mean no bad line.
    if (bad_line != 0) {
        return Result::fail("line " + std::to_string(bad_line) + ": expected `key = value`");
    }
    return Result::ok(std::move(map));
}

}  // namespace dorvik::presets
