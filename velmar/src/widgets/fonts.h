// The editor's fonts and the caption text of card titles, source tiles and headings.
#pragma once

#include <string>

#include "toolkit/src/text/font.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

namespace fonts {
inline const toolkit::text::Font regular{"Geist", toolkit::text::Weight::Normal};
inline const toolkit::text::Font medium{"Geist", toolkit::text::Weight::Medium};
inline const toolkit::text::Font semibold{"Geist", toolkit::text::Weight::Semibold};
inline const toolkit::text::Font mono{"Geist Mono", toolkit::text::Weight::Normal};
inline const toolkit::text::Font mono_medium{"Geist Mono", toolkit::text::Weight::Medium};
inline const toolkit::text::Font icons{"Phosphor", toolkit::text::Weight::Normal};
}  // namespace fonts

// Sizes of the widgets' own texts (logical pixels); every line is 1.3 times its size.
inline constexpr float line_height = 1.3f;
inline constexpr float axis_label_size = 9.0f;
inline constexpr float caption_size = 10.5f;
inline constexpr float value_row_size = 11.0f;

// A caption in Geist Mono Medium 10.5 that shrinks to its content.
template <class Message>
[[nodiscard]] toolkit::widgets::Text<Message> mono_label(std::string text) {
    toolkit::widgets::Text<Message> label(std::move(text));
    label.font(fonts::mono_medium).size(caption_size).line_height(line_height).color(Palette::text);
    return label;
}

}  // namespace velmar::widgets
