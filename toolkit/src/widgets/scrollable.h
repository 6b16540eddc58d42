// Vertical scrolling: the content is laid out with unbounded height and shown through
// a clipped window at a kept offset; the wheel and a 10-px scrollbar (drag the thumb,
// or press the rail to jump) move it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widget/wrapper.h"

namespace toolkit::widgets {

// Shows tall content through a window and keeps one scroll offset in the widget tree. Layout
// measures the content at unbounded height and clamps the offset, and content_layout places the
// content shifted by it. In update a drag comes first, then a press on the bar, then the content,
// and last the wheel, for events the content left. The thumb's place is computed from the offset
// and never stored, so scroll_to_thumb works as the inverse of thumb_bounds.
struct ScrollbarStyle {
    core::Color rail = core::Color::transparent();
    core::Color scroller = theme::Palette{}.border;
    core::Color scroller_hovered = theme::Palette{}.text_dim;
    float radius = 5.0f;
};

template <class Message>
class Scrollable final : public widget::Wrapper<Message>, public widget::Fluent<Scrollable<Message>> {
    using Base = widget::Wrapper<Message>;

public:
    static constexpr float line_height = 60.0f;  // pixels one wheel line scrolls

    explicit Scrollable(widget::Element<Message> content) : Base(std::move(content)) {}

    Scrollable& width(layout::Length w) { return set(width_, w); }
    Scrollable& height(layout::Length h) { return set(height_, h); }
    Scrollable& style(ScrollbarStyle s) { return set(style_, s); }

    struct State {
        float offset = 0.0f;
        std::optional<float> grab;  // where on the thumb it was grabbed, while dragging
    };

    layout::Sizing size() const override { return {width_, height_}; }
    layout::Sizing size_hint() const override { return size(); }
    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }

    layout::Node layout(widget::Tree& tree, const layout::Limits& outer) override {
        layout::Limits limits = outer.width(width_).height(height_);
        // The width stays limited while the height is open, which lets the content report its full
        // height.
        layout::Limits inner({0, 0}, {limits.max().width, layout::Limits::infinity});
        layout::Node child = this->content().layout(tree.children[0], inner);
        core::Size size = limits.resolve(width_, height_, child.size());
        auto& state = tree.state_as<State>();
        // Content that shrank, or a window that grew, can leave the old offset past the end;
        // content that fits forces it to 0.
        state.offset = std::clamp(state.offset, 0.0f, std::max(child.size().height - size.height, 0.0f));
        return layout::Node(size, {std::move(child)});
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        const core::Rectangle b = l.bounds();
        const auto& state = tree.state_as<State>();
        // The content sees no pointer while it is over the bar or outside the window, so parts
        // that are scrolled out of view or lie under the bar do not look hovered.
        core::Cursor inner = cursor.is_over(b) && !over_bar(l, cursor, state) ? cursor : core::Cursor::unavailable();
        r.with_layer(b, [&] { Base::draw(tree, r, theme, s, l, inner, viewport.intersection(b)); });
        if (auto thumb = thumb_bounds(l, state)) {
            core::Rectangle rail{b.right() - bar_width_, b.y, bar_width_, b.height};
            if (style_.rail.a > 0) r.fill_quad({rail, {{}, 0, style_.radius}}, style_.rail);
            bool hot = state.grab || cursor.is_over(rail);
            r.fill_quad({*thumb, {{}, 0, style_.radius}}, hot ? style_.scroller_hovered : style_.scroller);
        }
    }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& viewport) override {
        auto& state = tree.state_as<State>();
        const core::Rectangle b = l.bounds();
        const float max_offset = std::max(content_height(l) - b.height, 0.0f);

        // A drag holds even when the pointer leaves the bar or the window, as nothing here checks
        // where it is. The release of any button ends it.
        if (state.grab) {
            if (auto* m = std::get_if<core::CursorMoved>(&e)) {
                scroll_to_thumb(l, state, m->position.y - *state.grab);
                shell.request_redraw(b);
                shell.capture_event();
                return;
            }
            if (std::holds_alternative<core::ButtonReleased>(e)) {
                state.grab.reset();
                shell.request_redraw(b);
                shell.capture_event();
                return;
            }
        }
        if (auto* p = std::get_if<core::ButtonPressed>(&e);
            p && p->button == core::MouseButton::Left && over_bar(l, cursor, state)) {
            auto thumb = *thumb_bounds(l, state);
            float y = cursor.position->y;
            // A press on the rail first centres the thumb on the pointer, then reads it again,
            // because near the ends clamping moves it less than asked. The grab is measured from
            // where the thumb ended up, so the drag that follows starts without a jump.
            if (!thumb.contains(*cursor.position)) {
                scroll_to_thumb(l, state, y - thumb.height * 0.5f);
                thumb = *thumb_bounds(l, state);
            }
            state.grab = y - thumb.y;
            shell.request_redraw(b);
            shell.capture_event();
            return;
        }

        core::Cursor inner = cursor.is_over(b) && !over_bar(l, cursor, state) ? cursor : core::Cursor::unavailable();
        Base::update(tree, e, l, inner, cb, shell, viewport.intersection(b));
        // The content comes before the wheel code, so an inner scrollable that takes the wheel
        // keeps the outer one still.
        if (shell.is_event_captured()) return;

        // With nothing to scroll the wheel is left for an ancestor; otherwise it is captured even
        // at either end, where the offset no longer changes.
        if (auto* w = std::get_if<core::WheelScrolled>(&e); w && cursor.is_over(b) && max_offset > 0) {
            float dy = w->unit == core::ScrollUnit::Lines ? w->y * line_height : w->y;
            if (!std::isfinite(dy)) return;
            float before = state.offset;
            state.offset = std::clamp(state.offset - dy, 0.0f, max_offset);
            if (state.offset != before) shell.request_redraw(b);
            shell.capture_event();
        }
    }

    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor cursor,
                                             const core::Rectangle& viewport) const override {
        const auto& state = tree.state_as<State>();
        if (state.grab || over_bar(l, cursor, state)) return core::MouseInteraction::Idle;
        core::Cursor inner = cursor.is_over(l.bounds()) ? cursor : core::Cursor::unavailable();
        return Base::mouse_interaction(tree, l, inner, viewport.intersection(l.bounds()));
    }

protected:
    // The content lies shifted up by the offset.
    layout::Layout content_layout(const widget::Tree& tree, layout::Layout l) const override {
        const core::Rectangle b = l.bounds();
        return layout::Layout(l.node().children[0], core::Vector{b.x, b.y - tree.state_as<State>().offset});
    }

private:
    static float content_height(layout::Layout l) { return l.node().children[0].bounds.height; }

    std::optional<core::Rectangle> thumb_bounds(layout::Layout l, const State& state) const {
        const core::Rectangle b = l.bounds();
        const float total = content_height(l);
        if (total <= b.height || bar_width_ <= 0 || b.height <= 0) return std::nullopt;
        // The thumb takes the same share of the window as the window does of the content, with a
        // minimum of 20 or the window's height if that is less. A window of 200 over 1000 of
        // content gives 200 * 200 / 1000 = 40; at offset 400 of 800 the thumb sits halfway along
        // its travel of 160, 80 below the top.
        const float h = std::max(b.height * b.height / total, std::min(20.0f, b.height));
        const float travel = b.height - h;
        const float y = b.y + travel * (state.offset / (total - b.height));
        return core::Rectangle{b.right() - bar_width_, y, bar_width_, h};
    }

    bool over_bar(layout::Layout l, core::Cursor cursor, const State& state) const {
        // Without a thumb there is no bar, and the strip at the right edge belongs to the content.
        if (!thumb_bounds(l, state)) return false;
        const core::Rectangle b = l.bounds();
        return cursor.is_over({b.right() - bar_width_, b.y, bar_width_, b.height});
    }

    // Moves the content so that the thumb's top is at `thumb_y`.
    void scroll_to_thumb(layout::Layout l, State& state, float thumb_y) const {
        auto thumb = thumb_bounds(l, state);
        if (!thumb || !std::isfinite(thumb_y)) return;
        const core::Rectangle b = l.bounds();
        const float travel = b.height - thumb->height;
        const float max_offset = content_height(l) - b.height;
        // A thumb top 80 below the window's top, with 160 of travel, gives k = 0.5 and, over 800
        // of scroll, an offset of 400. A thumb as tall as its window has no travel, so k is 0
        // rather than a division by zero.
        const float k = travel > 0 ? std::clamp((thumb_y - b.y) / travel, 0.0f, 1.0f) : 0.0f;
        state.offset = k * max_offset;
    }

    using widget::Fluent<Scrollable<Message>>::set;

    layout::Length width_ = layout::Length::fill();
    layout::Length height_ = layout::Length::fill();
    float bar_width_ = 10.0f;
    ScrollbarStyle style_;
};

}  // namespace toolkit::widgets
