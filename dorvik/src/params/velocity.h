// How strongly and along which curve note velocity acts.
#pragma once

#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/float_param.h"
#include "framework/src/state/saved_state.h"

namespace dorvik::params {

// Holds the two velocity controls, made together by `make` from a given sensitivity. `make` fills
// the members by position, so their order here and the order of its initialisers must change
// together.
struct VelocityParams {
    framework::params::FloatParam sens;   // 0..1
    framework::params::FloatParam curve;  // -1..1, unsmoothed

    [[nodiscard]] static VelocityParams make(float sensitivity);

    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

}  // namespace dorvik::params
