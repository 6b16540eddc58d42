// An ADSR envelope's four parameters (Env 1 shapes the voice's amplitude, Env 2 modulates).
#pragma once

#include <string_view>

#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/float_param.h"
#include "framework/src/state/saved_state.h"

namespace dorvik::params {

struct EnvParams {
    framework::params::FloatParam atk;  // seconds
    framework::params::FloatParam dec;  // seconds
    framework::params::FloatParam sus;  // level 0..1
    framework::params::FloatParam rel;  // seconds

    // Display names are the prefix and the word: "Env 1 Attack".
    [[nodiscard]] static EnvParams make(std::string_view prefix, float attack, float decay, float sustain,
                                        float release);

    // Bare ids, empty groups.
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    // Main thread. Nothing is claimed: every key is traced.
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

}  // namespace dorvik::params
