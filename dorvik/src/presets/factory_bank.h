// The factory bank: the 100 factory sounds as records, in FactoryPreset order. Read-only; a
// record is only ever copied out.
#pragma once

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/preset_record.h"

namespace dorvik::presets {

// The Init sound (preset 0), which is also what the parameters default to.
[[nodiscard]] const PresetRecord& init_preset_record();

// A copy of the preset's record. An index outside 0..99 gives Init, so a byte from outside can
// never read past the bank.
[[nodiscard]] PresetRecord factory_preset_record(params::FactoryPreset preset);

}  // namespace dorvik::presets
