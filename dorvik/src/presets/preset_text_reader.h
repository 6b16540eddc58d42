// Reads the clipboard preset text back into a whole sound, or says what is wrong with it.
// Lenient about layout (line endings, blank lines, comments, spacing, line order), strict about
// content (exact keys, enumerations by name, required keys present, numbers finite).
#pragma once

#include <cstdint>
#include <string_view>

#include "dorvik/src/presets/clipboard_text.h"
#include "dorvik/src/presets/preset_record.h"
#include "dorvik/src/presets/preset_text_lines.h"
#include "dorvik/src/presets/text_result.h"

namespace dorvik::presets {

// The record a text describes; the first failure in reading order is the error.
[[nodiscard]] TextResult<PresetRecord> parse_preset_text(std::string_view text);

// The clipboard's text through parse_preset_text; a failed clipboard read is passed on.
[[nodiscard]] TextResult<PresetRecord> read_preset_text(ClipboardText& clipboard);

// The four value readers over a parsed map. A missing key fails with "missing key: {key}".
[[nodiscard]] TextResult<float> read_float_key(const PresetTextMap& map, std::string_view key);
[[nodiscard]] TextResult<std::int32_t> read_int_key(const PresetTextMap& map, std::string_view key);
[[nodiscard]] TextResult<bool> read_bool_key(const PresetTextMap& map, std::string_view key);
// By display name or text-format name; see the .cpp for aliases. The index of the member.
template <class E>
[[nodiscard]] TextResult<std::uint8_t> read_enum_key(const PresetTextMap& map, std::string_view key);

}  // namespace dorvik::presets
