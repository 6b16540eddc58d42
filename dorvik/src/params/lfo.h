// An LFO's parameters: rate, shape, tempo sync and fade-in delay. Sync and Delay exist from the
// start but stay hidden until the group is made with them.
#pragma once

#include <string>
#include <string_view>

#include "dorvik/src/params/enums/lfo_shape.h"
#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/state/saved_state.h"

namespace dorvik::params {

// "{prefix} Delay": 0..5 s, unsmoothed so that automation ramps are followed sample-exactly.
[[nodiscard]] framework::params::FloatParam lfo_delay_param(std::string_view prefix);

struct LfoParams {
    framework::params::FloatParam rate;   // Hz
    framework::params::EnumParam shape;   // LfoShape
    framework::params::EnumParam sync;    // SyncDivision; Off runs at `rate`
    framework::params::FloatParam delay;  // seconds
    // Fixed at construction: whether Sync and Delay are live and shown.
    bool sync_enabled = false;
    bool delay_enabled = false;

    // Sync (Off) and Delay (0) are built hidden, both flags false.
    [[nodiscard]] static LfoParams make(std::string_view prefix, float rate_hz, LfoShape shape);
    // Replaces Sync by a visible one and sets `sync_enabled`.
    [[nodiscard]] static LfoParams with_sync(LfoParams lfo);
    // Replaces Delay by a visible one and sets `delay_enabled`.
    [[nodiscard]] static LfoParams with_delay(LfoParams lfo);

    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;

private:
    // The rate's display name with every trailing " Rate" removed.
    [[nodiscard]] std::string prefix() const;
};

}  // namespace dorvik::params
