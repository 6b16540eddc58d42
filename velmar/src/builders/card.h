// Cards and their header strips, and the captioned group: the frames every page composes its
// parts in, so that they share one look.
#pragma once

#include <optional>
#include <string>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/builders/rules.h"

namespace velmar::builders {

inline constexpr float header_strip_height = 21.0f;
inline constexpr float header_strip_side_padding = 10.0f;

// The header strip holding `content` at its left, and its dark underline.
template <class Message>
[[nodiscard]] Element<Message> section_header(Element<Message> content) {
    return toolkit::widgets::Column<Message>()
        .push(toolkit::widgets::Container<Message>(std::move(content))
                  .width(Length::fill())
                  .height(px(header_strip_height))
                  .padding(toolkit::core::Padding(0, header_strip_side_padding))
                  .align_y(toolkit::core::Alignment::Center)
                  .style(widgets::card_header_style()))
        .push(horizontal_rule<Message>(header_underline));
}

// A card around `body` (padded by scaled 8 unless told otherwise) under an optional header strip;
// it fills where the body fills and shrinks to it elsewhere. A card without a header has all four
// corners rounded.
template <class Message>
[[nodiscard]] Element<Message> titled_card(std::optional<Element<Message>> header, Element<Message> body,
                                           std::optional<float> body_padding = std::nullopt) {
    Element<Message> padded = toolkit::widgets::Container<Message>(std::move(body))
                                  .padding(toolkit::core::Padding(body_padding.value_or(widgets::scaled_8())));
    Element<Message> inside =
        header
            ? Element<Message>(
                  toolkit::widgets::Column<Message>().push(section_header(std::move(*header))).push(std::move(padded)))
            : std::move(padded);
    return toolkit::widgets::Container<Message>(std::move(inside)).style(widgets::card_body_style());
}

// The titled form: the title in capitals at the left of the strip and the trailing element at
// its right end; with neither there is no strip.
template <class Message>
[[nodiscard]] Element<Message> titled_card(std::optional<std::string> title, std::optional<Element<Message>> trailing,
                                           Element<Message> body, std::optional<float> body_padding = std::nullopt) {
    if (!title && !trailing)
        return titled_card<Message>(std::optional<Element<Message>>(), std::move(body), body_padding);
    toolkit::widgets::Row<Message> row;
    row.spacing(widgets::scaled_6()).align(toolkit::core::Alignment::Center);
    if (title) row.push(mono_caption<Message>(*title));
    row.push(toolkit::widgets::Space<Message>(Length::fill(), Length::shrink()));
    if (trailing) row.push(std::move(*trailing));
    return titled_card<Message>(std::optional<Element<Message>>(std::move(row)), std::move(body), body_padding);
}

// The titled form at a given size: a body that fills makes the card fill it, so that the cards of
// a row line up.
template <class Message>
[[nodiscard]] Element<Message> sized_card(std::optional<std::string> title, std::optional<Element<Message>> trailing,
                                          Element<Message> body, Length width, Length height,
                                          std::optional<float> body_padding = std::nullopt) {
    return toolkit::widgets::Container<Message>(
               titled_card<Message>(std::move(title), std::move(trailing), std::move(body), body_padding))
        .width(width)
        .height(height);
}

// A caption ruled off to the right, over its content.
template <class Message>
[[nodiscard]] Element<Message> labelled_row(std::string_view caption, Element<Message> content) {
    return toolkit::widgets::Column<Message>()
        .spacing(widgets::scaled_8())
        .push(toolkit::widgets::Row<Message>()
                  .spacing(widgets::scaled_8())
                  .align(toolkit::core::Alignment::Center)
                  .push(toolkit::widgets::Text<Message>(upper_case(caption))
                            .font(widgets::fonts::mono_medium)
                            .size(widgets::caption_size)
                            .line_height(widgets::line_height)
                            .color(Palette::text_muted))
                  .push(horizontal_rule<Message>(Palette::surface_5)))
        .push(std::move(content));
}

}  // namespace velmar::builders
