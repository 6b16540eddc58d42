/*
 * Builds two small selectors that write an enum parameter through messages: the Sync toggle and
 * the sine or triangle choice. The toggle fixes its next value while the view is built, not when
 * it is pressed, so the view must be rebuilt after a change for the next press to switch back.
 */
#include "velmar/src/panels/sync_toggle.h"

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/panels/shape_icons.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/segmented.h"
#include "velmar/src/widgets/styles.h"

namespace velmar::panels {

using toolkit::widget::Element;
using widgets::ParamMessage;

namespace {
constexpr int free_index = 0;
constexpr int quarter_index = 5;
constexpr float toggle_text_size = 9.5f;
constexpr float sweep_selector_width = 84.0f;
}  // namespace

Element<ParamMessage> sync_toggle_row(framework::params::EnumParam& sync) {
    // Any division counts as on, not just the quarter note the toggle itself sets.
    const bool on = widgets::sync_choice(sync.index()) != free_index;
    toolkit::widgets::Text<ParamMessage> label("Sync");
    label.font(widgets::fonts::mono).size(toggle_text_size).line_height(widgets::line_height);
    // From division 7 the target is index 0, from free it is index 5. The message carries a
    // normalised value, hence the conversion; a division left this way is not remembered.
    const float target = sync.preview_normalized(on ? free_index : quarter_index);
    toolkit::widgets::Button<ParamMessage> button(std::move(label));
    button.padding({2, 4})
        .style([on](const toolkit::theme::Theme&, widgets::ButtonStatus s) {
            return widgets::tinted_toggle_button_style(widgets::Palette::accent, on, s);
        })
        .on_press(ParamMessage::set(sync, target));
    return toolkit::widgets::Container<ParamMessage>(std::move(button)).padding(2).style(widgets::well_style());
}

Element<ParamMessage> sweep_shape_selector(framework::params::EnumParam& shape) {
    std::vector<widgets::SegmentOption> icons;
    // The order of the icons is the order of the parameter's indices, so 0 must stay the sine and
    // 1 the triangle.
    for (int k : {0, 1}) icons.emplace_back(widgets::SegmentIcon([k](float x) { return sweep_shape_icon(k, x); }));
    widgets::Segmented selector(shape, std::move(icons));
    selector.font(widgets::fonts::regular)
        .text_size(11)
        .accent(widgets::Palette::accent)
        .width(toolkit::layout::Length::fixed(sweep_selector_width));
    return toolkit::widgets::Container<ParamMessage>(std::move(selector)).padding({6, 0});
}

}  // namespace velmar::panels
