/*
 * Wraps knobs and other controls so that they show their modulation and act as destinations. A
 * knob passes through `destination_knob`, which decorates it, gives it a hover panel listing its
 * routes and reports the pointer entering and leaving. Main-page and FX knobs share that path and
 * differ in how they find the destination and in the function that turns an offset into a value.
 * The closure at the end gives the live modulated position of an FX control by the same
 * conversion.
 */
#include "velmar/src/modulation/modulated_control.h"

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/fx_services.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "velmar/src/builders/text_builders.h"
#include "velmar/src/modulation/mod_ring.h"
#include "velmar/src/modulation/mod_texts.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::modulation {
namespace {

using toolkit::core::Alignment;
using toolkit::core::Padding;
using toolkit::layout::px;
using Column = toolkit::widgets::Column<ModulationMessage>;
using Container = toolkit::widgets::Container<ModulationMessage>;
using Row = toolkit::widgets::Row<ModulationMessage>;
using Text = toolkit::widgets::Text<ModulationMessage>;

constexpr float panel_text_size = 11.0f;
constexpr float badge_height = 16.0f;
constexpr float hover_panel_gap = 4.0f;
using dorvik::params::first_fx_destination;

Text panel_text(std::string s, Color color) {
    return std::move(Text(std::move(s)).size(panel_text_size).line_height(widgets::line_height).color(color));
}

// One line of the hover panel. Slot 2 carrying Env 1 to Pitch at 0.25 shows the E1 badge, "Env 1 →
// Pitch", "+3.0 st" and "slot 2".
Element<ModulationMessage> route_row(const ModRoute& r) {
    Element<ModulationMessage> badge =
        Container(Row()
                      .spacing(widgets::scaled_4())
                      .align(Alignment::Center)
                      .push(amount_pill<ModulationMessage>(source_color(r.source), std::nullopt, 3))
                      .push(mod_source_badge<ModulationMessage>(r.source, Palette::text_secondary)))
            .height(px(badge_height))
            .padding(Padding(0, 4, 0, 0))
            .clip(true)
            .style(widgets::mini_route_style());
    return Row()
        .spacing(widgets::scaled_8())
        .align(Alignment::Center)
        .push(std::move(badge))
        .push(panel_text(
            std::string(mod_source_name(r.source)) + " \u2192 " + std::string(mod_destination_label(r.destination)),
            Palette::text))
        .push(panel_text(mod_amount_text(amount_kind_of(r.destination), r.amount), Palette::text)
                  .font(widgets::fonts::mono))
        .push(panel_text("slot " + std::to_string(r.slot), Palette::text_muted));
}

// The knob, decorated, inside its hover panel and the area that reports it as a destination.
Element<ModulationMessage> destination_knob(const ModulationUi& ui, widgets::Knob knob, DestinationIndex d,
                                            ModMatrixParams& slots, const ModulatedValue& scale) {
    // Fetched before the knob is moved into one of the branches below. It is null for a parameter
    // that is not a float.
    const framework::params::FloatParam* param = knob.param().as_float();
    Element<ModulationMessage> control = [&]() -> Element<ModulationMessage> {
        // A decoration needs both a float parameter and a real destination. Without them the knob
        // is left undecorated and only its messages are mapped, so that both branches yield the
        // same element type.
        if (!param || !is_destination(d))
            return Element<widgets::ParamMessage>(std::move(knob)).map(param_message_passthrough);
        // `scale` takes the parameter's plain value and an offset in modulation units and returns
        // the moved plain value.
        KnobDecoration decoration = knob_decoration(ui, slots, *param, d, scale);
        return mod_slot_row_view(
            ui.dragged_source, ui.armed_source,
            Element<widgets::ParamMessage>(decorate(std::move(knob), decoration)).map(param_message_passthrough),
            std::move(decoration.routes), std::move(decoration.tooltip));
    }();
    // The area encloses the hover panel's wrapper as well, so entering and leaving are reported
    // whether or not the knob has routes.
    return toolkit::widgets::MouseArea<ModulationMessage>(std::move(control))
        .on_enter(DestinationEntered{d})
        .on_exit(DestinationExited{d});
}

}  // namespace

Element<ModulationMessage> mod_slot_row_view(std::optional<SourceIndex> dragged, std::optional<SourceIndex> armed,
                                             Element<ModulationMessage> control, std::vector<ModRoute> routes,
                                             std::optional<std::string> tooltip) {
    // The panel is left out while a source is dragged or armed, and also when nothing reaches the
    // control. In these cases `tooltip` is dropped too, since it appears only as the panel's last
    // line.
    if (dragged || armed || routes.empty()) return control;
    Column rows;
    rows.spacing(widgets::scaled_4());
    for (const ModRoute& r : routes) rows.push(route_row(r));
    if (tooltip) rows.push(panel_text(std::move(*tooltip), Palette::text_muted));
    Element<ModulationMessage> panel =
        Container(std::move(rows)).padding(Padding(6, 8)).style(widgets::tooltip_style());
    return builders::with_tooltip<ModulationMessage>(std::move(control), std::move(panel),
                                                     toolkit::widgets::TooltipPosition::Top, hover_panel_gap);
}

// The lambda copies `destination`, so it does not depend on this call's arguments staying alive.
Element<ModulationMessage> modulated_knob_view(const ModulationUi& ui, widgets::Knob knob, DestinationIndex destination,
                                               ModMatrixParams& slots) {
    return destination_knob(ui, std::move(knob), destination, slots, [destination](float plain, float offset) {
        return main_modulated_value(destination, plain, offset);
    });
}

Element<ModulationMessage> fx_modulated_knob_view(const ModulationUi& ui, widgets::Knob knob, std::uint8_t control,
                                                  ModMatrixParams& slots, const dorvik::params::FxParams& fx) {
    // A control past the 23 is no destination: the knob stays plain.
    const DestinationIndex d = control < dorvik::params::fx_mod_index_count
                                   ? static_cast<DestinationIndex>(control + first_fx_destination)
                                   : destination_off;
    // `fx` is captured by reference and must outlive every call of this lambda; `control` is
    // copied.
    return destination_knob(ui, std::move(knob), d, slots, [&fx, control](float plain, float offset) {
        return dorvik::params::fx_modulated_value(fx, control, plain, offset);
    });
}

// Gives the normalized position of the control with its live modulation applied, or nothing when
// there is none to show: no live values, a control out of range, no route, or no float parameter
// behind it.
std::optional<float> FxControlModClosure::operator()(std::uint8_t control) const {
    // The range test has to come before the cast below, which would otherwise form a destination
    // number for a control that has none.
    if (!ui_.live_destinations || control >= dorvik::params::fx_mod_index_count) return std::nullopt;
    const DestinationIndex d[] = {static_cast<DestinationIndex>(control + first_fx_destination)};
    // Bypassed slots are among these routes, so a control reached only by a bypassed one still
    // gets a value.
    if (routes_to_destinations(mod_matrix_snapshot(slots_), d).empty()) return std::nullopt;
    const framework::params::FloatParam* param = dorvik::params::fx_mod_param(fx_, control);
    if (!param) return std::nullopt;
    const float plain = param->value();
    // The offset is added to the parameter's own value in plain units and only then normalized, so
    // the parameter's mapping applies to the moved value. The parameter itself is not set.
    return param->preview_normalized(
        dorvik::params::fx_modulated_value(fx_, control, plain, ui_.live_destination(d[0])));
}

}  // namespace velmar::modulation
