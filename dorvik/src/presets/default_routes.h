// The performance routes every factory sound shares (mod wheel, aftertouch, velocity, breath),
// added to the slots a factory record leaves free. Every road to a factory sound goes through
// here; a pasted sound carries its own eight slots and gets none.
#pragma once

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/preset_record.h"

namespace dorvik::presets {

// Inserts the default routes into `record` in place (see the .cpp for the rule).
void insert_default_routes(PresetRecord& record);

// The preset's record with the default routes inserted. Allocation-free.
[[nodiscard]] PresetRecord factory_preset_with_default_mods(params::FactoryPreset preset);

}  // namespace dorvik::presets
