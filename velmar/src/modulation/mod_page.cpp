/*
 * Builds the Mod page and the destination chips as element trees from the current slot values. The
 * page puts four source tiles above a card that holds the routing header, the routing list and
 * whatever the caller passes as `extra`. Each view reads the slots through a snapshot taken when
 * it is built, and a slot counts as used by its destination alone. The Add button and the chips
 * change no slot themselves: they send messages, and each chip's messages name its destination.
 */
#include "velmar/src/modulation/mod_page.h"

#include <algorithm>
#include <array>
#include <string>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/builders/rules.h"
#include "velmar/src/modulation/modulated_control.h"
#include "velmar/src/modulation/routing_row.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/src/modulation/source_views.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::modulation {
namespace {

using toolkit::core::Alignment;
using toolkit::core::Padding;
using toolkit::layout::Length;
using toolkit::layout::px;
using Msg = ModulationMessage;
using Column = toolkit::widgets::Column<Msg>;
using Container = toolkit::widgets::Container<Msg>;
using Row = toolkit::widgets::Row<Msg>;
using Space = toolkit::widgets::Space<Msg>;
using Text = toolkit::widgets::Text<Msg>;

constexpr float page_spacing = 3.0f;
constexpr float text_size = 11.0f;
constexpr float chip_row_height = 16.0f;
constexpr float chip_bar_width = 3.0f;

Text small_text(std::string s, Color color) {
    return std::move(Text(std::move(s)).size(text_size).line_height(widgets::line_height).color(color));
}

// `used` is the number of slots that have a destination. With 3 of 8 used the count reads "3 / 8
// slots" in the muted colour; at 8 it takes the accent colour and the button gets no message.
Element<Msg> routing_header(const ModulationUi& ui, std::size_t used) {
    const bool full = used >= mod_slot_count;
    toolkit::widgets::Button<Msg> add(Text("+ Add").size(text_size).line_height(widgets::line_height));
    add.padding(Padding(1, 8)).style([](const toolkit::theme::Theme&, widgets::ButtonStatus s) {
        return widgets::solid_button_style(s);
    });
    // Full, the button is disabled: no message, the same look.
    if (!full) add.on_press(AddRoute{});
    // The filling space takes the spare width, which keeps the count and the button at the right
    // edge.
    return Row()
        .spacing(widgets::scaled_8())
        .align(Alignment::Center)
        .push(builders::mono_caption<Msg>("Routing"))
        .push(Space(Length::fill(), Length::shrink()))
        .push(small_text(std::to_string(used) + " / " + std::to_string(mod_slot_count) + " slots",
                         full ? ui.accent : Palette::text_muted)
                  .font(widgets::fonts::mono))
        .push(std::move(add));
}

}  // namespace

Element<ModulationMessage> ModulationUi::view(ModPagePanels panels, ModMatrixParams& slots, Element<Msg> extra) const {
    const ModSlotRecords records = mod_matrix_snapshot(slots);
    // Bypassed slots count too, because a slot is free only when its destination is Off.
    const std::size_t used = active_slot_indices(records).size();
    // The numbers 0 to 3 are source indices, in the order of the source codes E1, E2, L1 and L2,
    // so each has to stay with its own name and panel.
    Element<Msg> columns = Row()
                               .spacing(page_spacing)
                               .width(Length::fill())
                               .height(Length::fill())
                               .push(mod_source_tile(records, "Env 1", 0, std::move(panels.env1)))
                               .push(mod_source_tile(records, "Env 2", 1, std::move(panels.env2)))
                               .push(mod_source_tile(records, "LFO 1", 2, std::move(panels.lfo1)))
                               .push(mod_source_tile(records, "LFO 2", 3, std::move(panels.lfo2)));
    Element<Msg> body = Column()
                            .spacing(widgets::scaled_12())
                            .width(Length::fill())
                            .push(routing_list_view(*this, slots))
                            .push(std::move(extra));
    Element<Msg> card =
        builders::titled_card<Msg>(std::optional<Element<Msg>>(routing_header(*this, used)), std::move(body));
    return Column()
        .spacing(page_spacing)
        .width(Length::fill())
        .height(Length::fill())
        .push(std::move(columns))
        .push(std::move(card));
}

Element<ModulationMessage> routing_list_view(const ModulationUi& ui, ModMatrixParams& slots) {
    const std::vector<std::size_t> used = active_slot_indices(mod_matrix_snapshot(slots));
    // The same height serves the empty text and the rows, so the list does not change size when
    // the first route appears or the last one goes.
    const float height = routing_group_height(rows_per_group);
    if (used.empty())
        return Container(small_text(nothing_routed_text, Palette::text_muted)).width(Length::fill()).height(px(height));
    // The minimum keeps `first` within the span, since asking a span for more elements than it
    // holds is undefined. Six used slots split into four and two; three give three on the left and
    // none on the right.
    const std::size_t first = std::min(used.size(), rows_per_group);
    // Both halves point into the local `used`, so they are valid only until this function returns.
    const std::span<const std::size_t> all(used);
    return Row()
        .spacing(widgets::scaled_12())
        .width(Length::fill())
        .height(px(height))
        .push(routing_row_view(rows_per_group, ui, slots, all.first(first)))
        .push(builders::vertical_rule<Msg>())
        .push(routing_row_view(rows_per_group, ui, slots, all.subspan(first)));
}

// The views refer to string literals, so they stay valid for the whole run. A destination without
// a case gets an empty label, and its chip then shows only its route pills.
std::string_view destination_chip_label(DestinationIndex destination) {
    switch (destination) {
    case 1: return "Pitch";
    case 2: return "Pan";
    case 3: return "Amp";
    case 4: return "F2";
    case 5: return "F1";
    case 6: return "Shift";
    case 14: return "F2 Shift";
    default: return {};
    }
}

Element<ModulationMessage> destination_chips_view(const ModulationUi& ui,
                                                  std::span<const DestinationIndex> destinations,
                                                  ModMatrixParams& slots, Clock::time_point now) {
    const std::optional<SourceIndex> active = ui.active_source();
    // One snapshot supplies the routes of all the chips in this row.
    const ModSlotRecords records = mod_matrix_snapshot(slots);
    Row row;
    row.spacing(widgets::scaled_6()).align(Alignment::Center);
    for (const DestinationIndex d : destinations) {
        const DestinationIndex wanted[] = {d};
        std::vector<ModRoute> routes = routes_to_destinations(records, wanted);
        const bool highlighted = ui.is_destination_highlighted(d, slots, now);
        Row content;
        content.spacing(2).height(px(chip_row_height)).align(Alignment::Center);
        // One pill per route in slot order, bypassed ones included, so two slots on one
        // destination show two pills.
        for (const ModRoute& r : routes)
            content.push(amount_pill<Msg>(source_color(r.source), std::nullopt, chip_bar_width));
        content.push(Space(px(widgets::scaled_4()), Length::shrink()));
        // Highlighting wins over the route state: a highlighted chip takes the accent colour even
        // with no route. Otherwise dim text marks an unrouted destination and secondary text a
        // routed one.
        content.push(Text(std::string(destination_chip_label(d)))
                         .font(widgets::fonts::medium)
                         .size(text_size)
                         .line_height(widgets::line_height)
                         .color(highlighted      ? ui.accent
                                : routes.empty() ? Palette::text_dim
                                                 : Palette::text_secondary));
        std::optional<Color> active_color;
        if (active) active_color = source_color(*active);
        Element<Msg> chip = Container(std::move(content))
                                .padding(Padding(0, 6, 0, 0))
                                .style(widgets::destination_chip_style(highlighted, ui.accent, active_color));
        // `routes` is moved away here, so the pills and the label colour, which read it, have to
        // be made first.
        Element<Msg> listed =
            mod_slot_row_view(ui.dragged_source, ui.armed_source, std::move(chip), std::move(routes), std::nullopt);
        Element<Msg> clickable = toolkit::widgets::MouseArea<Msg>(std::move(listed))
                                     .on_press(DestinationClicked{d})
                                     .interaction(toolkit::core::MouseInteraction::Pointer);
        // The inner area reports the press, this outer one the pointer entering and leaving.
        row.push(toolkit::widgets::MouseArea<Msg>(std::move(clickable))
                     .on_enter(DestinationEntered{d})
                     .on_exit(DestinationExited{d}));
    }
    return row;
}

}  // namespace velmar::modulation
