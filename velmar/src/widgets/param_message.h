// The gesture message of every parameter widget: begin, set a normalised value, end, or all
// three at once, each naming one parameter. Widgets publish these; the editor hands them to the
// GUI context in the order they were published.
#pragma once

#include <cstdint>

#include "framework/src/params/param_ref.h"

namespace velmar::widgets {

using framework::params::ParamKind;
using framework::params::ParamRef;

struct ParamMessage {
    // The first four tags of the panels' own messages, which embed one of these unchanged.
    enum class Kind : std::uint8_t { BeginSet, SetNormalized, EndSet, Set };

    Kind kind = Kind::BeginSet;
    float value = 0.0f;  // normalised; only SetNormalized and Set carry one
    ParamRef param;

    [[nodiscard]] static ParamMessage begin_set(ParamRef p) { return {Kind::BeginSet, 0.0f, p}; }
    [[nodiscard]] static ParamMessage set_normalized(ParamRef p, float v) { return {Kind::SetNormalized, v, p}; }
    [[nodiscard]] static ParamMessage end_set(ParamRef p) { return {Kind::EndSet, 0.0f, p}; }
    [[nodiscard]] static ParamMessage set(ParamRef p, float v) { return {Kind::Set, v, p}; }

    friend bool operator==(const ParamMessage&, const ParamMessage&) = default;
};

}  // namespace velmar::widgets
