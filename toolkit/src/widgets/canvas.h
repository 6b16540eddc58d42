// A drawing surface: `draw` paints it on a frame of the widget's size, clipped to its bounds.
// The picture is kept in a geometry cache (which the back end keeps as pixels) and drawn
// again only when the canvas's key or size changes; a live display changes its key whenever
// what it shows does. Moving the canvas keeps the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "toolkit/src/render/cache.h"
#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

template <class Message>
class Canvas final : public widget::Widget<Message>, public widget::Fluent<Canvas<Message>> {
public:
    using Draw = std::function<void(render::Frame&)>;

    explicit Canvas(Draw draw) : draw_(std::move(draw)) {}

    Canvas& width(layout::Length w) { return set(width_, w); }
    Canvas& height(layout::Length h) { return set(height_, h); }
    Canvas& key(std::uint64_t k) { return set(key_, k); }

    struct State {
        // Filled while drawing, which sees the tree as const.
        mutable render::Cache cache;
        std::optional<std::uint64_t> key;
        core::Size size;
    };

    layout::Sizing size() const override { return {width_, height_}; }
    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }

    layout::Node layout(widget::Tree& tree, const layout::Limits& limits) override {
        const core::Size size = limits.resolve(width_, height_, {0, 0});
        auto& state = tree.state_as<State>();
        if (state.key != key_ || !(state.size == size)) {
            state.cache.clear();
            state.key = key_;
            state.size = size;
        }
        return layout::Node(size);
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme&, const theme::InheritedStyle&,
              layout::Layout l, core::Cursor, const core::Rectangle& viewport) const override {
        const core::Rectangle b = l.bounds();
        if (!b.intersects(viewport) || b.width <= 0 || b.height <= 0) return;
        const render::Geometry picture = tree.state_as<State>().cache.draw(b.size(), draw_);
        r.with_layer(b, [&] { r.draw_geometry(picture, {b.x, b.y}); });
    }

private:
    using widget::Fluent<Canvas<Message>>::set;

    Draw draw_;
    layout::Length width_ = layout::Length::fill();
    layout::Length height_ = layout::Length::fill();
    std::uint64_t key_ = 0;
};

}  // namespace toolkit::widgets
