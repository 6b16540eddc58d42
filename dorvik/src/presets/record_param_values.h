// A sound record's effect and modulation-slot settings as the parameter values that apply
// them, in the order in which they are applied. Each entry names its parameter and carries a
// plain value (enumerations by index, switches as 0 or 1), as a parameter change carries it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/presets/preset_mod_slot.h"
#include "dorvik/src/presets/preset_record.h"
#include "dorvik/src/presets/preset_text_fx_keys.h"

namespace dorvik::presets {

struct FxParamValue {
    std::string_view id;  // effect parameter id, e.g. "fx_filter_cutoff"
    double plain;

    friend bool operator==(const FxParamValue&, const FxParamValue&) = default;
};

inline constexpr std::size_t kFxValueCount = kFxKeyCount;  // one per effect key of the text
inline constexpr std::size_t kFxOnSwitchCount = 8;

// Whether applying the sound switches the effect on: its mix is above 0, or one of the routes
// reaches one of its modulation destinations. The rotary speaker has none: its mix alone.
[[nodiscard]] bool effect_switched_on(effects::EffectKind kind, const effects::FxSettings& fx,
                                      std::span<const PresetModSlot, kPresetModSlots> routes);

// The 58 effect values, then the 8 On switches (filter, distortion, chorus, flanger, delay,
// reverb, EQ, rotary). The effect order, sync and pre-delay resets follow them in a full list.
[[nodiscard]] std::vector<FxParamValue> fx_param_values(const effects::FxSettings& fx,
                                                        std::span<const PresetModSlot, kPresetModSlots> routes);

enum class ModSlotField : std::uint8_t { Src, Dst, Amt, Via, Flip, Bypass };

struct ModSlotParamValue {
    std::uint8_t slot;  // 0..7 for Mod slots 1..8
    ModSlotField field;
    double plain;

    friend bool operator==(const ModSlotParamValue&, const ModSlotParamValue&) = default;
};

inline constexpr std::size_t kModSlotValueCount = 48;

// Src, Dst and Amt of slots 1..8, then Via none, Flip off and Bypass off of slots 1..8: a free
// route still sets its Src, and every slot loses its via, flip and bypass.
[[nodiscard]] std::vector<ModSlotParamValue> mod_slots_param_values(
    std::span<const PresetModSlot, kPresetModSlots> routes);

}  // namespace dorvik::presets
