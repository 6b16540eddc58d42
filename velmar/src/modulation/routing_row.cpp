/*
 * Builds the routing list, one row of controls per modulation slot, along with the choices and
 * styles of its drop-down lists. Each row is drawn from values read out of its slot when the view
 * is built, while its widgets are given the slot's parameters to address their changes to. Edits
 * leave as parameter messages; removal and hover leave as messages carrying the slot number, which
 * ModulationUi::update handles. The hover returns through the ui state at the next build and
 * selects the row's style.
 */
#include "velmar/src/modulation/routing_row.h"

#include <algorithm>
#include <numeric>

#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/builders/rules.h"
#include "velmar/src/builders/text_builders.h"
#include "velmar/src/modulation/mod_texts.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/src/widgets/amount_bar.h"
#include "velmar/src/widgets/gradients.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::modulation {
namespace {

using toolkit::core::Alignment;
using toolkit::core::Padding;
using toolkit::layout::Length;
using toolkit::layout::px;
using toolkit::widgets::ButtonStatus;
using toolkit::widgets::PickListStatus;
using toolkit::widgets::TooltipPosition;
using Msg = ModulationMessage;
using Button = toolkit::widgets::Button<Msg>;
using Container = toolkit::widgets::Container<Msg>;
using Row = toolkit::widgets::Row<Msg>;
using Text = toolkit::widgets::Text<Msg>;

constexpr float dot_size = 8.0f;
constexpr float dot_cell = 24.0f;
constexpr float source_width = 87.0f;
constexpr float source_extra_padding = 3.0f;
constexpr float stripe_width = 3.0f;
constexpr float destination_width = 96.0f;
constexpr float via_width = 50.0f;
constexpr float amount_text_width = 56.0f;
constexpr float gate_width = 24.0f;
constexpr float row_text_size = 11.0f;

constexpr float hover_mix = 0.08f;
constexpr float gloss_mix = 0.07f;

// At t = 0 the colour is unchanged and at t = 1 it is white, so the small mixes above only lighten
// it slightly.
Color toward_white(Color c, float t) { return widgets::lerp_color(c, Color::white(), t); }

// A slot's values as the row shows them, out-of-range ones read as the first variant.
struct SlotView {
    std::uint8_t source, destination, via;
    float amount;
    bool flip, bypass;
};

// The bounds are inclusive and match the half-open ranges routing_row offers: 37 here goes with
// (0, 38) and 13 with (0, 14). The test runs on the int before the narrowing cast, since -1 would
// otherwise become 255 and 260 would become 4.
SlotView read_slot(const ModSlotParams& p) {
    const auto within = [](int v, int last) { return static_cast<std::uint8_t>(v >= 0 && v <= last ? v : 0); };
    return {within(p.src.index(), 12),
            within(p.dst.index(), 37),
            within(p.via.index(), 13),
            p.amt.value(),
            p.flip.value(),
            p.byp.value()};
}

Element<Msg> with_tip(Element<Msg> content, std::string text) {
    return builders::with_tooltip<Msg>(std::move(content), std::move(text), TooltipPosition::Top);
}

Element<Msg> bypass_dot(ModSlotParams& slot, const SlotView& v) {
    Element<Msg> dot = builders::styled_box<Msg>(px(dot_size), px(dot_size),
                                                 widgets::route_swatch_style(source_color(v.source), v.bypass));
    // Padding of 4 on each side makes the 8 px dot a 16 px target inside its 24 px cell. The
    // message carries the opposite of the bypass value read at build time, as 0 or 1.
    Element<Msg> button =
        Button(std::move(dot))
            .padding(Padding(4))
            .style([](const toolkit::theme::Theme&, ButtonStatus s) { return widgets::outline_button_style(s); })
            .on_press(ParamMessage::set(slot.byp, v.bypass ? 0.0f : 1.0f));
    Element<Msg> cell = Container(std::move(button)).width(px(dot_cell)).height(Length::fill()).center();
    return with_tip(std::move(cell), v.bypass ? "Bypassed: click to turn on" : "On: click to bypass");
}

Element<Msg> polarity_button(ModSlotParams& slot, const SlotView& v) {
    // The flip inverts the source's own polarity, so this is an exclusive or: a bipolar source
    // shows the plus-minus sign until it is flipped, and a unipolar one shows it only once
    // flipped.
    const bool both_ways = dorvik::params::mod_source_is_bipolar(v.source) != v.flip;
    Element<Msg> button =
        Button(Text(both_ways ? "\u00B1" : "+")
                   .font(widgets::fonts::mono_medium)
                   .size(row_text_size)
                   .line_height(widgets::line_height))
            .padding(Padding(0, 5))
            .style([](const toolkit::theme::Theme&, ButtonStatus s) { return widgets::toggle_button_style(true, s); })
            .on_press(ParamMessage::set(slot.flip, v.flip ? 0.0f : 1.0f));
    return with_tip(std::move(button),
                    both_ways ? "Swings both ways: click for one way" : "Swings one way: click for both");
}

// The index i is the slot's own number, not the row's place on screen, because update uses it to
// pick the slot to clear. The fixed route is recognised by its source and destination, so it may
// sit in any slot.
Element<Msg> remove_control(const ModulationUi& ui, std::size_t i, const SlotView& v) {
    // The fixed route cannot be removed here, in whichever slot it is.
    if (ui.is_fixed_route(v.source, v.destination))
        return Text("gate")
            .size(row_text_size)
            .line_height(widgets::line_height)
            .color(Palette::text_muted)
            .width(px(gate_width));
    // As wide as "gate", so that the amount bars and their values line up down the list.
    return Button(Text("\u00D7")
                      .size(12)
                      .line_height(widgets::line_height)
                      .width(Length::fill())
                      .align_x(toolkit::core::Horizontal::Center))
        .padding(Padding(0, 6))
        .width(px(gate_width))
        .style([](const toolkit::theme::Theme&, ButtonStatus s) { return widgets::solid_button_style(s); })
        .on_press(RemoveRoute{i});
}

// Requires i below mod_slot_count, which routing_row_view checks before calling. The copy v
// decides what is drawn, while slot is what the widgets send their changes to, so a change shows
// in the row's labels once the view is built again.
Element<Msg> routing_row(const ModulationUi& ui, ModMatrixParams& slots, std::size_t i, float gap) {
    ModSlotParams& slot = slots.slots[i];
    const SlotView v = read_slot(slot);
    // One colour serves both the stripe and the amount bar, so bypassing a route dims them
    // together.
    const Color row_color = v.bypass ? Palette::text_dim : source_color(v.source);

    // The stripe is pushed after the pick list and so is drawn over it.
    Element<Msg> source =
        toolkit::widgets::Stack<Msg>()
            .push(compact_pick_list(source_options(ui.source_list), SourceOption{v.source}, source_width, ui.accent,
                                    slot.src, source_extra_padding)
                      .map(param_message_passthrough))
            .push(builders::styled_box<Msg>(px(stripe_width), Length::fill(), widgets::route_stripe_style(row_color)));
    // The bar fills whatever width the other cells leave. The fixed ones take 24 + 87 + 96 + 50 +
    // 56 + 24 = 337 px, to which the polarity button and the gaps are added. A bypassed route
    // keeps its bar but disables it.
    Element<Msg> amount =
        Element<ParamMessage>(
            widgets::AmountBar(slot.amt).width(Length::fill()).color(row_color).bipolar(true).disabled(v.bypass))
            .map(param_message_passthrough);
    Element<Msg> row = Row()
                           .spacing(gap)
                           .height(px(routing_row_height))
                           .align(Alignment::Center)
                           .push(bypass_dot(slot, v))
                           .push(std::move(source))
                           .push(compact_pick_list(destination_options(0, 38), DestinationOption{v.destination},
                                                   destination_width, ui.accent, slot.dst)
                                     .map(param_message_passthrough))
                           .push(compact_pick_list(via_options(ui.source_list, 0, 14), ViaOption{v.via}, via_width,
                                                   ui.accent, slot.via)
                                     .map(param_message_passthrough))
                           .push(std::move(amount))
                           .push(Text(mod_amount_text(amount_kind_of(v.destination), v.amount))
                                     .font(widgets::fonts::mono)
                                     .size(row_text_size)
                                     .line_height(widgets::line_height)
                                     .width(px(amount_text_width))
                                     .align_x(toolkit::core::Horizontal::Right)
                                     .color(v.bypass ? Palette::text_dim : Palette::text))
                           .push(polarity_button(slot, v))
                           .push(remove_control(ui, i, v));
    Element<Msg> body = Container(std::move(row))
                            .width(Length::fill())
                            .padding(Padding(0, 4, 0, 0))
                            .clip(true)
                            .style(widgets::route_row_style(ui.hovered_row == i));
    // These messages set and clear hovered_row, which picks the row style above and also makes
    // is_destination_highlighted light the destination this slot routes to.
    return toolkit::widgets::MouseArea<Msg>(std::move(body)).on_enter(RowEntered{i}).on_exit(RowExited{i});
}

}  // namespace

// The three option types wrap the same kind of number, and the overloads keep their meanings
// apart: index 1 is source 1 for a SourceOption, but source 0 for a ViaOption.
std::string option_label(SourceOption o) { return std::string(mod_source_name(o.index)); }
std::string option_label(DestinationOption o) { return std::string(mod_destination_label(o.index)); }
std::string option_label(ViaOption o) { return via_source_label(o.index); }

// An absent list means every source, whereas a list that is present but empty gives no choices.
// The order of a given list is kept, and entries outside the source range are dropped.
std::vector<SourceOption> source_options(std::optional<std::span<const SourceIndex>> sources) {
    std::vector<SourceOption> out;
    if (!sources) {
        for (std::uint8_t s = 0; s < source_count; ++s) out.push_back({s});
        return out;
    }
    for (SourceIndex s : *sources)
        if (is_source(s)) out.push_back({s});
    return out;
}

// The range is half-open, so last itself is left out, and indices that are not destinations are
// skipped.
std::vector<DestinationOption> destination_options(std::size_t first, std::size_t last) {
    std::vector<DestinationOption> out;
    for (std::size_t d = first; d < last; ++d)
        if (is_destination(d)) out.push_back({static_cast<std::uint8_t>(d)});
    return out;
}

// Via index 0 stands for no source from the list, and source s is offered as s + 1. With sources 2
// and 5 and the range 0 to 14 the result is 0, 3, 6; source 12 becomes 13, the last index that
// range admits.
std::vector<ViaOption> via_options(std::optional<std::span<const SourceIndex>> sources, std::size_t first,
                                   std::size_t last) {
    std::vector<ViaOption> out;
    const auto in_range = [&](std::size_t v) { return v >= first && v < last; };
    if (in_range(0)) out.push_back({0});
    for (SourceOption s : source_options(sources))
        if (in_range(s.index + 1u)) out.push_back({static_cast<std::uint8_t>(s.index + 1)});
    return out;
}

// The message needs a normalised value, so the parameter itself converts the variant index instead
// of the index being sent as it is.
ParamMessage enum_param_select(framework::params::EnumParam& param, std::size_t index) {
    return ParamMessage::set(param, param.preview_normalized(static_cast<double>(index)));
}

toolkit::widgets::PickListStyle pick_list_style(Color accent, PickListStatus status) {
    Color c0 = Palette::surface_6, c1 = Palette::surface_3;
    Color border = Color::black().with_alpha(0.45f);
    if (status == PickListStatus::Hovered) {
        c0 = toward_white(c0, hover_mix);
        c1 = toward_white(c1, hover_mix);
    }
    if (status == PickListStatus::Opened) std::swap(c0, c1);  // pressed in
    // Every status other than Active gets the accent border, so an open list keeps it as well as a
    // hovered one.
    if (status != PickListStatus::Active) border = accent.with_alpha(0.6f);
    toolkit::widgets::PickListStyle style;
    style.text_color = Palette::text;
    style.placeholder_color = Palette::text_muted;
    style.handle_color = Palette::text_muted;
    // The gloss is a lighter top edge that fades into c0 within the first 12 percent of the
    // height; the rest runs from c0 to c1. It is mixed after the hover and opened changes, so it
    // follows whichever colour ended up on top.
    style.background = widgets::linear_gradient_180({{0, toward_white(c0, gloss_mix)}, {0.12f, c0}, {1, c1}});
    style.border = {border, 1, 6};
    return style;
}

toolkit::widgets::MenuStyle pick_list_menu_style() {
    toolkit::widgets::MenuStyle style;
    style.background = Palette::surface_2;
    style.border = {Palette::surface_5, 1, 8};
    style.text_color = Palette::text_secondary;
    style.selected_text_color = Palette::text;
    style.selected_background = Palette::surface_5;
    style.shadow = {};
    return style;
}

// Counts one gap per row, although n rows have only n - 1 gaps between them: eight rows reserve
// eight gaps and use seven, which leaves one spare below the last row.
float routing_group_height(std::size_t rows) {
    return static_cast<float>(rows) * (routing_row_height + widgets::scaled_4());
}

// The rows argument sets only the height, while slot_indices decides which slots appear and in
// what order. A group with fewer slots than rows therefore keeps its full height.
Element<ModulationMessage> routing_row_view(std::size_t rows, const ModulationUi& ui, ModMatrixParams& slots,
                                            std::span<const std::size_t> slot_indices) {
    const float gap = widgets::scaled_4();
    toolkit::widgets::Column<Msg> column;
    column.spacing(gap).width(Length::fill()).height(px(routing_group_height(rows)));
    // Out-of-range indices are skipped here because routing_row indexes the slots without a check.
    for (std::size_t i : slot_indices)
        if (i < mod_slot_count) column.push(routing_row(ui, slots, i, gap));
    return column;
}

}  // namespace velmar::modulation
