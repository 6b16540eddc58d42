/*
 * Builds the two smoothed offsets of a formant and maps them under the ids "hz" and "db". Those
 * ids are the same for every formant, so the tree's param_map() passes each element's number along
 * when it flattens them.
 */
#include "kavri/src/params/formant_params.h"

#include <string>

#include "dorvik/src/params/value_text.h"
#include "framework/src/state/persisted_fields.h"

namespace kavri::params {

using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::SmoothingStyle;

FormantParams FormantParams::make(std::size_t number, float hz, float db) {
    const std::string f = "F" + std::to_string(number);
    return FormantParams{
        FloatParam(f + " Freq Offset", hz, FloatRange::linear(-1000.0f, 1000.0f))
            .with_smoother(SmoothingStyle::linear(20.0f))
            .with_value_to_string(dorvik::params::v2s_signed()),
        FloatParam(f + " Level Offset", db, FloatRange::linear(-24.0f, 24.0f))
            .with_smoother(SmoothingStyle::linear(20.0f))
            .with_value_to_string(dorvik::params::v2s_signed()),
    };
}

framework::param_map::ParamMap FormantParams::param_map() {
    using framework::param_map::param_entry;
    return {param_entry(hz, "hz"), param_entry(db, "db")};
}

void FormantParams::deserialize_fields(const framework::state::FieldView& fields) const {
    // Both values travel as parameters, so a field that arrives here has no owner and is handed to
    // the trace.
    framework::state::trace_unclaimed_fields("kavri::params", fields);
}

}  // namespace kavri::params
