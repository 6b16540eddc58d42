// A single line of text: size, line height (1.3 by default), font, colour (its own or
// the one handed down), width and height, alignment inside its box.
#pragma once

#include <optional>
#include <string>

#include "toolkit/src/text/shaper.h"
#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

// Measures and paints one run of text from a single description, `text_`, which the setters fill
// in. Layout resolves the widget's lengths against the measured size, and `draw` turns the
// resulting box and the alignment into one anchor point for the renderer. Both read the same
// `text_`, so the size laid out belongs to the text that is painted.
template <class Message>
class Text final : public widget::Widget<Message>, public widget::Fluent<Text<Message>> {
public:
    explicit Text(std::string content) {
        text_.content = std::move(content);
        // Size and font are taken at construction, so a later change of the defaults does not
        // reach this widget.
        text_.size = text::defaults().size;
        text_.font = text::defaults().font;
    }

    Text& size(float s) { return set(text_.size, s); }
    Text& line_height(float k) { return set(text_.line_height, k); }
    Text& font(text::Font f) { return set(text_.font, std::move(f)); }
    Text& color(core::Color c) { return set(color_, std::optional<core::Color>(c)); }
    Text& width(layout::Length w) { return set(width_, w); }
    Text& height(layout::Length h) { return set(height_, h); }
    Text& align_x(core::Horizontal a) { return set(text_.align_x, a); }
    Text& align_y(core::Vertical a) { return set(text_.align_y, a); }
    // Shows only where the box is larger than the text; with both lengths at shrink there is
    // normally no spare room to centre in.
    Text& center() { return align_x(core::Horizontal::Center).align_y(core::Vertical::Center); }

    layout::Sizing size() const override { return {width_, height_}; }
    layout::Node layout(widget::Tree&, const layout::Limits& limits) override {
        return layout::Node(limits.resolve(width_, height_, text::measure(text_)));
    }
    void draw(const widget::Tree&, render::Renderer& r, const theme::Theme&, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor, const core::Rectangle& viewport) const override {
        const core::Rectangle b = l.bounds();
        if (!b.intersects(viewport)) return;
        // The anchor is the point of the box that the alignment names: for a box from x 10 to 110
        // it lies at 10, 60 or 110. The renderer gets the same alignment inside `text_`, so the
        // two have to agree.
        core::Point anchor{text_.align_x == core::Horizontal::Left     ? b.x
                           : text_.align_x == core::Horizontal::Center ? b.center().x
                                                                       : b.right(),
                           text_.align_y == core::Vertical::Top      ? b.y
                           : text_.align_y == core::Vertical::Center ? b.center().y
                                                                     : b.bottom()};
        r.fill_text(text_, anchor, color_.value_or(s.text_color), viewport);
    }

private:
    using widget::Fluent<Text<Message>>::set;
    text::Text text_;
    std::optional<core::Color> color_;
    layout::Length width_ = layout::Length::shrink();
    layout::Length height_ = layout::Length::shrink();
};

}  // namespace toolkit::widgets
