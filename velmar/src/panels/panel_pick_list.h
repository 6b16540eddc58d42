// The look of the effect panels' pick lists (the delay and reverb models, the XY axes): the
// routing rows' compact face and menu at 11 px, a small arrow and a fixed width.
#pragma once

#include "toolkit/src/widgets/pick_list.h"
#include "velmar/src/modulation/routing_row.h"

namespace velmar::panels {

template <class T>
void style_panel_pick_list(toolkit::widgets::PickList<T, widgets::ParamMessage>& list, float width,
                           widgets::Color accent) {
    list.text_size(11)
        .handle_size(8)
        .width(toolkit::layout::Length::fixed(width))
        .padding({4, 8})
        .style([accent](const toolkit::theme::Theme&, toolkit::widgets::PickListStatus s) {
            return modulation::pick_list_style(accent, s);
        })
        .menu_style([](const toolkit::theme::Theme&) { return modulation::pick_list_menu_style(); });
}

}  // namespace velmar::panels
