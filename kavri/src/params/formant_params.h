// The frequency and level offsets of one formant (five in the tree).
#pragma once

#include <cstddef>

#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/float_param.h"
#include "framework/src/state/saved_state.h"

namespace kavri::params {

struct FormantParams {
    framework::params::FloatParam hz;  // -1000..1000 Hz
    framework::params::FloatParam db;  // -24..24 dB

    // `number` (from 1) names the parameters: "F2 Freq Offset"; hz and db are the defaults.
    [[nodiscard]] static FormantParams make(std::size_t number, float hz, float db);

    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

}  // namespace kavri::params
