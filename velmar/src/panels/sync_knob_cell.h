// A rate or time knob with the "Sync" toggle beside it: the free value's knob, decorated for
// modulation, while the Sync parameter is free, and an undecorated division knob while it holds
// a division.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/panels/panel_knob.h"
#include "velmar/src/panels/sync_toggle.h"
#include "velmar/src/widgets/gestures.h"

namespace velmar::panels {

// How a panel turns its widgets into its caller's messages: the modulation decoration of a
// knob on effect control `index`, and the mapping of every other widget's gestures.
template <class Message>
struct ControlContext {
    std::function<toolkit::widget::Element<Message>(std::uint8_t index, widgets::Knob knob)> decoration;
    std::function<Message(widgets::ParamMessage)> mapper;
};

template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> sync_knob_cell(const ControlContext<Message>& context,
                                                               framework::params::FloatParam& free,
                                                               framework::params::EnumParam& sync, std::string label,
                                                               std::uint8_t index) {
    constexpr float toggle_drop = 7.0f;
    const bool division = widgets::sync_choice(sync.index()) != 0;
    toolkit::widget::Element<Message> knob =
        division
            ? toolkit::widget::Element<widgets::ParamMessage>(panel_knob(sync, std::move(label))).map(context.mapper)
            : context.decoration(index, panel_knob(free, std::move(label)));
    return toolkit::widgets::Row<Message>()
        .spacing(2)
        .push(std::move(knob))
        .push(toolkit::widgets::Column<Message>()
                  .push(toolkit::widgets::Space<Message>(toolkit::layout::Length::shrink(),
                                                         toolkit::layout::Length::fixed(toggle_drop)))
                  .push(sync_toggle_row(sync).map(context.mapper)));
}

}  // namespace velmar::panels
