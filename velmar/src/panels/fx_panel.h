// The body of the FX page's card for one effect: its live picture and XY section side by side
// over its own controls, spread evenly across the width. Rebuilt on every view; every edit
// leaves as a gesture or as the decoration's modulation message.
#pragma once

#include <utility>
#include <variant>
#include <vector>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/panels/fx_controls.h"
#include "velmar/src/panels/fx_display.h"
#include "velmar/src/panels/fx_panel_inputs.h"
#include "velmar/src/panels/sync_knob_cell.h"
#include "velmar/src/panels/xy_section.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::panels {

template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> fx_control_view(FxControl control,
                                                                const ControlContext<Message>& context) {
    using toolkit::widget::Element;
    if (auto* p = std::get_if<FxControl::Plain>(&control.value)) return std::move(p->element).map(context.mapper);
    if (auto* d = std::get_if<FxControl::Decorated>(&control.value))
        return context.decoration(d->index, std::move(d->knob));
    auto& s = std::get<FxControl::SyncCell>(control.value);
    return sync_knob_cell(context, *s.free, *s.sync, std::string(s.label), s.index);
}

template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> fx_panel_view(dorvik::effects::EffectKind kind,
                                                              const FxPanelInputs& inputs,
                                                              const ControlContext<Message>& context) {
    using toolkit::layout::Length;
    using Space = toolkit::widgets::Space<Message>;

    auto display = fx_display(kind, inputs).map(context.mapper);
    toolkit::widgets::Row<Message> controls;
    controls.align(toolkit::core::Alignment::Start);
    // Half a gap at each end, a whole one between neighbours.
    controls.push(Space(Length::fill_portion(1), Length::shrink()));
    bool first = true;
    for (auto& c : fx_controls(kind, inputs.params, inputs.accent)) {
        if (!first) controls.push(Space(Length::fill_portion(2), Length::shrink()));
        first = false;
        controls.push(fx_control_view(std::move(c), context));
    }
    controls.push(Space(Length::fill_portion(1), Length::shrink()));

    toolkit::widgets::Row<Message> upper;
    upper.spacing(widgets::scaled_12())
        .push(toolkit::widgets::Container<Message>(std::move(display)).width(Length::fill()).height(Length::fill()))
        .push(fx_xy_section(kind, inputs).map(context.mapper));
    return toolkit::widgets::Column<Message>()
        .spacing(widgets::scaled_12())
        .push(std::move(upper))
        .push(std::move(controls));
}

}  // namespace velmar::panels
