// UTF-8 text helpers for the preset search, the preset text and the editor's captions: lower- and
// upper-casing with the full Unicode mappings and trimming and splitting at Unicode white space. Malformed UTF-8 bytes
// are kept as they are and count as ordinary characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorvik::presets {

[[nodiscard]] bool is_white_space(char32_t c);

// The text with every character replaced by its full lower-case mapping (language-independent;
// a capital sigma that ends a word becomes the final sigma).
[[nodiscard]] std::string to_lower_full(std::string_view text);

// The text with every character replaced by its full upper-case mapping (language-independent;
// one character may become several: "ß" becomes "SS").
[[nodiscard]] std::string to_upper_full(std::string_view text);

// The text without the white space at both ends.
[[nodiscard]] std::string_view trim_white_space(std::string_view text);

// The non-empty runs of other characters between runs of white space, in order.
[[nodiscard]] std::vector<std::string_view> split_white_space(std::string_view text);

}  // namespace dorvik::presets
