// A whole sound as one ordered list of parameter changes: what a preset load or a paste applies
// through the GUI context, and what kavri-host sends to apply a factory sound from the command
// line. GUI thread (or a host's main thread); building the list allocates.
#pragma once

#include <cstdint>
#include <vector>

#include "dorvik/src/presets/preset_record.h"
#include "framework/src/param_map/param_change.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::params {

// Leaves the preset parameter alone: the sound is not a factory preset (a paste).
inline constexpr std::uint8_t no_preset_index = 255;

// The voice settings, envelopes, LFOs, width, gain and formant offsets, then the effects
// (fx_param_changes), then the modulation slots (mod_slots_param_changes), then `preset` set to
// `preset_index` unless it is no_preset_index. Each entry carries the record's plain value, which
// is clamped into its parameter's range when applied.
[[nodiscard]] std::vector<framework::param_map::ParamChange> sound_param_changes(
    KavriParams& params, const dorvik::presets::PresetRecord& record, std::uint8_t preset_index);

}  // namespace kavri::params
