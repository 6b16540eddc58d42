// The body of a widget with one child: the child's subtree, and every call passed on to the
// child where it lies. By default the wrapper lays out as its child (and so lies where it
// does); a widget that puts a box around its child lays it out as its one child node and
// says so in `content_layout`. A widget overrides what it adds and calls on for the rest.
#pragma once

#include "toolkit/src/widget/widget.h"

namespace toolkit::widget {

template <class Message>
class Wrapper : public Widget<Message> {
public:
    explicit Wrapper(Element<Message> content) : content_(std::move(content)) {}

    layout::Sizing size() const override { return content().size(); }
    layout::Sizing size_hint() const override { return content().size_hint(); }
    std::vector<Tree> children() const override { return make_trees(content()); }
    void diff(Tree& tree) const override {
        if (tree.children.size() != 1)
            tree.children = children();
        else
            tree.children[0].diff(content());
    }
    layout::Node layout(Tree& tree, const layout::Limits& limits) override {
        return content().layout(tree.children[0], limits);
    }
    void draw(const Tree& tree, render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor c, const core::Rectangle& v) const override {
        content().draw(tree.children[0], r, t, s, content_layout(tree, l), c, v);
    }
    void operate(Tree& tree, layout::Layout l, Operation& op) override {
        content().operate(tree.children[0], content_layout(tree, l), op);
    }
    void update(Tree& tree, const core::Event& e, layout::Layout l, core::Cursor c, core::Clipboard& cb,
                Shell<Message>& shell, const core::Rectangle& v) override {
        content().update(tree.children[0], e, content_layout(tree, l), c, cb, shell, v);
    }
    core::MouseInteraction mouse_interaction(const Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        return content().mouse_interaction(tree.children[0], content_layout(tree, l), c, v);
    }
    std::optional<OverlayElement<Message>> overlay(Tree& tree, layout::Layout l, core::Vector t,
                                                   const core::Rectangle& room) override {
        return content().overlay(tree.children[0], content_layout(tree, l), t, room);
    }

protected:
    // Where the child lies within this widget's layout.
    [[nodiscard]] virtual layout::Layout content_layout(const Tree&, layout::Layout l) const { return l; }
    [[nodiscard]] Widget<Message>& content() { return content_.widget(); }
    [[nodiscard]] const Widget<Message>& content() const { return content_.widget(); }

private:
    Element<Message> content_;
};

// For wrappers that lay their child out as their one child node.
template <class Message>
class BoxWrapper : public Wrapper<Message> {
public:
    using Wrapper<Message>::Wrapper;

protected:
    layout::Layout content_layout(const Tree&, layout::Layout l) const override { return l.child(0); }
};

}  // namespace toolkit::widget
