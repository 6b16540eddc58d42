// A pressable box around content: publishes its message when pressed and released over
// it; without one it is disabled. Its look comes from a style function by status.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widget/wrapper.h"
#include "toolkit/src/widgets/container.h"

namespace toolkit::widgets {

// Wraps one child in a padded box, centres it, and turns a left press and release over that box
// into a published message. `layout` produces one child node, which the base class passes to the
// child when calls are forwarded. `update` lets the child handle an event first and acts only if
// it was not captured; `draw` picks the look from a status worked out on the spot. Only the
// `pressed` flag lives in the tree and links one event to the next; the other settings sit in the
// widget object.
enum class ButtonStatus { Active, Hovered, Pressed, Disabled };

struct ButtonStyle {
    std::optional<render::Background> background;
    core::Color text_color = theme::Palette{}.text;
    render::Border border;
    render::Shadow shadow;
    bool snap = true;
    friend bool operator==(const ButtonStyle&, const ButtonStyle&) = default;
};

[[nodiscard]] inline ButtonStyle default_button_style(const theme::Theme& t, ButtonStatus s) {
    ButtonStyle style;
    style.border.radius = 4;
    switch (s) {
    case ButtonStatus::Active: style.background = t.palette.primary; break;
    case ButtonStatus::Hovered: style.background = t.palette.primary_strong; break;
    // Same colour as Active, so pressing takes the hover shade away instead of adding a third one.
    case ButtonStatus::Pressed: style.background = t.palette.primary; break;
    case ButtonStatus::Disabled:
        style.background = t.palette.primary.scale_alpha(0.5f);
        style.text_color = t.palette.text.scale_alpha(0.5f);
        break;
    }
    return style;
}

template <class Message>
class Button final : public widget::BoxWrapper<Message>, public widget::Fluent<Button<Message>> {
    using Base = widget::BoxWrapper<Message>;

public:
    using StyleFn = std::function<ButtonStyle(const theme::Theme&, ButtonStatus)>;

    explicit Button(widget::Element<Message> content) : Base(std::move(content)) {
        // Read through `this->content()` because the parameter `content` hides the method and has
        // already been moved from. A later `width` or `height` call replaces what is taken over
        // here.
        layout::Sizing hint = this->content().size_hint();
        width_ = width_.enclose(hint.width);
        height_ = height_.enclose(hint.height);
    }

    Button& on_press(Message m) { return set(on_press_, std::optional<Message>(std::move(m))); }
    Button& padding(core::Padding p) { return set(padding_, p); }
    Button& width(layout::Length w) { return set(width_, w); }
    Button& height(layout::Length h) { return set(height_, h); }
    Button& style(StyleFn f) { return set(style_, std::move(f)); }

    // Kept in the tree, so a press survives a new Button object being diffed in before the release
    // arrives.
    struct State {
        bool pressed = false;
    };

    layout::Sizing size() const override { return {width_, height_}; }
    layout::Sizing size_hint() const override { return size(); }
    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }

    layout::Node layout(widget::Tree& tree, const layout::Limits& outer) override {
        layout::Limits limits = outer.width(width_).height(height_);
        // Padding comes off the limits before the child is measured and is added back for the
        // box's own size: a child 40 wide with 20 of horizontal padding asks for 60.
        layout::Node child = this->content().layout(tree.children[0], limits.shrink(padding_).loose());
        core::Size size =
            limits.resolve(width_, height_, child.size().expand(padding_.horizontal(), padding_.vertical()));
        // Room left for the child inside the padding. A box held to 15 wide with 20 of padding
        // gives 0 here, not -5.
        core::Size space{std::max(size.width - padding_.horizontal(), 0.0f),
                         std::max(size.height - padding_.vertical(), 0.0f)};
        child.move_to({padding_.left, padding_.top}).align(core::Alignment::Center, core::Alignment::Center, space);
        return layout::Node(size, {std::move(child)});
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle&,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        const core::Rectangle b = l.bounds();
        ButtonStyle look = (style_ ? style_ : StyleFn(default_button_style))(theme, status(tree, b, cursor));
        // The text colour stays empty because `draw_box` does not read it; it reaches the child
        // through the inherited style below, replacing the one passed in.
        ContainerStyle box{std::nullopt, look.background, look.border, look.shadow, look.snap};
        draw_box(r, b, box);
        Base::draw(tree, r, theme, theme::InheritedStyle{look.text_color}, l, cursor, viewport);
    }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& v) override {
        // The child goes first, so a button nested in this one can capture the press and keep this
        // one from reacting to it.
        Base::update(tree, e, l, cursor, cb, shell, v);
        if (shell.is_event_captured()) return;
        auto& state = tree.state_as<State>();
        const bool over = cursor.is_over(l.bounds());
        if (auto* p = std::get_if<core::ButtonPressed>(&e); p && p->button == core::MouseButton::Left) {
            // When disabled or missed, the press is left uncaptured for other widgets.
            if (on_press_ && over) {
                state.pressed = true;
                shell.capture_event();
                shell.request_redraw(l.bounds());
            }
        } else if (auto* rel = std::get_if<core::ButtonReleased>(&e); rel && rel->button == core::MouseButton::Left) {
            // A release ends the press wherever the cursor is, but publishes only over the box, so
            // dragging off before letting go cancels. `on_press_` is tested again because a
            // rebuilt view may have dropped the message since the press.
            if (state.pressed) {
                state.pressed = false;
                shell.request_redraw(l.bounds());
                if (on_press_ && over) {
                    shell.publish(*on_press_);
                    shell.capture_event();
                }
            }
        } else if (std::holds_alternative<core::CursorLeft>(e)) {
            // A release that comes after the cursor has left finds no press and publishes nothing.
            state.pressed = false;
        }
    }

    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        // The child's own pointer look wins; the button's applies only where the child reports
        // None.
        auto inner = Base::mouse_interaction(tree, l, c, v);
        if (inner != core::MouseInteraction::None) return inner;
        return on_press_ && c.is_over(l.bounds()) ? core::MouseInteraction::Pointer : core::MouseInteraction::None;
    }

private:
    ButtonStatus status(const widget::Tree& tree, const core::Rectangle& b, core::Cursor cursor) const {
        if (!on_press_) return ButtonStatus::Disabled;
        const bool over = cursor.is_over(b);
        // Needs both: dragging off a held button shows Active, and coming back shows Pressed again
        // without a new press.
        if (tree.state_as<State>().pressed && over) return ButtonStatus::Pressed;
        return over ? ButtonStatus::Hovered : ButtonStatus::Active;
    }
    using widget::Fluent<Button<Message>>::set;

    std::optional<Message> on_press_;
    core::Padding padding_{5, 10};
    layout::Length width_ = layout::Length::shrink();
    layout::Length height_ = layout::Length::shrink();
    StyleFn style_;
};

}  // namespace toolkit::widgets
