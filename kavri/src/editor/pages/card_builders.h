// The recurring pieces the pages are built from: the titled card with its header strip, caption
// and muted texts, colour dots, legend rows, rules, the captioned group and the icon button with
// its tooltip. Generic over the caller's message type; they read only their arguments, the
// palette and the UI scale.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "dorvik/src/presets/unicode_text.h"
#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/styles.h"
#include "velmar/src/widgets/ui_scale.h"

namespace kavri::editor::pages {

using toolkit::core::Alignment;
using toolkit::core::Color;
using toolkit::layout::Length;
using velmar::widgets::Palette;
namespace fonts = velmar::widgets::fonts;

template <class M>
using El = toolkit::widget::Element<M>;

// titled_card draws it as a one-pixel line between the header strip and the body.
inline constexpr Color header_underline = Color::hex(0x0A0B0C);

// Without a colour the text takes its button's or container's.
template <class M>
[[nodiscard]] toolkit::widgets::Text<M> plain_text(std::string text, float size, std::optional<Color> color = {}) {
    toolkit::widgets::Text<M> t(std::move(text));
    t.size(size).line_height(velmar::widgets::line_height);
    // Leaving the colour unset, instead of filling in a default, lets the glyph in icon_button
    // follow the style its button has for the current status.
    if (color) t.color(*color);
    return t;
}

// The text is centred in a width the caller gives, so a caption can stand over a column of the
// same width.
template <class M>
[[nodiscard]] El<M> caption_text(std::string text, Length width) {
    auto t = plain_text<M>(dorvik::presets::to_upper_full(text), velmar::widgets::caption_size, Palette::text_dim);
    t.font(fonts::mono_medium).width(width).align_x(toolkit::core::Horizontal::Center);
    return t;
}

// The look shared by the small explanatory texts, such as the labels of legend_entry.
template <class M>
[[nodiscard]] El<M> muted_text(std::string text) {
    return plain_text<M>(std::move(text), 11, Palette::text_muted);
}

// The Space inside asks for no room of its own, so the box is exactly as large as the container's
// width and height say. Both rules are built from it.
template <class M>
[[nodiscard]] El<M> fill_box(Length width, Length height, Color color) {
    toolkit::widgets::Container<M> c(toolkit::widgets::Space<M>(Length::shrink(), Length::shrink()));
    c.width(width).height(height).style(velmar::widgets::fill_style(color));
    return c;
}

// A radius of half the side turns the square into a dot: side 8 gives radius 4. Set the two
// together, or a larger swatch becomes a rounded square.
template <class M>
[[nodiscard]] El<M> color_swatch(Color color, float side = 8) {
    toolkit::widgets::Container<M> c(toolkit::widgets::Space<M>(Length::shrink(), Length::shrink()));
    auto style = velmar::widgets::fill_style(color);
    style.border.radius = side / 2;
    c.width(toolkit::layout::px(side)).height(toolkit::layout::px(side)).style(style);
    return c;
}

template <class M>
[[nodiscard]] El<M> legend_entry(Color color, std::string label) {
    toolkit::widgets::Row<M> row;
    row.spacing(velmar::widgets::scaled_6()).align(Alignment::Center);
    row.push(color_swatch<M>(color));
    row.push(muted_text<M>(std::move(label)));
    return row;
}

// The label has a fixed width so that the controls of stacked entries start at the same place:
// with a spacing of 6 and a label width of 44, that is 8 + 6 + 44 + 6 = 64 px from the left. A
// label longer than its width does not move the control.
template <class M>
[[nodiscard]] El<M> legend_entry_with_size(Color color, std::string label, float label_width, El<M> control) {
    toolkit::widgets::Row<M> row;
    row.spacing(velmar::widgets::scaled_6()).align(Alignment::Center);
    row.push(color_swatch<M>(color));
    auto t = plain_text<M>(std::move(label), 11, Palette::text_secondary);
    t.font(fonts::medium).width(toolkit::layout::px(label_width));
    row.push(std::move(t));
    row.push(std::move(control));
    return row;
}

// Fills the width it is offered, so in a row it takes what its neighbours leave, as beside the
// caption in labelled_row.
template <class M>
[[nodiscard]] El<M> horizontal_rule(Color color) {
    return fill_box<M>(Length::fill(), toolkit::layout::px(1), color);
}

// The height is given in pixels because a rule that filled its row would ask for all the height
// there is.
template <class M>
[[nodiscard]] El<M> vertical_rule(float height) {
    return fill_box<M>(toolkit::layout::px(1), toolkit::layout::px(height), Palette::surface_5);
}

// A card: an optional header strip (upper-cased title, a filler, the trailing element) over the
// body padded by scaled 8 (unless told otherwise), in the card's gradient.
template <class M>
[[nodiscard]] El<M> titled_card(std::optional<std::string> title, std::optional<El<M>> trailing, El<M> body,
                                Length width = Length::shrink(), Length height = Length::shrink(),
                                std::optional<float> body_padding = std::nullopt) {
    toolkit::widgets::Column<M> column;
    // The inner column fills the card, and the card's own width and height, set at the end, decide
    // the real size.
    column.width(Length::fill()).height(Length::fill());
    // With neither a title nor a trailing element there is no strip and no underline, and the body
    // starts at the card's top edge.
    if (title || trailing) {
        toolkit::widgets::Row<M> header;
        header.spacing(velmar::widgets::scaled_6()).align(Alignment::Center).width(Length::fill());
        if (title) header.push(velmar::widgets::mono_label<M>(dorvik::presets::to_upper_full(*title)));
        // Pushed even without a title, so a trailing element standing alone still ends up at the
        // right.
        header.push(toolkit::widgets::Space<M>(Length::fill(), Length::shrink()));
        if (trailing) header.push(std::move(*trailing));
        // The strip's 21 px and the underline's 1 px put 22 px above the body. Code that works out
        // the room left in such a card has to count both.
        toolkit::widgets::Container<M> strip(std::move(header));
        strip.width(Length::fill())
            .height(toolkit::layout::px(21))
            .padding({0, 10})
            .align_y(Alignment::Center)
            .style(velmar::widgets::card_header_style());
        column.push(std::move(strip));
        column.push(horizontal_rule<M>(header_underline));
    }
    toolkit::widgets::Container<M> padded(std::move(body));
    // A given padding of 0 is kept as 0; the scaled 8 stands in only when none was given.
    padded.padding(body_padding.value_or(velmar::widgets::scaled_8())).width(Length::fill()).height(Length::fill());
    column.push(std::move(padded));
    toolkit::widgets::Container<M> card(std::move(column));
    card.width(width).height(height).style(velmar::widgets::card_body_style());
    return card;
}

// A caption with a rule to its right over the content.
template <class M>
[[nodiscard]] El<M> labelled_row(std::string caption, El<M> content) {
    toolkit::widgets::Row<M> head;
    head.spacing(velmar::widgets::scaled_8()).align(Alignment::Center).width(Length::fill());
    auto t = plain_text<M>(dorvik::presets::to_upper_full(caption), velmar::widgets::caption_size, Palette::text_muted);
    t.font(fonts::mono_medium);
    head.push(std::move(t));
    // The caption keeps its natural width and the rule runs from it to the right edge, whatever
    // the caption's length.
    head.push(horizontal_rule<M>(Palette::surface_5));
    toolkit::widgets::Column<M> column;
    column.spacing(velmar::widgets::scaled_8());
    column.push(std::move(head));
    column.push(std::move(content));
    return column;
}

// Wrapped in a container because the padding and the bubble's background belong to the box, not to
// the text.
template <class M>
[[nodiscard]] El<M> tooltip_bubble(std::string text) {
    toolkit::widgets::Container<M> c(plain_text<M>(std::move(text), 11, Palette::text));
    c.padding({4, 8}).style(velmar::widgets::tooltip_style());
    return c;
}

// Code 34 is the copy glyph; every other code the clipboard with text.
template <class M>
[[nodiscard]] El<M> icon_button(std::uint8_t code, std::string tip, M message) {
    auto glyph = plain_text<M>(code == 34 ? "\uE1CA" : "\uE198", 14);
    // The glyph spans the button's whole width and centres itself there; the button adds no side
    // padding, so all 26 px are available to it.
    glyph.font(fonts::icons).width(Length::fill()).align_x(toolkit::core::Horizontal::Center);
    toolkit::widgets::Button<M> button(std::move(glyph));
    button.width(toolkit::layout::px(26))
        .padding({4, 0})
        .style([](const toolkit::theme::Theme&, toolkit::widgets::ButtonStatus s) {
            return velmar::widgets::ghost_button_style(s);
        });
    // The message is given to the button when the view is built and is sent on a press, so it has
    // to hold all that the receiver needs.
    button.on_press(std::move(message));
    toolkit::widgets::Tooltip<M> tooltip(std::move(button), tooltip_bubble<M>(std::move(tip)),
                                         toolkit::widgets::TooltipPosition::Bottom);
    // The bubble opens below the button, and snapping keeps it inside the window when the button
    // sits near an edge.
    tooltip.gap(0).padding(5).snap_within_viewport(true);
    return tooltip;
}

}  // namespace kavri::editor::pages
