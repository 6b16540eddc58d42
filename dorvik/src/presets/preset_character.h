// Character tags of the factory sounds, derived from each raw record by threshold rules, so
// they describe how a sound behaves without a hand-kept list.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/preset_record.h"

namespace dorvik::presets {

// Bit numbers in a tag set.
enum class PresetCharacter : std::uint8_t {
    Bright = 0,
    Dark = 1,
    Short = 2,
    Sustained = 3,
    Evolving = 4,
    Wide = 5,
    Inharmonic = 6,  // no rule derives it
};

inline constexpr std::size_t kPresetCharacterCount = 7;

using PresetTags = std::uint16_t;

[[nodiscard]] constexpr PresetTags tag_bit(PresetCharacter c) {
    return static_cast<PresetTags>(1u << static_cast<unsigned>(c));
}

// "Bright", "Dark", "Short", "Sustained", "Evolving", "Wide", "Inharmonic"; empty past 6.
[[nodiscard]] std::string_view preset_character_name(PresetCharacter c);

// The tag rules on one record.
[[nodiscard]] PresetTags record_tags(const PresetRecord& record);

// The rules on the preset's bank record, without the default routes; bits 0..5 only.
[[nodiscard]] PresetTags preset_tags(params::FactoryPreset preset);

// `start` ORed with the tags of every listed preset, each masked to bits 0..6.
[[nodiscard]] PresetTags preset_tags_union(std::span<const params::FactoryPreset> presets, PresetTags start);

// The names of the set bits 0..6 in bit order.
[[nodiscard]] std::vector<std::string_view> present_character_names(PresetTags tags);

}  // namespace dorvik::presets
