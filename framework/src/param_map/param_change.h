// One parameter paired with a normalised value: lists of these carry preset loads, pastes,
// route edits and effect reorders to the GUI context, which applies each as a gesture.
#pragma once

#include "framework/src/params/param_ref.h"

namespace framework::param_map {

struct ParamChange {
    params::ParamKind kind;
    params::ParamRef param;
    float normalized;

    [[nodiscard]] static ParamChange of(params::ParamRef param, float normalized) {
        return {param.kind(), param, normalized};
    }

    friend bool operator==(const ParamChange&, const ParamChange&) = default;
};

}  // namespace framework::param_map
