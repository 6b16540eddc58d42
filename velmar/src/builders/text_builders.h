// The small texts every panel shares: upper-cased captions, muted notes, and the bubble that is
// the content of every tooltip, with the one way the panels attach it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "dorvik/src/presets/unicode_text.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/widgets/tooltip.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/styles.h"

namespace velmar::builders {

using toolkit::widget::Element;
using widgets::Palette;

inline constexpr float note_size = 11.0f;

// Captions are shown in capitals with the full Unicode mapping ("ß" becomes "SS").
[[nodiscard]] inline std::string upper_case(std::string_view text) { return dorvik::presets::to_upper_full(text); }

// A text in the default font at `size`; without a colour it takes its button's or container's.
template <class Message>
[[nodiscard]] toolkit::widgets::Text<Message> plain_text(std::string text, float size,
                                                         std::optional<widgets::Color> color = std::nullopt) {
    toolkit::widgets::Text<Message> t(std::move(text));
    t.size(size).line_height(widgets::line_height);
    if (color) t.color(*color);
    return t;
}

// A card title or heading: `mono_label` of the text in capitals.
template <class Message>
[[nodiscard]] Element<Message> mono_caption(std::string_view text) {
    return widgets::mono_label<Message>(upper_case(text));
}

// A column head: the text in capitals, Geist Mono Medium 10.5, text_dim, centred in `width`.
template <class Message>
[[nodiscard]] Element<Message> caption_text(std::string_view text, toolkit::layout::Length width) {
    return toolkit::widgets::Text<Message>(upper_case(text))
        .font(widgets::fonts::mono_medium)
        .size(widgets::caption_size)
        .line_height(widgets::line_height)
        .color(Palette::text_dim)
        .width(width)
        .align_x(toolkit::core::Horizontal::Center);
}

template <class Message>
[[nodiscard]] Element<Message> muted_text(std::string text) {
    return toolkit::widgets::Text<Message>(std::move(text))
        .size(note_size)
        .line_height(widgets::line_height)
        .color(Palette::text_muted);
}

template <class Message>
[[nodiscard]] Element<Message> tooltip_bubble(std::string text) {
    return toolkit::widgets::Container<Message>(toolkit::widgets::Text<Message>(std::move(text))
                                                    .size(note_size)
                                                    .line_height(widgets::line_height)
                                                    .color(Palette::text))
        .padding(toolkit::core::Padding(4, 8))
        .style(widgets::tooltip_style());
}

// `content` with a tooltip whose whole look is `tip` (the toolkit's own box is left empty):
// shown at once, `gap` from the content, padded 5 and kept inside the window.
template <class Message>
[[nodiscard]] Element<Message> with_tooltip(Element<Message> content, Element<Message> tip,
                                            toolkit::widgets::TooltipPosition position, float gap = 0.0f) {
    return toolkit::widgets::Tooltip<Message>(std::move(content), std::move(tip), position)
        .gap(gap)
        .padding(5)
        .snap_within_viewport(true)
        .delay(std::chrono::milliseconds(0))
        .style(toolkit::widgets::ContainerStyle{});
}

// The usual case: a bubble of `text`.
template <class Message>
[[nodiscard]] Element<Message> with_tooltip(Element<Message> content, std::string text,
                                            toolkit::widgets::TooltipPosition position, float gap = 0.0f) {
    return with_tooltip<Message>(std::move(content), tooltip_bubble<Message>(std::move(text)), position, gap);
}

}  // namespace velmar::builders
