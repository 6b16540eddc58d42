// The line layer of the preset text: a header line, then `key = value` lines with comments,
// blank lines and free spacing, collected into a map from key to value.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "dorvik/src/presets/text_result.h"

namespace dorvik::presets {

inline constexpr std::string_view kPresetTextHeader = "kavri-preset v1";

// Key text to value text, both trimmed; a repeated key keeps its last value.
using PresetTextMap = std::map<std::string, std::string, std::less<>>;

// Splits at LF (a CR right before an LF is dropped). Line 1, trimmed, must equal `header`; on
// every later line a "#" starts a comment, the rest is trimmed, and a non-empty rest must hold
// "=". Errors: "the clipboard doesn't hold a Kavri sound", "line {n}: expected `key = value`"
// (lines counted from 1, the header included).
[[nodiscard]] TextResult<PresetTextMap> parse_preset_lines(std::string_view text, std::string_view header);

}  // namespace dorvik::presets
