// The parameter changes that apply a sound record's effects and modulation slots, for the
// editor to apply as begin, set and end per entry. GUI thread; building a list allocates.
#pragma once

#include <span>
#include <vector>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_params.h"
#include "dorvik/src/params/matrix.h"
#include "dorvik/src/presets/preset_record.h"
#include "framework/src/param_map/param_change.h"

namespace dorvik::presets {

// 78 changes: the 58 effect values, the 8 On switches, then the effect order, the three syncs
// and the reverb pre-delay back to their defaults.
[[nodiscard]] std::vector<framework::param_map::ParamChange> fx_param_changes(
    params::FxParams& fx, const effects::FxSettings& settings, std::span<const PresetModSlot, kPresetModSlots> routes);

// 48 changes: Src, Dst, Amt of slots 1..8, then Via none, Flip off, Bypass off of slots 1..8.
[[nodiscard]] std::vector<framework::param_map::ParamChange> mod_slots_param_changes(
    std::span<params::ModSlotParams, params::mod_slot_count> slots,
    std::span<const PresetModSlot, kPresetModSlots> routes);

}  // namespace dorvik::presets
