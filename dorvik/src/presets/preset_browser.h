// The preset browser's state and messages: filters (search text, one type, character tags),
// auditioning by step or click, and keeping the result or going back to the sound that was
// current when the browser opened. Everything here runs on the GUI thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/preset_character.h"

namespace dorvik::presets {

// A preset index travels as a byte; this one means none.
inline constexpr std::uint8_t kNoPreset = 255;
// The type filter's "any type".
inline constexpr std::uint8_t kAnyType = 255;

inline constexpr std::string_view kPresetBrowserSearchId = "preset-browser-search";

[[nodiscard]] std::vector<params::FactoryPreset> all_presets_by_type();

struct PresetBrowserState {
    std::vector<params::FactoryPreset> presets = all_presets_by_type();
    std::string search;
    PresetTags character_mask = 0;
    std::uint8_t type_filter = kAnyType;
    bool open = false;
    std::uint8_t previous = kNoPreset;
};

namespace browser_message {
struct Toggle {
    std::uint8_t current;
};
struct GoBack {};
struct Search {
    std::string text;
};
struct Keep {};
struct Select {
    std::uint8_t preset;
};
struct Step {
    bool down;
};
struct SetType {
    std::uint8_t type;  // PresetType index or kAnyType
};
struct ToggleCharacter {
    std::uint8_t bit;
};
struct Clear {};
}  // namespace browser_message

using PresetBrowserMessage =
    std::variant<browser_message::Toggle, browser_message::GoBack, browser_message::Search, browser_message::Keep,
                 browser_message::Select, browser_message::Step, browser_message::SetType,
                 browser_message::ToggleCharacter, browser_message::Clear>;

// A GUI task for the editor to run: give keyboard focus to the text input of this widget id.
struct FocusTextInput {
    std::string_view widget_id;
};

struct BrowserUpdate {
    std::uint8_t load = kNoPreset;  // the preset to load, or kNoPreset
    std::optional<FocusTextInput> task;
};

// `current` is the preset just loaded and not yet seen in the `preset` parameter, else that
// parameter's value.
[[nodiscard]] BrowserUpdate preset_browser_update(PresetBrowserState& state, const PresetBrowserMessage& message,
                                                  std::uint8_t current);

// The state's presets, in order, whose type passes the type filter and that match the search.
[[nodiscard]] std::vector<params::FactoryPreset> filtered_presets(const PresetBrowserState& state);

// The listed presets, in order, that match the search whatever their type.
[[nodiscard]] std::vector<params::FactoryPreset> search_matching_presets(std::span<const params::FactoryPreset> presets,
                                                                         const PresetBrowserState& state);

}  // namespace dorvik::presets
