// Layers drawn over one another. The first layer sets the size; the others are laid
// out in it. A layer hides the pointer from the layers beneath only where it asks for
// some pointer look, so a decoration on top never steals hover.
#pragma once

#include <vector>

#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

// Puts child widgets on top of one another and passes calls on to them by index: `layers_[i]`,
// `tree.children[i]` and `l.child(i)` stand for the same child, so their order has to agree.
// Layout settles the size from layer 0 and then fits the rest into it. Drawing runs from the
// bottom layer up, while events and pointer looks run from the top down. `draw` and `update` both
// go through `layer_cursors`, so a layer is drawn as hovered under the same rule by which it
// receives events.
template <class Message>
class Stack final : public widget::Widget<Message> {
public:
    Stack() = default;
    explicit Stack(std::vector<widget::Element<Message>> layers) : layers_(std::move(layers)) {
        for (auto& l : layers_) grow_to(l);
    }

    Stack& push(widget::Element<Message> layer) {
        // The hint has to be read first: the next line moves `layer` away.
        grow_to(layer);
        layers_.push_back(std::move(layer));
        return *this;
    }
    Stack& width(layout::Length w) {
        // Replaces what the layers' hints have gathered so far. A layer pushed later runs its hint
        // against this value again, so set it after the last `push` if it is to stand as given.
        width_ = w;
        return *this;
    }
    Stack& height(layout::Length h) {
        height_ = h;
        return *this;
    }

    layout::Sizing size() const override { return {width_, height_}; }
    std::vector<widget::Tree> children() const override {
        std::vector<widget::Tree> trees;
        for (const auto& l : layers_) trees.emplace_back(l.widget());
        return trees;
    }
    void diff(widget::Tree& tree) const override { tree.diff_children(layers_); }

    layout::Node layout(widget::Tree& tree, const layout::Limits& outer) override {
        layout::Limits limits = outer.width(width_).height(height_);
        // Without layers there is no `layers_[0]` to measure, so the stack resolves to its own
        // lengths with no content.
        if (layers_.empty()) return layout::Node(limits.resolve(width_, height_, {0, 0}));
        std::vector<layout::Node> nodes;
        nodes.push_back(layers_[0].widget().layout(tree.children[0], limits));
        core::Size size = limits.resolve(width_, height_, nodes[0].size());
        // The minimum is zero, so an upper layer may be smaller than the stack but is offered no
        // more than its size: if layer 0 settles the stack at 200 by 100, layer 1 gets limits from
        // 0 by 0 to 200 by 100.
        layout::Limits inner({0, 0}, size);
        for (std::size_t i = 1; i < layers_.size(); ++i)
            nodes.push_back(layers_[i].widget().layout(tree.children[i], inner));
        return layout::Node(size, std::move(nodes));
    }

    void draw(const widget::Tree& tree, render::Renderer& r, const theme::Theme& theme, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor cursor, const core::Rectangle& viewport) const override {
        std::vector<core::Cursor> cursors = layer_cursors(tree, l, cursor, viewport);
        for (std::size_t i = 0; i < layers_.size(); ++i)
            layers_[i].widget().draw(tree.children[i], r, theme, s, l.child(i), cursors[i], viewport);
    }

    void operate(widget::Tree& tree, layout::Layout l, widget::Operation& op) override {
        op.container(nullptr, l.bounds());
        for (std::size_t i = 0; i < layers_.size(); ++i) layers_[i].widget().operate(tree.children[i], l.child(i), op);
    }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& viewport) override {
        std::vector<core::Cursor> cursors = layer_cursors(tree, l, cursor, viewport);
        for (std::size_t i = layers_.size(); i-- > 0;) {
            // A layer under a claimed pointer still gets the event, only with an unavailable
            // cursor, so it can react to keys or to a press elsewhere.
            layers_[i].widget().update(tree.children[i], e, l.child(i), cursors[i], cb, shell, viewport);
            if (shell.is_event_captured()) return;
        }
    }

    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor cursor,
                                             const core::Rectangle& viewport) const override {
        for (std::size_t i = layers_.size(); i-- > 0;) {
            auto m = layers_[i].widget().mouse_interaction(tree.children[i], l.child(i), cursor, viewport);
            if (m != core::MouseInteraction::None) return m;
        }
        return core::MouseInteraction::None;
    }

    std::optional<widget::OverlayElement<Message>> overlay(widget::Tree& tree, layout::Layout l, core::Vector t,
                                                           const core::Rectangle& room) override {
        std::vector<widget::OverlayElement<Message>> list;
        for (std::size_t i = 0; i < layers_.size(); ++i)
            if (auto o = layers_[i].widget().overlay(tree.children[i], l.child(i), t, room))
                list.push_back(std::move(*o));
        return widget::group_overlays(std::move(list));
    }

private:
    // The cursor each layer sees: unavailable beneath a layer that claims the pointer.
    std::vector<core::Cursor> layer_cursors(const widget::Tree& tree, layout::Layout l, core::Cursor cursor,
                                            const core::Rectangle& viewport) const {
        std::vector<core::Cursor> out(layers_.size(), cursor);
        bool hidden = false;
        // The decrement sits in the test because the index is unsigned: three layers give 2, 1, 0,
        // and an empty stack never enters the loop.
        for (std::size_t i = layers_.size(); i-- > 0;) {
            // Comes before the claim test, so the claiming layer keeps the real cursor and only
            // those beneath lose it. If the middle one of three layers claims, layers 2 and 1 see
            // the pointer and layer 0 does not.
            if (hidden) out[i] = core::Cursor::unavailable();
            if (!hidden && cursor.is_over(l.child(i).bounds()) &&
                layers_[i].widget().mouse_interaction(tree.children[i], l.child(i), cursor, viewport) !=
                    core::MouseInteraction::None)
                hidden = true;
        }
        return out;
    }
    void grow_to(const widget::Element<Message>& layer) {
        layout::Sizing hint = layer.widget().size_hint();
        width_ = width_.enclose(hint.width);
        height_ = height_.enclose(hint.height);
    }

    std::vector<widget::Element<Message>> layers_;
    layout::Length width_ = layout::Length::shrink();
    layout::Length height_ = layout::Length::shrink();
};

}  // namespace toolkit::widgets
