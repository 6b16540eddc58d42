// The header's small icon buttons (copy and paste): one Phosphor glyph on a quiet face, with a
// tooltip below.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/src/text/utf8.h"
#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/builders/rules.h"
#include "velmar/src/builders/text_builders.h"

namespace velmar::builders {

inline constexpr std::uint8_t icon_copy = 34;
inline constexpr char32_t copy_glyph = 0xE1CA;
inline constexpr char32_t clipboard_text_glyph = 0xE198;

// Code 34 is the copy glyph; every other code the clipboard with text.
[[nodiscard]] constexpr char32_t icon_glyph(std::uint8_t code) {
    return code == icon_copy ? copy_glyph : clipboard_text_glyph;
}

template <class Message>
[[nodiscard]] Element<Message> icon_button(std::uint8_t code, std::string tooltip, Message message) {
    std::string glyph;
    toolkit::text::append_utf8(glyph, icon_glyph(code));
    toolkit::widgets::Button<Message> face(toolkit::widgets::Text<Message>(std::move(glyph))
                                               .font(widgets::fonts::icons)
                                               .size(14)
                                               .line_height(widgets::line_height)
                                               .width(Length::fill())
                                               .align_x(toolkit::core::Horizontal::Center));
    face.width(px(26))
        .padding(toolkit::core::Padding(4, 0))
        .style([](const toolkit::theme::Theme&, widgets::ButtonStatus s) { return widgets::ghost_button_style(s); })
        .on_press(std::move(message));
    return with_tooltip<Message>(std::move(face), std::move(tooltip), toolkit::widgets::TooltipPosition::Bottom);
}

}  // namespace velmar::builders
