/*
 * Binds the plain values of record_param_values to live parameters, giving changes in the order of
 * those lists. Effect values are matched by id against the group's parameter map, with the resets
 * appended last; modulation values find their parameter by slot number and field.
 */
#include "dorvik/src/presets/record_param_changes.h"

#include <string_view>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/presets/record_param_values.h"

namespace dorvik::presets {

namespace {

using framework::param_map::ParamChange;
using framework::params::ParamRef;

ParamRef slot_param(params::ModSlotParams& slot, ModSlotField field) {
    switch (field) {
    case ModSlotField::Src: return slot.src;
    case ModSlotField::Dst: return slot.dst;
    case ModSlotField::Amt: return slot.amt;
    case ModSlotField::Via: return slot.via;
    case ModSlotField::Flip: return slot.flip;
    case ModSlotField::Bypass: return slot.byp;
    }
    // Reached only by a value outside the enumeration.
    return slot.src;
}

}  // namespace

std::vector<ParamChange> fx_param_changes(params::FxParams& fx, const effects::FxSettings& settings,
                                          std::span<const PresetModSlot, kPresetModSlots> routes) {
    // The group's own ids lack the tree's "fx_" prefix.
    constexpr std::string_view prefix = "fx_";
    const auto map = fx.param_map();
    std::vector<ParamChange> out;
    // The 12 is room for the resets: 58 values + 8 switches + 12 = 78.
    out.reserve(kFxValueCount + kFxOnSwitchCount + 12);
    for (const auto& value : fx_param_values(settings, routes)) {
        // "fx_dist_on" becomes "dist_on".
        const auto local = value.id.substr(prefix.size());
        // An id without an entry here adds no change.
        for (const auto& entry : map) {
            if (entry.id == local) {
                out.push_back(ParamChange::of(entry.param, value.plain));
                break;
            }
        }
    }
    for (const auto& reset : params::fx_reset_param_changes(fx)) {
        out.push_back(reset);
    }
    return out;
}

std::vector<ParamChange> mod_slots_param_changes(std::span<params::ModSlotParams, params::mod_slot_count> slots,
                                                 std::span<const PresetModSlot, kPresetModSlots> routes) {
    std::vector<ParamChange> out;
    out.reserve(kModSlotValueCount);
    for (const auto& value : mod_slots_param_values(routes)) {
        // Slot numbers run below kPresetModSlots, which must not exceed params::mod_slot_count.
        out.push_back(ParamChange::of(slot_param(slots[value.slot], value.field), value.plain));
    }
    return out;
}

}  // namespace dorvik::presets
