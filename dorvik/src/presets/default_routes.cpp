#include "dorvik/src/presets/default_routes.h"

#include <cstdint>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/presets/factory_bank.h"

namespace dorvik::presets {

namespace {

using Src = params::ModSource;
using Dst = params::ModDestination;

// A free slot that merely names the source does not count; the amount does not matter.
bool is_routed(const PresetRecord& r, Src source) {
    for (const auto& slot : r.mods) {
        if (slot.source == static_cast<std::uint8_t>(source) && !slot.is_free()) {
            return true;
        }
    }
    return false;
}

// Into the lowest free slot at this moment; dropped when none is left.
void insert(PresetRecord& r, Src source, Dst destination, float amount) {
    for (auto& slot : r.mods) {
        if (slot.is_free()) {
            slot = {amount, static_cast<std::uint8_t>(destination), static_cast<std::uint8_t>(source)};
            return;
        }
    }
}

}  // namespace

void insert_default_routes(PresetRecord& record) {
    // All four tests look at the record before anything is inserted.
    const bool mod_wheel = is_routed(record, Src::ModWheel);
    const bool aftertouch = is_routed(record, Src::Aftertouch);
    const bool velocity = is_routed(record, Src::Velocity);
    const bool breath = is_routed(record, Src::Breath);
    if (!mod_wheel) {
        insert(record, Src::ModWheel, Dst::VibratoDepth, 0.5f);
    }
    if (!aftertouch) {
        insert(record, Src::Aftertouch, Dst::VowelY, 0.3f);
    }
    if (!velocity) {
        insert(record, Src::Velocity, Dst::FormantShift, 0.1f);
        insert(record, Src::Velocity, Dst::Bandwidth, 0.2f);
    }
    if (!breath) {
        insert(record, Src::Breath, Dst::Breath, 0.5f);
    }
}

PresetRecord factory_preset_with_default_mods(params::FactoryPreset preset) {
    PresetRecord record = factory_preset_record(preset);
    insert_default_routes(record);
    return record;
}

}  // namespace dorvik::presets
