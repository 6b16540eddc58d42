// Colour dots, legend rows and the one-pixel rules that separate the panels' parts.
#pragma once

#include <string>

#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/builders/text_builders.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::builders {

using toolkit::layout::Length;
using toolkit::layout::px;

// The header strip's underline, darker than any palette colour (bg_1 is #0A0B0D).
inline constexpr widgets::Color header_underline = widgets::Color::hex(0x0A0B0C);

// An empty box of `width` × `height` in `style`.
template <class Message>
[[nodiscard]] Element<Message> styled_box(Length width, Length height, toolkit::widgets::ContainerStyle style) {
    return toolkit::widgets::Container<Message>(toolkit::widgets::Space<Message>(Length::shrink(), Length::shrink()))
        .width(width)
        .height(height)
        .style(std::move(style));
}

// A round dot, 8 × 8 unless told otherwise.
template <class Message>
[[nodiscard]] Element<Message> color_swatch(widgets::Color color, float side = 8) {
    toolkit::widgets::ContainerStyle style = widgets::swatch_style(color);
    style.border.radius = side / 2;
    return styled_box<Message>(px(side), px(side), std::move(style));
}

template <class Message>
[[nodiscard]] Element<Message> legend_entry(widgets::Color color, std::string label) {
    return toolkit::widgets::Row<Message>()
        .spacing(widgets::scaled_6())
        .align(toolkit::core::Alignment::Center)
        .push(color_swatch<Message>(color))
        .push(muted_text<Message>(std::move(label)));
}

// A legend row whose label takes a fixed (unscaled) width before the control.
template <class Message>
[[nodiscard]] Element<Message> legend_entry_with_size(widgets::Color color, std::string label, float label_width,
                                                      Element<Message> control) {
    return toolkit::widgets::Row<Message>()
        .spacing(widgets::scaled_6())
        .align(toolkit::core::Alignment::Center)
        .push(color_swatch<Message>(color))
        .push(toolkit::widgets::Text<Message>(std::move(label))
                  .font(widgets::fonts::medium)
                  .size(note_size)
                  .line_height(widgets::line_height)
                  .color(Palette::text_secondary)
                  .width(px(label_width)))
        .push(std::move(control));
}

template <class Message>
[[nodiscard]] Element<Message> horizontal_rule(widgets::Color color) {
    return styled_box<Message>(Length::fill(), px(1), widgets::fill_style(color));
}

// Over the available height unless a height is given.
template <class Message>
[[nodiscard]] Element<Message> vertical_rule(Length height = Length::fill()) {
    return styled_box<Message>(px(1), height, widgets::fill_style(Palette::surface_5));
}

}  // namespace velmar::builders
