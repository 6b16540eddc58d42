/*
 * Builds the velocity sensitivity and curve parameters and lists them under the ids "sens" and
 * "curve". No other state is saved, so restoring only traces fields that nothing claims.
 */
#include "dorvik/src/params/velocity.h"

#include "framework/src/params/formatters.h"
#include "framework/src/state/persisted_fields.h"

namespace dorvik::params {

using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::SmoothingStyle;

VelocityParams VelocityParams::make(float sensitivity) {
    // Filled by position: sensitivity first, then curve. Only the sensitivity gets a smoother; the
    // curve starts at 0, the middle of its range.
    return VelocityParams{
        FloatParam("Vel Sens", sensitivity, FloatRange::linear(0.0f, 1.0f))
            .with_smoother(SmoothingStyle::linear(20.0f))
            .with_value_to_string(framework::params::rounded_value_to_string(2)),
        FloatParam("Vel Curve", 0.0f, FloatRange::linear(-1.0f, 1.0f))
            .with_value_to_string(framework::params::rounded_value_to_string(2)),
    };
}

framework::param_map::ParamMap VelocityParams::param_map() {
    using framework::param_map::param_entry;
    return {param_entry(sens, "sens"), param_entry(curve, "curve")};
}

void VelocityParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields("dorvik::params::velocity", fields);
}

}  // namespace dorvik::params
