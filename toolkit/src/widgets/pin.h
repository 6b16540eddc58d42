// A child at a fixed position inside the pin's own bounds (which fill by default):
// for layers of a stack that sit at given coordinates. It never makes the stack fill.
#pragma once

#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

template <class Message>
class Pin final : public widget::Widget<Message> {
public:
    explicit Pin(widget::Element<Message> content) : content_(std::move(content)) {}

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
    std::vector<widget::Tree> children() const override { return widget::make_trees(content_.widget()); }
    void diff(widget::Tree& tree) const override {
        if (tree.children.size() != 1)
            tree.children = children();
        else
            tree.children[0].diff(content_.widget());
    }
    layout::Node layout(widget::Tree& tree, const layout::Limits& limits) override {
        core::Size size = limits.resolve(width_, height_, {0, 0});
        layout::Limits inner({0, 0}, {std::max(size.width - at_.x, 0.0f), std::max(size.height - at_.y, 0.0f)});
        layout::Node child = content_.widget().layout(tree.children[0], inner);
        child.move_to(at_);
        return layout::Node(size, {std::move(child)});
    }
    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor c, const core::Rectangle& v) const override {
        content_.widget().draw(tree.children[0], r, t, s, l.child(0), c, v);
    }
    void operate(widget::Tree& tree, layout::Layout l, widget::Operation& op) override {
        content_.widget().operate(tree.children[0], l.child(0), op);
    }
    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor c, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& v) override {
        content_.widget().update(tree.children[0], e, l.child(0), c, cb, shell, v);
    }
    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        return content_.widget().mouse_interaction(tree.children[0], l.child(0), c, v);
    }
    std::optional<widget::OverlayElement<Message>> overlay(widget::Tree& tree, layout::Layout l,
                                                           core::Vector t) override {
        return content_.widget().overlay(tree.children[0], l.child(0), t);
    }

private:
    widget::Element<Message> content_;
    core::Point at_;
    layout::Length width_ = layout::Length::fill();
    layout::Length height_ = layout::Length::fill();
};

}  // namespace toolkit::widgets
