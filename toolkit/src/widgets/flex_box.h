// The common body of rows and columns: children in a line, with spacing, padding, an
// alignment across the line and an optional clip. Children pushed with a key keep their
// widget state when the line is reordered.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/src/layout/flex.h"
#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

// Holds children and a parallel list of optional keys, and lays them out along `axis` through
// `layout::flex`. Child `i`, its subtree `tree.children[i]` and its node `l.child(i)` share one
// index, so the tree must have been built by `children` or matched by `diff` before the other
// calls run. Events, operations and overlay requests go to the children in order, while drawing
// leaves out those outside the visible area. `Self` is the deriving class, which lets chained
// setters return the concrete type.
template <class Message, layout::Axis axis, class Self>
class FlexBox : public widget::Widget<Message>, public widget::Fluent<Self> {
public:
    FlexBox() = default;
    explicit FlexBox(std::vector<widget::Element<Message>> children)
        : children_(std::move(children)), keys_(children_.size()) {
        for (auto& c : children_) grow_to(c);
    }

    Self& push(widget::Element<Message> child) {
        // Must come before the move, since it reads the child's size hint.
        grow_to(child);
        children_.push_back(std::move(child));
        keys_.emplace_back();
        return self();
    }
    // A child whose state follows `key` rather than its place in the line.
    Self& push(std::string key, widget::Element<Message> child) {
        // The plain `push` appends an empty key, which is then overwritten, so both lists stay
        // equally long.
        push(std::move(child));
        keys_.back() = std::move(key);
        // One keyed child switches the whole line to matching by key; its unkeyed siblings are
        // then matched by index against unkeyed subtrees.
        keyed_ = true;
        return self();
    }
    Self& spacing(float s) { return set(spacing_, s); }
    Self& padding(core::Padding p) { return set(padding_, p); }
    Self& width(layout::Length w) { return set(width_, w); }
    Self& height(layout::Length h) { return set(height_, h); }
    Self& align(core::Alignment a) { return set(align_, a); }
    Self& clip(bool c) { return set(clip_, c); }
    [[nodiscard]] bool empty() const { return children_.empty(); }

    layout::Sizing size() const override { return {width_, height_}; }
    std::vector<widget::Tree> children() const override {
        std::vector<widget::Tree> trees;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            trees.emplace_back(children_[i].widget());
            // Stored from the start so that the first keyed diff can find these subtrees; without
            // it that diff would match no key and rebuild the keyed children's state.
            trees.back().key = keys_[i];
        }
        return trees;
    }
    void diff(widget::Tree& tree) const override {
        // When rows a, b, c become c, a, d, the first two take their old subtrees along, d starts
        // fresh and the state of b is destroyed. By position, c would instead inherit the state of
        // a if their tags match.
        if (keyed_)
            tree.diff_children(children_, keys_);
        else
            tree.diff_children(children_);
    }

    layout::Node layout(widget::Tree& tree, const layout::Limits& limits) override {
        std::vector<layout::FlexItem> items;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            // Pointers are captured by value because these locals end with each pass, while the
            // lambdas run later, inside `flex`, with the limits it chooses. They stay valid as
            // neither vector is resized in between.
            auto* w = &children_[i].widget();
            auto* t = &tree.children[i];
            items.push_back({w->size(), [w, t](const layout::Limits& l) { return w->layout(*t, l); }});
        }
        return layout::flex(axis, limits, width_, height_, padding_, spacing_, align_, items);
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        auto body = [&] {
            const core::Rectangle visible = clip_ ? viewport.intersection(l.bounds()) : viewport;
            for (std::size_t i = 0; i < children_.size(); ++i) {
                layout::Layout child = l.child(i);
                // Tested with a margin of 1: if the visible area ends at 100, a child starting at
                // 100.5 is still drawn.
                if (!child.bounds().intersects(visible.expand(1))) continue;
                children_[i].widget().draw(tree.children[i], r, theme, s, child, cursor, visible);
            }
        };
        if (clip_)
            r.with_layer(l.bounds(), body);
        else
            body();
    }

    void operate(widget::Tree& tree, layout::Layout l, widget::Operation& op) override {
        op.container(nullptr, l.bounds());
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i].widget().operate(tree.children[i], l.child(i), op);
    }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& viewport) override {
        // The loop does not stop at a captured event; a child that cares has to ask the shell, as
        // the button does.
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i].widget().update(tree.children[i], e, l.child(i), cursor, cb, shell, viewport);
    }

    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor cursor,
                                             const core::Rectangle& viewport) const override {
        auto m = core::MouseInteraction::None;
        // A child reaching past the clipped bounds must not set the pointer look from its hidden
        // part.
        if (clip_ && !cursor.is_over(l.bounds())) cursor = core::Cursor::unavailable();
        // The largest enumerator wins, so the order of values in `MouseInteraction` decides
        // between overlapping children, not their order in the line.
        for (std::size_t i = 0; i < children_.size(); ++i)
            m = std::max(m, children_[i].widget().mouse_interaction(tree.children[i], l.child(i), cursor, viewport));
        return m;
    }

    std::optional<widget::OverlayElement<Message>> overlay(widget::Tree& tree, layout::Layout l,
                                                           core::Vector translation,
                                                           const core::Rectangle& room) override {
        // Collects from each child instead of stopping at the first, so several overlays can be
        // open at once.
        std::vector<widget::OverlayElement<Message>> list;
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (auto o = children_[i].widget().overlay(tree.children[i], l.child(i), translation, room))
                list.push_back(std::move(*o));
        return widget::group_overlays(std::move(list));
    }

private:
    // Valid only if `Self` is the class deriving from this one, as `Column` does by passing
    // itself.
    Self& self() { return static_cast<Self&>(*this); }
    using widget::Fluent<Self>::set;
    // A shrinking line takes Fill from a filling child (size inheritance).
    void grow_to(const widget::Element<Message>& child) {
        // Asks for the hint, not `size`, because a child may want its surrounding container to
        // take something other than its own size.
        layout::Sizing hint = child.widget().size_hint();
        width_ = width_.enclose(hint.width);
        height_ = height_.enclose(hint.height);
    }

    // Must stay declared before `keys_`: members are initialised in this order, and the
    // constructor takes the number of keys from this vector.
    std::vector<widget::Element<Message>> children_;
    std::vector<std::optional<std::string>> keys_;
    bool keyed_ = false;
    float spacing_ = 0.0f;
    core::Padding padding_;
    layout::Length width_ = layout::Length::shrink();
    layout::Length height_ = layout::Length::shrink();
    core::Alignment align_ = core::Alignment::Start;
    bool clip_ = false;
};

}  // namespace toolkit::widgets
