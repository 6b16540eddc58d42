// One child in a box: padding, size, alignment of the child, an optional clip, and a
// look (text colour handed down, background, border, shadow).
#pragma once

#include <functional>
#include <optional>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widget/wrapper.h"

namespace toolkit::widgets {

// Describes the look of a box, paints it, and builds on both a widget that pads, sizes and aligns
// one child. `draw_box` is a free function because the button paints with it too. In the widget,
// `layout` places the child as a single node, and `draw` paints the box first and the child over
// it. With clipping on, drawing and the pointer look are confined to the bounds.
struct ContainerStyle {
    std::optional<core::Color> text_color;
    std::optional<render::Background> background;
    render::Border border;
    render::Shadow shadow;
    bool snap = true;
    friend bool operator==(const ContainerStyle&, const ContainerStyle&) = default;
};

// Draws the box of a style (background, border and shadow), if it has one.
inline void draw_box(render::Renderer& r, const core::Rectangle& bounds, const ContainerStyle& style) {
    // Skips the quad when nothing would show: no background, no border width and a fully
    // transparent shadow.
    if (!style.background && style.border.width <= 0 && style.shadow.color.a <= 0) return;
    // A border or shadow without a background still needs a quad, hence the transparent fill.
    r.fill_quad(render::Quad{bounds, style.border, style.shadow, style.snap},
                style.background.value_or(core::Color::transparent()));
}

template <class Message>
class Container final : public widget::BoxWrapper<Message>, public widget::Fluent<Container<Message>> {
    using Base = widget::BoxWrapper<Message>;

public:
    using StyleFn = std::function<ContainerStyle(const theme::Theme&)>;

    explicit Container(widget::Element<Message> content) : Base(std::move(content)) {
        layout::Sizing hint = this->content().size_hint();
        width_ = width_.enclose(hint.width);
        height_ = height_.enclose(hint.height);
    }

    Container& padding(core::Padding p) { return set(padding_, p); }
    Container& width(layout::Length w) { return set(width_, w); }
    Container& height(layout::Length h) { return set(height_, h); }
    Container& align_x(core::Alignment a) { return set(align_x_, a); }
    Container& align_y(core::Alignment a) { return set(align_y_, a); }
    Container& center() { return align_x(core::Alignment::Center).align_y(core::Alignment::Center); }
    Container& clip(bool c) { return set(clip_, c); }
    Container& style(StyleFn f) { return set(style_, std::move(f)); }
    Container& style(ContainerStyle s) {
        // The style is captured by value and the theme ignored, so a look set this way stays the
        // same when the theme changes.
        style_ = [s](const theme::Theme&) { return s; };
        return *this;
    }

    layout::Sizing size() const override { return {width_, height_}; }
    layout::Sizing size_hint() const override { return size(); }

    layout::Node layout(widget::Tree& tree, const layout::Limits& outer) override {
        layout::Limits limits = outer.width(width_).height(height_);
        // With at most 200 of width and 20 of horizontal padding, the child is offered at most
        // 180; if it takes 50, the box asks for 70 in `resolve`.
        layout::Limits inner = limits.shrink(padding_).loose();
        layout::Node child = this->content().layout(tree.children[0], inner);
        core::Size size =
            limits.resolve(width_, height_, child.size().expand(padding_.horizontal(), padding_.vertical()));
        // Clamped at zero, as the resolved box may be smaller than its padding.
        core::Size space{std::max(size.width - padding_.horizontal(), 0.0f),
                         std::max(size.height - padding_.vertical(), 0.0f)};
        child.move_to({padding_.left, padding_.top}).align(align_x_, align_y_, space);
        return layout::Node(size, {std::move(child)});
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        ContainerStyle look = style_ ? style_(theme) : ContainerStyle{};
        const core::Rectangle bounds = l.bounds();
        // The shadow reaches past the bounds, so the viewport is widened before the test: a blur
        // radius of 4 gives a margin of 10, and a box 8 outside the viewport is still drawn.
        // Returning here skips the child as well.
        if (!bounds.intersects(viewport.expand(look.shadow.blur_radius * 2 + 2))) return;
        draw_box(r, bounds, look);
        // Without a text colour of its own, the container hands on the one it inherited.
        theme::InheritedStyle inner{look.text_color.value_or(s.text_color)};
        auto body = [&] {
            Base::draw(tree, r, theme, inner, l, cursor, clip_ ? viewport.intersection(bounds) : viewport);
        };
        // The box is already painted by now, outside the layer, so clipping cuts the child but not
        // the box's own shadow.
        if (clip_)
            r.with_layer(bounds, body);
        else
            body();
    }

    void operate(widget::Tree& tree, layout::Layout l, widget::Operation& op) override {
        op.container(nullptr, l.bounds());
        Base::operate(tree, l, op);
    }
    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        // Parts of the child beyond the clipped bounds are not visible, so they must not set the
        // pointer look; `c` is a copy, and the caller's cursor is unaffected.
        if (clip_ && !c.is_over(l.bounds())) c = core::Cursor::unavailable();
        return Base::mouse_interaction(tree, l, c, v);
    }

private:
    using widget::Fluent<Container<Message>>::set;

    core::Padding padding_;
    layout::Length width_ = layout::Length::shrink();
    layout::Length height_ = layout::Length::shrink();
    core::Alignment align_x_ = core::Alignment::Start;
    core::Alignment align_y_ = core::Alignment::Start;
    bool clip_ = false;
    StyleFn style_;
};

}  // namespace toolkit::widgets
