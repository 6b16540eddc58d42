// The XY section of an effect panel: the pad over two of the effect's controls between the row
// of its vertical axis above and the row of its horizontal axis below.
#pragma once

#include <span>
#include <string_view>

#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/params/fx_services.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/panels/fx_panel_inputs.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::panels {

// What both axis rows of one panel share.
struct AxisRowContext {
    std::span<const dorvik::params::FxKnob> list;
    const FxPanelInputs& inputs;
};

// The letter, the pick list of the controls the axis may take, and the chosen control's value.
// `selected` must lie within the list; a row for an index past it is an empty row.
[[nodiscard]] toolkit::widget::Element<widgets::ParamMessage> xy_axis_row(const AxisRowContext& context,
                                                                          framework::params::IntParam& axis,
                                                                          std::size_t selected, std::size_t other,
                                                                          std::string_view letter);

// The whole section, at most 240 px wide; empty for an index outside the effects.
[[nodiscard]] toolkit::widget::Element<widgets::ParamMessage> fx_xy_section(dorvik::effects::EffectKind kind,
                                                                            const FxPanelInputs& inputs);

}  // namespace velmar::panels
