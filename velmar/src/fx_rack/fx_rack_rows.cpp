/*
 * Builds the contents of the chain card as elements that emit `FxRackMessage`. `fx_chain_body`
 * reads the order from the parameters, makes one row per position and lays the ghost over them
 * during a drag. The views keep no state: rows, grips and pointer movement send messages,
 * `FxRack::update` stores the result in the rack, and the next view reads it back.
 */
#include "velmar/src/fx_rack/fx_rack_rows.h"

#include <algorithm>
#include <string>

#include "dorvik/src/params/fx_services.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/pin.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/panels/effect_params.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/knob.h"
#include "velmar/src/widgets/power_toggle.h"
#include "velmar/src/widgets/styles.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::fx_rack {

using toolkit::core::MouseInteraction;
using toolkit::layout::Length;
using widgets::Palette;
using M = FxRackMessage;
using Text = toolkit::widgets::Text<FxRackMessage>;
using Container = toolkit::widgets::Container<FxRackMessage>;
using MouseArea = toolkit::widgets::MouseArea<FxRackMessage>;
using Row = toolkit::widgets::Row<FxRackMessage>;

namespace {

constexpr float row_spacing = 3.0f;  // between rows, not scaled
constexpr float name_size = 12.0f;
constexpr float value_size = 11.0f;
constexpr float value_width = 36.0f;
constexpr float mix_knob_diameter = 24.0f;
constexpr float ghost_lift = fx_row_height / 2;  // the ghost is centred on the pointer
constexpr float row_side_padding = 8.0f;
constexpr const char* grip_glyph = "\u283F";

Text label(std::string s, float size, widgets::Color color) {
    Text t(std::move(s));
    t.size(size).line_height(widgets::line_height).color(color);
    return t;
}

// The text is the parameter's own formatting of its current value. Rows and ghost share it, so
// both show the same reading.
Text mix_text(dorvik::params::FxParams& fx, EffectKind kind, widgets::Color color) {
    const auto& mix = panels::effect_mix(fx, kind);
    Text t = label(mix.normalized_value_to_string(mix.normalized_value(), true), value_size, color);
    t.font(widgets::fonts::mono);
    return t;
}

// Lifts a parameter widget's messages into rack messages, so that it can sit in one row with the
// grip.
RackElement param_widget(toolkit::widget::Element<widgets::ParamMessage> e) { return std::move(e).map(fx_rack_param); }

// The row's look in its 30-px box with the side padding.
Container row_box(RackElement content, widgets::ContainerStyle style) {
    Container box(std::move(content));
    box.width(Length::fill())
        .height(Length::fixed(fx_row_height))
        .padding({0, row_side_padding})
        .align_y(toolkit::core::Alignment::Center)
        .style(std::move(style));
    return box;
}

}  // namespace

// Presses report `kind`, while entry and exit report `position`: selection and drag follow the
// effect wherever it moves, but the drop target is a place in the chain.
RackElement fx_slot_row_view(const FxRack& rack, std::size_t position, EffectKind kind, dorvik::params::FxParams& fx) {
    // The dragged effect leaves an empty well of the same height, so the other rows do not shift.
    // It still reports entry and exit, which lets the effect be dropped back on its own position;
    // `fx_reorder` then finds nothing to change. With no drag the comparison is false.
    if (rack.dragged == kind) {
        Container slot(toolkit::widgets::Space<FxRackMessage>(Length::fill(), Length::fill()));
        slot.width(Length::fill())
            .height(Length::fixed(fx_row_height))
            .style(widgets::fx_slot_well_style(rack.accent, false));
        return MouseArea(std::move(slot))
            .on_enter(M{M::RowEntered{position}})
            .on_exit(M{M::RowExited{position}})
            .interaction(MouseInteraction::Grabbing);
    }
    // Kept as a reference because the switch below needs the parameter itself, not just its value.
    auto& on_param = panels::effect_on(fx, kind);
    const bool on = on_param.value();
    const bool selected = rack.selected == kind;
    // A hovered row is marked as a target only during a drag. The dragged effect's own place never
    // gets here, as it returned above.
    const bool drop_target = rack.hovered_row == position && rack.dragged.has_value();

    // The box is as tall as the row, so the grip can be caught above and below the glyph as well.
    Container grip_box(label(grip_glyph, name_size, Palette::text_dim));
    grip_box.height(Length::fixed(fx_row_height)).align_y(toolkit::core::Alignment::Center);
    // `GripPressed` also selects, so the outcome is the same whether or not the row around it
    // reports its own `Select`.
    RackElement grip =
        MouseArea(std::move(grip_box)).on_press(M{M::GripPressed{kind}}).interaction(MouseInteraction::Grab);

    // An effect that is off gets a disabled knob and dim texts, but its switch is not disabled, so
    // it can be turned on from the row.
    widgets::Knob mix(panels::effect_mix(fx, kind));
    mix.diameter(mix_knob_diameter).accent(rack.accent).disabled(!on);
    // The selected row's raised face is the track's own grey: there the track is a darker groove.
    if (selected) mix.track(Palette::bg_2);
    Text name = label(std::string(panels::effect_name(kind)), name_size, on ? Palette::text : Palette::text_dim);
    // The name takes the spare width and so pushes the knob and the value to the right end.
    name.width(Length::fill());
    Text value = mix_text(fx, kind, on ? Palette::text_secondary : Palette::text_dim);
    // A fixed, right-aligned width keeps the knob from moving when the value's text grows or
    // shrinks.
    value.width(Length::fixed(value_width)).align_x(toolkit::core::Horizontal::Right);

    Row row;
    row.spacing(widgets::scaled_6())
        .align(toolkit::core::Alignment::Center)
        .push(std::move(grip))
        .push(param_widget(widgets::PowerToggle(on_param).color(rack.accent)))
        .push(std::move(name))
        .push(param_widget(std::move(mix)))
        .push(std::move(value));
    return MouseArea(row_box(std::move(row), widgets::fx_slot_row_style(rack.accent, selected, drop_target)))
        .on_press(M{M::Select{kind}})
        .on_enter(M{M::RowEntered{position}})
        .on_exit(M{M::RowExited{position}})
        .interaction(MouseInteraction::Pointer);
}

// Only a picture of the row: it has no mouse area, switch or knob and so sends no messages. Its
// colours do not depend on whether the effect is on.
RackElement fx_drag_ghost_view(const FxRack& rack, EffectKind kind, dorvik::params::FxParams& fx) {
    Text name = label(std::string(panels::effect_name(kind)), name_size, Palette::text);
    name.width(Length::fill());
    Row row;
    row.spacing(widgets::scaled_6())
        .align(toolkit::core::Alignment::Center)
        .push(label(grip_glyph, name_size, Palette::text_secondary))
        .push(std::move(name))
        .push(mix_text(fx, kind, Palette::text_secondary));
    return row_box(std::move(row), widgets::fx_drag_ghost_style(rack.accent));
}

RackElement fx_chain_body(const FxRack& rack, dorvik::params::FxParams& fx) {
    const FxOrder order = dorvik::params::fx_order_from_params(fx);
    toolkit::widgets::Column<FxRackMessage> rows;
    rows.spacing(row_spacing).height(Length::fill());
    // The index `i` is the position the row reports on entry, and so the `to` that `fx_reorder`
    // receives.
    for (std::size_t i = 0; i < order.size(); ++i) rows.push(fx_slot_row_view(rack, i, order[i], fx));
    // This filler takes the free height and holds the hint at the bottom of the card.
    rows.push(toolkit::widgets::Space<FxRackMessage>(Length::shrink(), Length::fill()));
    rows.push(label("Drag a grip to reorder", value_size, Palette::text_dim));

    toolkit::widgets::Stack<FxRackMessage> stack;
    stack.width(Length::fill()).height(Length::fill()).push(std::move(rows));
    // Pushed after the rows so that the ghost lies on top of them.
    if (rack.dragged) {
        // The ghost moves only vertically. A pointer at 100 puts its top at 100 - 15 = 85; at 10
        // the result would be -5, and the clamp keeps it at 0.
        stack.push(toolkit::widgets::Pin<FxRackMessage>(fx_drag_ghost_view(rack, *rack.dragged, fx))
                       .position({0, std::max(rack.cursor_y - ghost_lift, 0.0f)}));
    }
    // The area wraps the whole stack, so `y` is measured from the same top as the ghost's
    // position. Movement is reported without a drag too, so the ghost can start from the pointer's
    // last reported height.
    return MouseArea(std::move(stack)).on_move([](toolkit::core::Point p) { return M{M::CursorMoved{p.y}}; });
}

}  // namespace velmar::fx_rack
