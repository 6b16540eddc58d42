// One parameter paired with a plain value (an enumeration's index, a switch's 0 or 1): lists of
// these carry preset loads, pastes, route edits and effect reorders to the GUI context, which
// applies each as a gesture. Plain, so that a value arrives exactly as it was given.
#pragma once

#include "framework/src/params/param_ref.h"

namespace framework::param_map {

struct ParamChange {
    params::ParamKind kind;
    params::ParamRef param;
    double plain;

    [[nodiscard]] static ParamChange of(params::ParamRef param, double plain) { return {param.kind(), param, plain}; }

    friend bool operator==(const ParamChange&, const ParamChange&) = default;
};

}  // namespace framework::param_map
