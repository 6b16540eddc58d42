// The sound the parameters hold now, as the record that copy turns into text.
#pragma once

#include "dorvik/src/presets/preset_record.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::editor {

// GUI thread: every value the record carries, read once from the parameters' unmodulated values
// (the gain in dB as the text carries it).
[[nodiscard]] dorvik::presets::PresetRecord current_sound_record(const params::KavriParams& params);

}  // namespace kavri::editor
