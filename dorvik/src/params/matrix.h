// The modulation matrix's parameters: eight slots, each a route from a source to a
// destination with an amount, an optional via source, a polarity flip and a bypass.
#pragma once

#include <array>
#include <cstddef>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/bool_param.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/state/saved_state.h"

namespace dorvik::params {

struct ModSlotParams {
    framework::params::EnumParam src;   // ModSource
    framework::params::EnumParam dst;   // ModDestination; None marks a free slot
    framework::params::FloatParam amt;  // -1..1
    framework::params::EnumParam via;   // ModVia
    framework::params::BoolParam flip;
    framework::params::BoolParam byp;

    // `slot` (from 1) only names the parameters: "Mod 3 Src".
    [[nodiscard]] static ModSlotParams make(std::size_t slot, ModSource source, ModDestination destination,
                                            float amount);

    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

inline constexpr std::size_t mod_slot_count = 8;

struct ModMatrixParams {
    std::array<ModSlotParams, mod_slot_count> slots;  // slot n is element n - 1

    // The slots' maps, numbered 1..8 in group "Mod slot n".
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

}  // namespace dorvik::params
