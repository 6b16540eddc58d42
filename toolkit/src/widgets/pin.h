// A child at a fixed position inside the pin's own bounds (which fill by default):
// for layers of a stack that sit at given coordinates. It never makes the stack fill.
#pragma once

#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widget/wrapper.h"

namespace toolkit::widgets {

template <class Message>
class Pin final : public widget::BoxWrapper<Message> {
public:
    explicit Pin(widget::Element<Message> content) : widget::BoxWrapper<Message>(std::move(content)) {}

    Pin& x(float v) {
        at_.x = v;
        return *this;
    }
    Pin& y(float v) {
        at_.y = v;
        return *this;
    }
    Pin& position(core::Point p) {
        at_ = p;
        return *this;
    }
    Pin& width(layout::Length w) {
        width_ = w;
        return *this;
    }
    Pin& height(layout::Length h) {
        height_ = h;
        return *this;
    }

    layout::Sizing size() const override { return {width_, height_}; }
    // A pinned layer fills what it is given but asks its parent for nothing.
    layout::Sizing size_hint() const override { return {layout::Length::shrink(), layout::Length::shrink()}; }
    layout::Node layout(widget::Tree& tree, const layout::Limits& limits) override {
        core::Size size = limits.resolve(width_, height_, {0, 0});
        layout::Limits inner({0, 0}, {std::max(size.width - at_.x, 0.0f), std::max(size.height - at_.y, 0.0f)});
        layout::Node child = this->content().layout(tree.children[0], inner);
        child.move_to(at_);
        return layout::Node(size, {std::move(child)});
    }

private:
    core::Point at_;
    layout::Length width_ = layout::Length::fill();
    layout::Length height_ = layout::Length::fill();
};

}  // namespace toolkit::widgets
