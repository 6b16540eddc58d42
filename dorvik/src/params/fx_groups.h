// The parameter groups of the eight effects. Each group lists its own fields with bare ids;
// the effects group nests them under their prefixes.
#pragma once

#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/bool_param.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"
#include "framework/src/state/saved_state.h"

namespace dorvik::effects {
// A declaration is enough here because make takes the record by reference; fx_groups.cpp includes
// the full definition.
struct FxSettings;
}

namespace dorvik::params {

// Every effect group is built from the settings record and keeps no persisted field.

struct FilterParams {
    // Its default comes from the mix, but it is a parameter of its own: nothing in the group ties
    // the two together later.
    framework::params::BoolParam on;
    framework::params::EnumParam mode;  // FilterMode
    // 20 to 20000.
    framework::params::FloatParam cutoff;
    framework::params::FloatParam res;
    framework::params::FloatParam mix;
    // Fills the struct by position, so a field added or moved here needs the same change in
    // fx_groups.cpp.
    [[nodiscard]] static FilterParams make(const effects::FxSettings& settings);
    // A new field needs an entry here too, or it is missing from the map.
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

// Of these, ModDestination has targets for drive, tone and mix only.
struct DistortionParams {
    framework::params::BoolParam on;
    // 1 to 20, skewed, so its lowest value is 1 and not 0.
    framework::params::FloatParam drive;
    framework::params::FloatParam tone;
    framework::params::FloatParam mix;
    framework::params::EnumParam shape;  // DistortionShape
    // -1 to 1, with 0 in the middle.
    framework::params::FloatParam bias;
    // 20 to 800; the range overlaps that of xover.
    framework::params::FloatParam lcut;
    // 0 to 12 dB.
    framework::params::FloatParam pres;
    // 60 to 500.
    framework::params::FloatParam xover;
    framework::params::FloatParam keep;
    [[nodiscard]] static DistortionParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

struct ChorusParams {
    framework::params::BoolParam on;
    // 0.05 to 10 Hz; applies while sync is Off.
    framework::params::FloatParam rate;
    // Starts at Off for every record, since the settings have no field for it.
    framework::params::EnumParam sync;  // SyncDivision
    // 0 to 15 ms.
    framework::params::FloatParam depth;
    // 1 to 25 ms, so it never reaches zero.
    framework::params::FloatParam delay;
    framework::params::FloatParam mix;
    // A whole number from 1 to 4.
    framework::params::IntParam voices;
    framework::params::FloatParam spread;
    framework::params::EnumParam shape;  // SweepShape
    // 0 to 180 degrees.
    framework::params::FloatParam phase;
    // 1000 to 20000, with the off argument at the top of the range.
    framework::params::FloatParam tone;
    framework::params::FloatParam drift;
    [[nodiscard]] static ChorusParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

// Differs from the chorus in having feedback and damping, and in lacking voices, spread, tone and
// drift.
struct FlangerParams {
    framework::params::BoolParam on;
    framework::params::FloatParam rate;
    framework::params::EnumParam sync;  // SyncDivision
    // 0.1 to 7 ms; unlike the chorus depth, it cannot be set to 0.
    framework::params::FloatParam depth;
    framework::params::FloatParam delay;
    // -0.95 to 0.95; the sign is part of the setting, and the magnitude stays below 1.
    framework::params::FloatParam fb;
    framework::params::FloatParam mix;
    framework::params::EnumParam shape;  // SweepShape
    framework::params::FloatParam phase;
    // 500 to 20000.
    framework::params::FloatParam damp;
    [[nodiscard]] static FlangerParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

struct DelayParams {
    framework::params::BoolParam on;
    framework::params::EnumParam type;   // DelayType
    // Starts at Off, where the time below applies in seconds.
    framework::params::EnumParam sync;   // SyncDivision
    framework::params::FloatParam time;  // seconds, unsmoothed
    // 0 to 0.95, never negative, unlike the flanger's.
    framework::params::FloatParam fb;
    framework::params::FloatParam lcut;
    // 500 to 20000; it may be set below lcut, whose range goes up to 2000.
    framework::params::FloatParam hcut;
    framework::params::FloatParam mix;
    [[nodiscard]] static DelayParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

struct ReverbParams {
    framework::params::BoolParam on;
    framework::params::EnumParam type;  // ReverbType
    framework::params::FloatParam size;
    framework::params::FloatParam damp;
    framework::params::FloatParam width;
    framework::params::FloatParam mix;
    // 0 to 0.25 s. The one reverb parameter not read from the record: it starts at 0.
    framework::params::FloatParam pre;  // seconds, shown in ms; unsmoothed
    [[nodiscard]] static ReverbParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

// Two cuts frame three bands. ModDestination reaches the three gains and the mid frequency; the
// other fields have no modulation target.
struct EqParams {
    framework::params::BoolParam on;
    framework::params::FloatParam lcut;
    framework::params::FloatParam lfreq;
    framework::params::FloatParam lgain;
    framework::params::FloatParam mfreq;
    framework::params::FloatParam mgain;
    // 0.3 to 8, skewed and always above 0.
    framework::params::FloatParam mq;
    framework::params::FloatParam hfreq;
    framework::params::FloatParam hgain;
    framework::params::FloatParam hcut;
    framework::params::FloatParam mix;
    [[nodiscard]] static EqParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

// The only one of the eight effects with no entry in ModDestination, so no modulation target
// reaches its fields.
struct RotaryParams {
    framework::params::BoolParam on;
    framework::params::EnumParam speed;  // RotarySpeed
    // Kept apart from speed instead of being one of its variants.
    framework::params::BoolParam brake;
    framework::params::FloatParam dist;    // metres, 200 ms smoothing
    framework::params::FloatParam spread;  // degrees, 200 ms smoothing
    // -1 to 1, with 0 in the middle.
    framework::params::FloatParam bal;
    framework::params::FloatParam mix;
    [[nodiscard]] static RotaryParams make(const effects::FxSettings& settings);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

}  // namespace dorvik::params
