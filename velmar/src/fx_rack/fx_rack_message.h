// What the FX page's rows and the window report to the effects rack. A row's toggle and Mix
// knob gestures travel unchanged as the first variant, so that the editor can hand them on.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "dorvik/src/effects/effect_kind.h"
#include "toolkit/src/core/event.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::fx_rack {

using dorvik::effects::EffectKind;
using widgets::ParamMessage;

struct FxRackMessage {
    struct Select {
        EffectKind kind;
        friend bool operator==(const Select&, const Select&) = default;
    };
    struct GripPressed {
        EffectKind kind;
        friend bool operator==(const GripPressed&, const GripPressed&) = default;
    };
    struct CursorMoved {
        float y;  // within the chain area, from its top
        friend bool operator==(const CursorMoved&, const CursorMoved&) = default;
    };
    struct RowEntered {
        std::size_t position;
        friend bool operator==(const RowEntered&, const RowEntered&) = default;
    };
    struct RowExited {
        std::size_t position;
        friend bool operator==(const RowExited&, const RowExited&) = default;
    };
    struct MouseReleased {
        friend bool operator==(const MouseReleased&, const MouseReleased&) = default;
    };

    std::variant<ParamMessage, Select, GripPressed, CursorMoved, RowEntered, RowExited, MouseReleased> value;

    friend bool operator==(const FxRackMessage&, const FxRackMessage&) = default;
};

// The pass-through of a row's parameter gestures.
[[nodiscard]] inline FxRackMessage fx_rack_param(ParamMessage m) { return {m}; }

// GUI thread. A left-button release anywhere in the window ends a drag; nothing else concerns
// the rack here.
[[nodiscard]] std::optional<FxRackMessage> fx_rack_event_filter(const toolkit::core::Event& event);

}  // namespace velmar::fx_rack
