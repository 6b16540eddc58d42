// The start page the environment asks for: "MORVA_PAGE" as a decimal number with an optional
// leading "+"; anything else opens on the Main page.
#pragma once

#include <optional>
#include <string_view>

#include "kavri/src/editor/editor_message.h"

namespace kavri::editor {

inline constexpr const char* morva_page_variable = "MORVA_PAGE";

// The page a value names; Main for none, an empty or signed-only text, any other character (a "-"
// too) and a number beyond the unsigned 64-bit range.
[[nodiscard]] EditorTab morva_page(std::optional<std::string_view> value) noexcept;

// GUI thread, once when the editor opens.
[[nodiscard]] EditorTab read_morva_page_env() noexcept;

}  // namespace kavri::editor
