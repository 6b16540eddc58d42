/*
 * Builds the four parameters of an envelope from a name prefix and default values, and lists them
 * under short ids. The three times share one helper and so the same smoothing, unit and rounding,
 * while sustain is a plain level set up on its own.
 */
#include "dorvik/src/params/env.h"

#include <string>

#include "dorvik/src/params/skew.h"
#include "framework/src/params/formatters.h"
#include "framework/src/state/persisted_fields.h"

namespace dorvik::params {

using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::SmoothingStyle;

namespace {

FloatParam time_param(std::string name, float value, FloatRange range) {
    return FloatParam(std::move(name), value, range)
        .with_smoother(SmoothingStyle::linear(20.0f))
        .with_unit(" s")
        .with_value_to_string(framework::params::rounded_value_to_string(3));
}

}  // namespace

// The lower bounds of the times stay above zero: 0.0001 s for the attack, 0.001 s for decay and
// release.
EnvParams EnvParams::make(std::string_view prefix, float attack, float decay, float sustain, float release) {
    // A string_view cannot be joined to a literal with +, so the prefix is copied into a string
    // first.
    const std::string p(prefix);
    // Filled by position in the order atk, dec, sus, rel. All are FloatParam, so swapped entries
    // would still compile.
    return EnvParams{
        time_param(p + " Attack", attack, FloatRange::skewed(0.0001f, 5.0f, skew_quarter)),
        time_param(p + " Decay", decay, FloatRange::skewed(0.001f, 8.0f, skew_steep)),
        FloatParam(p + " Sustain", sustain, FloatRange::linear(0.0f, 1.0f))
            .with_smoother(SmoothingStyle::linear(20.0f))
            .with_value_to_string(framework::params::rounded_value_to_string(2)),
        time_param(p + " Release", release, FloatRange::skewed(0.001f, 8.0f, skew_steep)),
    };
}

framework::param_map::ParamMap EnvParams::param_map() {
    using framework::param_map::param_entry;
    // The prefix reaches only the names, so two envelopes list identical ids and their owner has
    // to keep the maps apart.
    return {param_entry(atk, "atk"), param_entry(dec, "dec"), param_entry(sus, "sus"), param_entry(rel, "rel")};
}

void EnvParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields("dorvik::params::env", fields);
}

}  // namespace dorvik::params
