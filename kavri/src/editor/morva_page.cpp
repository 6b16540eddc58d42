/*
 * Turns the text of an environment variable into the page the editor opens on; the reader hands an
 * unset variable on as no value, so both cases end in the one parser.
 */
#include "kavri/src/editor/morva_page.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace kavri::editor {

EditorTab morva_page(std::optional<std::string_view> value) noexcept {
    if (!value) return EditorTab::Main;
    std::string_view text = *value;
    // One sign is dropped at most: "++3" leaves "+3", which from_chars refuses.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return EditorTab::Main;
    std::uint64_t page = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    // "3x" parses as 3 but stops at the x, so it still opens Main.
    if (error != std::errc() || end != text.data() + text.size()) return EditorTab::Main;
    return static_cast<EditorTab>(page);
}

EditorTab read_morva_page_env() noexcept {
    const char* value = std::getenv(morva_page_variable);
    return value != nullptr ? morva_page(std::string_view(value)) : morva_page(std::nullopt);
}

}  // namespace kavri::editor
