// UTF-8 stepping for shaping and text editing; malformed bytes read as U+FFFD, one byte each.
#pragma once

#include <cstddef>
#include <string>

namespace toolkit::text {

// Decodes the character at `i` and moves `i` past it.
[[nodiscard]] char32_t decode_utf8(const std::string& s, std::size_t& i);
void append_utf8(std::string& out, char32_t c);
// The boundary before / after the character at byte `i` (clamped to the text).
[[nodiscard]] std::size_t previous_boundary(const std::string& s, std::size_t i);
[[nodiscard]] std::size_t next_boundary(const std::string& s, std::size_t i);

}  // namespace toolkit::text
