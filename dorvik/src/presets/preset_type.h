// The kind of each factory sound, in the order in which the preset browser groups them.
#pragma once

#include <cstdint>
#include <string_view>

#include "dorvik/src/params/enums/factory_preset.h"

namespace dorvik::presets {

enum class PresetType : std::uint8_t {
    Init,
    Bass,
    Lead,
    Keys,
    Pluck,
    Bell,
    Percussion,
    Strings,
    Brass,
    Vocal,
    Pad,
    Drone,
    Fx,
};

inline constexpr std::size_t kPresetTypeCount = 13;

// The preset's display name ("Init", "Tenor Drone" ... "Haunted Wind"); empty outside 0..99.
[[nodiscard]] std::string_view preset_name(params::FactoryPreset preset);

// Outside 0..99: Init.
[[nodiscard]] PresetType preset_type_of(params::FactoryPreset preset);

// "Init", "Bass" ... "FX"; empty for a value outside the enumeration.
[[nodiscard]] std::string_view preset_type_name(PresetType type);

}  // namespace dorvik::presets
