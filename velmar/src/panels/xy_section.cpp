/*
 * Builds the XY block of an effect panel: a pad driving two of the effect's controls, with one row
 * for each axis. fx_xy_section looks up the list indices the two axes hold, binds the pad to those
 * parameters and has xy_axis_row build the rows. A pick in a row stores a list index in the axis
 * parameter and does not touch the chosen control's value. Pad and rows take their indices from
 * the same lookup, so they agree within one build.
 */
#include "velmar/src/panels/xy_section.h"

#include <string>

#include "toolkit/src/widgets/pick_list.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/panels/effect_params.h"
#include "velmar/src/panels/panel_pick_list.h"
#include "velmar/src/panels/three_slot_column.h"
#include "velmar/src/panels/xy_axis.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/ui_scale.h"
#include "velmar/src/widgets/xy_pad.h"

namespace velmar::panels {

using toolkit::layout::Length;
using widgets::ParamMessage;
using Element = toolkit::widget::Element<ParamMessage>;
using Text = toolkit::widgets::Text<ParamMessage>;

namespace {

constexpr float axis_text_size = 11.0f;
constexpr float axis_list_width = 112.0f;
constexpr float xy_max_side = 240.0f;

Text mono_text(std::string s, widgets::Color color) {
    Text t(std::move(s));
    t.font(widgets::fonts::mono).size(axis_text_size).line_height(widgets::line_height).color(color);
    return t;
}

}  // namespace

Element xy_axis_row(const AxisRowContext& context, framework::params::IntParam& axis, std::size_t selected,
                    std::size_t other, std::string_view letter) {
    // Tested before the indexing below: with five controls, an index of 5 gives an empty row.
    if (selected >= context.list.size()) return toolkit::widgets::Row<ParamMessage>();
    const dorvik::params::FxKnob& entry = context.list[selected];
    const auto live = context.inputs.live(entry.mod_index);
    // A live value takes precedence; without one the row shows the parameter's unmodulated value.
    const float v = live ? *live : entry.param->unmodulated_normalized_value();

    // The pick callback copies this pointer and runs after this function has returned, so the
    // parameter must outlive the element.
    framework::params::IntParam* param = &axis;
    toolkit::widgets::PickList<AxisOption, ParamMessage> choice(
        options_except(context.list, other), AxisOption{entry.label, selected},
        [param](AxisOption o) { return int_param_select(*param, o); },
        [](const AxisOption& o) { return std::string(o.label); });
    style_panel_pick_list(choice, axis_list_width, context.inputs.accent);

    return toolkit::widgets::Row<ParamMessage>()
        .spacing(widgets::scaled_6())
        .align(toolkit::core::Alignment::Center)
        .push(mono_text(std::string(letter), context.inputs.accent))
        .push(std::move(choice))
        .push(toolkit::widgets::Space<ParamMessage>(Length::fill(), Length::shrink()))
        .push(mono_text(entry.param->normalized_value_to_string(v, true), widgets::Palette::text));
}

Element fx_xy_section(dorvik::effects::EffectKind kind, const FxPanelInputs& inputs) {
    auto& fx = inputs.params;
    const auto axes = dorvik::params::fx_pad_axes(fx, kind);
    // Returning here also keeps a kind without axes from reaching the index into fx.pads.
    if (!axes) return toolkit::widgets::Space<ParamMessage>(Length::shrink(), Length::shrink());
    const auto list = dorvik::params::effect_knob_list(fx, kind);
    const auto [x, y] = *axes;
    auto& pads = fx.pads[dorvik::effects::effect_index(kind)];

    widgets::XyPad pad(*list[x].param, *list[y].param, std::string(list[x].label), std::string(list[y].label));
    if (auto lx = inputs.live(list[x].mod_index)) pad.live_x(*lx);
    if (auto ly = inputs.live(list[y].mod_index)) pad.live_y(*ly);
    pad.wheel_param(effect_mix(fx, kind)).accent(inputs.accent).width(Length::fill()).height(Length::fill());

    const AxisRowContext context{list, inputs};
    // Each call passes its own index first and the other axis's second: with x = 2 and y = 5, the
    // Y list omits entry 2 and the X list omits entry 5.
    return ThreeSlotColumn<ParamMessage>(xy_axis_row(context, pads.y, y, x, "Y"), std::move(pad),
                                         xy_axis_row(context, pads.x, x, y, "X"), widgets::scaled_6(), xy_max_side);
}

}  // namespace velmar::panels
