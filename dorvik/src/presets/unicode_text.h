// UTF-8 text helpers for the preset search and the preset text: lower-casing with the full
// Unicode mapping and trimming and splitting at Unicode white space. Malformed UTF-8 bytes are
// kept as they are and count as ordinary characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvik::presets {

[[nodiscard]] bool is_white_space(char32_t c);

// The text with every character replaced by its full lower-case mapping.
[[nodiscard]] std::string to_lower_full(std::string_view text);

// The text without the white space at both ends.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// The non-empty pieces between runs of white space, in order.
[[nodiscard]] std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace dorvik::presets
