/*
 * Builds the widgets that stand for a modulation source: a labelled chip, a card over a source's
 * controls, and a row of compact chips. They take their colour from source_color, and both chip
 * forms share chip_frame and a level bar at the left. The card and the compact chips wrap their
 * handle in source_grip, which turns pointer events into messages carrying the source index; the
 * labelled chip has no grip. Nothing here changes the state passed in, but a compact chip's bar
 * can keep a pointer into it.
 */
#include "velmar/src/modulation/source_views.h"

#include <array>

#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/responsive.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/builders/text_builders.h"
#include "velmar/src/modulation/mod_texts.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::modulation {
namespace {

using toolkit::core::Alignment;
using toolkit::core::Padding;
using toolkit::layout::Length;
using toolkit::layout::px;
using toolkit::widgets::TooltipPosition;
using Msg = ModulationMessage;
using Container = toolkit::widgets::Container<Msg>;
using Row = toolkit::widgets::Row<Msg>;

constexpr float chip_height = 22.0f;
constexpr float chip_bar_width = 4.0f;
constexpr float chip_side_padding = 7.0f;
constexpr float name_size = 11.0f;

// Presses, drags and arms its source, with the open hand while hovered.
Element<Msg> source_grip(Element<Msg> content, SourceIndex s) {
    // The index is copied into each message, so the handlers refer to nothing outside the widget.
    return toolkit::widgets::MouseArea<Msg>(std::move(content))
        .on_press(SourcePressed{s})
        .on_enter(SourceEntered{s})
        .on_exit(SourceExited{s})
        .interaction(toolkit::core::MouseInteraction::Grab);
}

// The fixed height with clipping cuts a taller row instead of letting the chip grow.
Element<Msg> chip_frame(Element<Msg> row, std::optional<Color> accent) {
    return Container(std::move(row)).height(px(chip_height)).clip(true).style(widgets::source_tile_style(accent));
}

// The names of the destinations `source` drives, at the right of the room the header leaves
// them, cut at a whole name with "…" where they do not fit in it.
Element<Msg> destination_names(const ModSlotRecords& routes, SourceIndex source) {
    // Describes the text for measuring. Size and line height are also given to the drawn text
    // below, which sets no font of its own, hence the default here; if the two differed, names
    // would be cut too early or overrun.
    toolkit::text::Text style;
    style.size = name_size;
    style.line_height = widgets::line_height;
    style.font = toolkit::text::defaults().font;
    // The names are looked up once and kept by value in the callback; the fitting waits until the
    // layout knows the width.
    toolkit::widgets::Responsive<Msg> names([all = destination_names_of_source(routes, source),
                                             style](toolkit::core::Size room) -> Element<Msg> {
        return toolkit::widgets::Text<Msg>(fitted_destination_names(all, style, room.width))
            .size(style.size)
            .line_height(style.line_height)
            .color(Palette::text_muted)
            .width(Length::fill())
            .align_x(toolkit::core::Horizontal::Right);
    });
    return Container(std::move(names)).width(Length::fill()).height(px(style.line_height_px()));
}

}  // namespace

Element<ModulationMessage> mod_source_chip(SourceIndex source) {
    const Color color = source_color(source);
    Element<Msg> label = Container(Row()
                                       .spacing(widgets::scaled_6())
                                       .align(Alignment::Center)
                                       .push(mod_source_badge<Msg>(source, Palette::text))
                                       .push(toolkit::widgets::Text<Msg>(std::string(mod_source_name(source)))
                                                 .size(name_size)
                                                 .line_height(widgets::line_height)
                                                 .color(Palette::text)))
                             .padding(Padding(0, chip_side_padding));
    // Without a level the bar draws all 1000 thousandths, a plain stripe rather than a meter. The
    // row fills the frame because the bar takes its height from its parent.
    return chip_frame(Row()
                          .height(Length::fill())
                          .align(Alignment::Center)
                          .push(amount_pill<Msg>(color, std::nullopt, chip_bar_width))
                          .push(std::move(label)),
                      color);
}

Element<ModulationMessage> mod_source_tile(const ModSlotRecords& routes, std::string name, SourceIndex source,
                                           Element<widgets::ParamMessage> content) {
    Element<Msg> grip = Row()
                            .spacing(widgets::scaled_8())
                            .align(Alignment::Center)
                            .push(builders::color_swatch<Msg>(source_color(source)))
                            .push(builders::mono_caption<Msg>(name));
    Element<Msg> handle = builders::with_tooltip<Msg>(source_grip(std::move(grip), source),
                                                      "Drag onto a control, or click to arm", TooltipPosition::Top);
    // The names stay outside the grip, so pressing them does not press the source.
    Element<Msg> header = Row()
                              .spacing(widgets::scaled_8())
                              .align(Alignment::Center)
                              .push(std::move(handle))
                              .push(destination_names(routes, source));
    // A body that fills makes the whole card fill its column.
    Element<Msg> body =
        Container(std::move(content).map(param_message_passthrough)).width(Length::fill()).height(Length::fill());
    return builders::titled_card<Msg>(std::optional<Element<Msg>>(std::move(header)), std::move(body));
}

// The live bars point into ui.live_levels, so `ui` must outlive the row and keep that array in
// place.
toolkit::widgets::Row<ModulationMessage> mod_source_palette(const ModulationUi& ui,
                                                            toolkit::widgets::Row<ModulationMessage> row,
                                                            std::span<const SourceIndex> sources) {
    for (SourceIndex s : sources) {
        // Checked before s indexes live_levels; a rejected value adds no chip.
        if (!is_source(s)) continue;
        const Color color = source_color(s);
        // Without live sources the pointer is null and the bar is full; with them, a level of
        // -0.25 fills 250 thousandths.
        Element<Msg> chip = chip_frame(
            Row()
                .height(Length::fill())
                .align(Alignment::Center)
                .push(AmountPill<Msg>::live(color, ui.live_sources ? &ui.live_levels[s] : nullptr, chip_bar_width))
                .push(Container(mod_source_badge<Msg>(s, Palette::text)).padding(Padding(0, chip_side_padding))),
            std::nullopt);
        // The compact chip shows only a badge, so the name goes into the tooltip.
        row.push(builders::with_tooltip<Msg>(source_grip(std::move(chip), s), std::string(mod_source_name(s)),
                                             TooltipPosition::Top));
    }
    return row;
}

}  // namespace velmar::modulation
