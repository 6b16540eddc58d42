// The preset browser overlay: the "Type" card with its type filters and counts beside the
// "Presets" card with the match count, the search field, the character filters, the list of
// matching presets and the key hints. Built on every pass from the browser state; every control
// sends a browser message inside the shell's `Browser`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dorvik/src/presets/preset_browser.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/shell/shell_message.h"

namespace kavri::editor::pages {

inline constexpr std::string_view browser_empty_text = "No presets match. Clear the filters to see them all.";
inline constexpr std::string_view browser_search_placeholder = "Search name, type or character…";

// What the browser shows, apart from how it is drawn.
struct BrowserTypeChip {
    std::string label;
    std::uint8_t value = dorvik::presets::kAnyType;  // a PresetType, or kAnyType for "All"
    std::size_t count = 0;
    bool selected = false;
    [[nodiscard]] bool pressable() const { return count > 0 || selected; }
};
struct BrowserCharacterChip {
    std::string label;
    std::uint8_t bit = 0;
    bool on = false;
};
struct BrowserRow {
    std::uint8_t preset = 0;
    std::string name;
    std::string type;        // upper case
    std::string characters;  // joined with " · "
    bool selected = false;
};
struct BrowserContent {
    std::string match_count;  // "n of N"
    bool clear_enabled = false;
    std::vector<BrowserTypeChip> types;  // "All" first
    std::vector<BrowserCharacterChip> characters;
    std::vector<BrowserRow> rows;
};

// Nothing to clear: no search text (white space aside), any type, no character.
[[nodiscard]] bool browser_filters_empty(const dorvik::presets::PresetBrowserState& state);
[[nodiscard]] BrowserContent browser_content(const dorvik::presets::PresetBrowserState& state,
                                             std::uint8_t current_preset);

// GUI thread, on every view pass while the browser is open.
[[nodiscard]] toolkit::widget::Element<velmar::shell::ShellMessage> preset_browser_view(
    const dorvik::presets::PresetBrowserState& state, std::uint8_t current_preset);

}  // namespace kavri::editor::pages
