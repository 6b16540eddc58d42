// The own controls of each effect panel, in the order the panel's control row shows them: plain
// widgets, knobs that the modulation decoration takes over, and syncable rate or time cells.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/params/fx_params.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/widgets/knob.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::panels {

struct FxControl {
    // A widget without modulation: selectors, pick lists and knobs no route reaches.
    struct Plain {
        toolkit::widget::Element<widgets::ParamMessage> element;
    };
    // A knob whose effect control `index` is a modulation destination.
    struct Decorated {
        std::uint8_t index;
        widgets::Knob knob;
    };
    // A free rate or time that the Sync parameter can replace by a division.
    struct SyncCell {
        framework::params::FloatParam* free;
        framework::params::EnumParam* sync;
        std::string_view label;
        std::uint8_t index;
    };
    std::variant<Plain, Decorated, SyncCell> value;
};

// Empty for an index outside the effects. `accent` tints the pick lists.
[[nodiscard]] std::vector<FxControl> fx_controls(dorvik::effects::EffectKind kind, dorvik::params::FxParams& fx,
                                                 widgets::Color accent);

}  // namespace velmar::panels
