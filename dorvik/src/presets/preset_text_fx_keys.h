// The effect keys of the preset text in writer order, each tied to its FxSettings field and its
// effect parameter. Keys
// that are not required default to the field's value in the default effect settings.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::presets {

enum class FxKeyKind : std::uint8_t {
    Float,
    ChorusVoices,  // decimal integer, clamped to 1..4 on reading
    RotaryBrake,   // "true" / "false"
    DistortionShape,
    SweepShape,
    DelayType,
    ReverbType,
    FilterMode,
    RotarySpeed,
};

struct FxKey {
    std::string_view key;
    std::string_view param_id;  // the effect parameter the field applies to
    FxKeyKind kind;
    bool required;
    float effects::FxSettings::*real;         // set for Float
    std::uint8_t effects::FxSettings::*byte;  // set for every other kind
};

inline constexpr std::size_t kFxKeyCount = 58;

[[nodiscard]] const std::array<FxKey, kFxKeyCount>& preset_text_fx_keys();

}  // namespace dorvik::presets
