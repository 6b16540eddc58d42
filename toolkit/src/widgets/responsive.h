// Content built from the size it is given: the builder runs at each layout with the
// available room, and the content's widget state survives between builds.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

// Makes its content anew at each layout by calling the builder with the size it fills. The built
// widget lives in this object, while the content's state lives in the tree's first child and is
// matched to the new content by diff. Drawing, events, operations and overlays go straight to the
// content laid out last, and do nothing before the first layout.
template <class Message>
class Responsive final : public widget::Widget<Message> {
public:
    using Builder = std::function<widget::Element<Message>(core::Size)>;
    explicit Responsive(Builder build) : build_(std::move(build)) {}

    layout::Sizing size() const override { return {layout::Length::fill(), layout::Length::fill()}; }
    // The content is not built until layout, so its tree starts as an empty slot for diff to fill.
    std::vector<widget::Tree> children() const override {
        std::vector<widget::Tree> trees(1);
        return trees;
    }

    layout::Node layout(widget::Tree& tree, const layout::Limits& limits) override {
        core::Size size = limits.resolve(layout::Length::fill(), layout::Length::fill(), {0, 0});
        // The previous content is destroyed before the builder runs, so a builder that throws
        // leaves none behind, and the other methods then skip it.
        content_.reset();
        content_.emplace(build_(size));
        if (tree.children.empty()) tree.children.emplace_back();
        // The tree must match the new content before its layout runs, since that layout may read
        // its state from it.
        tree.children[0].diff(content_->widget());
        // The lower limit is zero, so the content may be smaller than the size the builder was
        // told.
        layout::Node child = content_->widget().layout(tree.children[0], layout::Limits({0, 0}, size));
        return layout::Node(size, {std::move(child)});
    }
    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor c, const core::Rectangle& v) const override {
        if (content_) content_->widget().draw(tree.children[0], r, t, s, l.child(0), c, v);
    }
    void operate(widget::Tree& tree, layout::Layout l, widget::Operation& op) override {
        if (content_) content_->widget().operate(tree.children[0], l.child(0), op);
    }
    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor c, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& v) override {
        if (content_) content_->widget().update(tree.children[0], e, l.child(0), c, cb, shell, v);
    }
    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        return content_ ? content_->widget().mouse_interaction(tree.children[0], l.child(0), c, v)
                        : core::MouseInteraction::None;
    }
    std::optional<widget::OverlayElement<Message>> overlay(widget::Tree& tree, layout::Layout l, core::Vector t,
                                                           const core::Rectangle& room) override {
        if (!content_) return std::nullopt;
        return content_->widget().overlay(tree.children[0], l.child(0), t, room);
    }

private:
    Builder build_;
    std::optional<widget::Element<Message>> content_;
};

}  // namespace toolkit::widgets
