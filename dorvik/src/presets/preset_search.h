// Filtering and search over the factory presets for the preset browser: by type, by character
// tags and by free text matched against each preset's name, type name and tag names.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/preset_character.h"

namespace dorvik::presets {

// For each type in order, the listed presets of that type, in list order.
[[nodiscard]] std::vector<params::FactoryPreset> presets_by_type(std::span<const params::FactoryPreset> presets);

// True when the preset carries every tag of `mask` and every white-space-separated term of
// `search` occurs in its lower-cased "name type tags..." text (full Unicode lower case).
[[nodiscard]] bool preset_matches_search(std::string_view search, PresetTags mask, params::FactoryPreset preset);

}  // namespace dorvik::presets
