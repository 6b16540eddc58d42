// The edge a menu keeps below: a page marks its top with `MenuFloor`, and a pick list inside it
// wrapped in `FlooredMenu` opens its menu as though the window began there, so that a menu opened
// upwards stops short of the tab strip above the page (it scrolls where it does not fit whole).
// Hints are not menus: a tooltip may still pass the edge rather than cover what it names.
#pragma once

#include <algorithm>
#include <optional>

#include "toolkit/src/widget/overlay.h"
#include "toolkit/src/widget/wrapper.h"

namespace velmar::widgets {

// The floor of the page whose overlays are being gathered, in window coordinates; none outside
// a `MenuFloor`. GUI thread.
[[nodiscard]] std::optional<float>& current_menu_floor();

// The page: its top edge is the floor while its content's overlays are gathered.
template <class Message>
class MenuFloor final : public toolkit::widget::Wrapper<Message> {
public:
    using toolkit::widget::Wrapper<Message>::Wrapper;

    std::optional<toolkit::widget::OverlayElement<Message>> overlay(toolkit::widget::Tree& tree,
                                                                    toolkit::layout::Layout l,
                                                                    toolkit::core::Vector t) override {
        std::optional<float>& floor = current_menu_floor();
        const std::optional<float> outer = floor;
        floor = l.bounds().y + t.y;
        auto o = toolkit::widget::Wrapper<Message>::overlay(tree, l, t);
        floor = outer;
        return o;
    }
};

// An overlay that lives in a window whose top edge lies `top` px down the real one: it lays out,
// draws and takes events in those coordinates.
template <class Message>
class BelowEdgeOverlay final : public toolkit::widget::Overlay<Message> {
public:
    BelowEdgeOverlay(toolkit::widget::OverlayElement<Message> inner, float top) : inner_(std::move(inner)), top_(top) {}

    toolkit::layout::Node layout(toolkit::core::Size bounds) override {
        const toolkit::core::Size band{bounds.width, std::max(bounds.height - top_, 0.0f)};
        toolkit::layout::Node node(band, {inner_->layout(band)});
        node.move_to({0, top_});
        return node;
    }
    void draw(toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout l,
              toolkit::core::Cursor cursor) const override {
        r.with_translation(shift(), [&] { inner_->draw(r, theme, style, inner_layout(l), inside(cursor)); });
    }
    void update(const toolkit::core::Event& e, toolkit::layout::Layout l, toolkit::core::Cursor cursor,
                toolkit::core::Clipboard& clipboard, toolkit::widget::Shell<Message>& shell) override {
        std::vector<Message> messages;
        toolkit::widget::Shell<Message> inner(messages, shell.debts());
        inner_->update(e, inner_layout(l), inside(cursor), clipboard, inner);
        for (auto& m : messages) shell.publish(std::move(m));
        // The areas it asked to repaint, back in window coordinates.
        for (const auto& rect : inner.damage().rectangles()) shell.request_redraw(rect.translate(shift()));
        if (inner.is_event_captured()) shell.capture_event();
        if (inner.redraw_requested()) shell.request_redraw();
        if (inner.tick_requested()) shell.request_tick();
        for (const auto& read : inner.watched()) shell.watch(read);
    }
    toolkit::core::MouseInteraction mouse_interaction(toolkit::layout::Layout l,
                                                      toolkit::core::Cursor cursor) const override {
        return inner_->mouse_interaction(inner_layout(l), inside(cursor));
    }
    bool is_over(toolkit::layout::Layout l, toolkit::core::Point p) const override {
        return inner_->is_over(inner_layout(l), p - shift());
    }

private:
    [[nodiscard]] toolkit::core::Vector shift() const { return {0, top_}; }
    // The inner node as the inner overlay laid it out, in its own coordinates.
    [[nodiscard]] static toolkit::layout::Layout inner_layout(toolkit::layout::Layout l) {
        return toolkit::layout::Layout(l.node().children[0]);
    }
    [[nodiscard]] toolkit::core::Cursor inside(toolkit::core::Cursor c) const {
        if (c.position) c.position = *c.position - shift();
        return c;
    }

    toolkit::widget::OverlayElement<Message> inner_;
    float top_;
};

// A pick list (or any content with a menu) whose overlays keep below the page's floor.
template <class Message>
class FlooredMenu final : public toolkit::widget::Wrapper<Message> {
public:
    using toolkit::widget::Wrapper<Message>::Wrapper;

    std::optional<toolkit::widget::OverlayElement<Message>> overlay(toolkit::widget::Tree& tree,
                                                                    toolkit::layout::Layout l,
                                                                    toolkit::core::Vector t) override {
        const std::optional<float> floor = current_menu_floor();
        if (!floor || !(*floor > 0)) return toolkit::widget::Wrapper<Message>::overlay(tree, l, t);
        auto o = toolkit::widget::Wrapper<Message>::overlay(tree, l, t - toolkit::core::Vector{0, *floor});
        if (!o) return o;
        return std::make_unique<BelowEdgeOverlay<Message>>(std::move(*o), *floor);
    }
};

}  // namespace velmar::widgets
