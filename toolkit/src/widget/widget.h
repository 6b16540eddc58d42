// The interface every widget implements: its size wishes, layout, drawing, events,
// pointer look, overlays, and the state it keeps in the tree.
#pragma once

#include <optional>
#include <vector>

#include "toolkit/src/core/clipboard.h"
#include "toolkit/src/core/cursor.h"
#include "toolkit/src/core/event.h"
#include "toolkit/src/core/mouse_interaction.h"
#include "toolkit/src/layout/limits.h"
#include "toolkit/src/layout/node.h"
#include "toolkit/src/render/renderer.h"
#include "toolkit/src/theme/theme.h"
#include "toolkit/src/widget/operation.h"
#include "toolkit/src/widget/overlay.h"
#include "toolkit/src/widget/shell.h"
#include "toolkit/src/widget/tree.h"

namespace toolkit::widget {

// All methods are called on the GUI thread.
template <class Message>
class Widget {
public:
    virtual ~Widget() = default;

    [[nodiscard]] virtual layout::Sizing size() const = 0;
    // What a container that shrinks around this widget should take after it.
    [[nodiscard]] virtual layout::Sizing size_hint() const { return size(); }

    [[nodiscard]] virtual Tag tag() const { return {}; }
    [[nodiscard]] virtual State state() const { return {}; }
    [[nodiscard]] virtual std::vector<Tree> children() const { return {}; }
    virtual void diff(Tree&) const {}

    [[nodiscard]] virtual layout::Node layout(Tree& tree, const layout::Limits& limits) = 0;
    virtual void draw(const Tree& tree, render::Renderer& renderer, const theme::Theme& theme,
                      const theme::InheritedStyle& style, layout::Layout layout, core::Cursor cursor,
                      const core::Rectangle& viewport) const = 0;
    virtual void operate(Tree&, layout::Layout, Operation&) {}
    virtual void update(Tree&, const core::Event&, layout::Layout, core::Cursor, core::Clipboard&, Shell<Message>&,
                        const core::Rectangle&) {}
    [[nodiscard]] virtual core::MouseInteraction mouse_interaction(const Tree&, layout::Layout, core::Cursor,
                                                                   const core::Rectangle&) const {
        return core::MouseInteraction::None;
    }
    // `translation` takes the layout into window coordinates; `room` is the part of the window, in
    // window coordinates, that a menu opened from here may cover (the whole window unless an
    // ancestor narrows it for its content).
    [[nodiscard]] virtual std::optional<OverlayElement<Message>> overlay(Tree&, layout::Layout,
                                                                         core::Vector /*translation*/,
                                                                         const core::Rectangle& /*room*/) {
        return std::nullopt;
    }
};

}  // namespace toolkit::widget

#include "toolkit/src/widget/element.h"

namespace toolkit::widget {

// Fresh subtrees for the given widgets, in order.
template <class... W>
[[nodiscard]] std::vector<Tree> make_trees(const W&... widgets) {
    std::vector<Tree> trees;
    (trees.emplace_back(widgets), ...);
    return trees;
}

template <class Message>
Tree::Tree(const Widget<Message>& w) : tag(w.tag()), state(w.state()), children(w.children()) {}

template <class Message>
void Tree::diff(const Widget<Message>& w) {
    if (tag == w.tag())
        w.diff(*this);
    else
        *this = Tree(w);
}

template <class Message>
void Tree::diff_children(const std::vector<Element<Message>>& elements) {
    if (children.size() > elements.size()) children.resize(elements.size());
    for (std::size_t i = 0; i < children.size(); ++i) children[i].diff(elements[i].widget());
    for (std::size_t i = children.size(); i < elements.size(); ++i) children.emplace_back(elements[i].widget());
}

template <class Message>
void Tree::diff_children(const std::vector<Element<Message>>& elements,
                         const std::vector<std::optional<std::string>>& keys) {
    std::vector<Tree> old = std::move(children);
    std::vector<bool> taken(old.size(), false);
    children.clear();
    children.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::optional<std::string> wanted = i < keys.size() ? keys[i] : std::nullopt;
        std::size_t found = old.size();
        for (std::size_t j = 0; j < old.size() && found == old.size(); ++j) {
            // A keyed child takes the subtree of its key; an unkeyed one the unkeyed one at its place.
            if (!taken[j] && (wanted ? old[j].key == wanted : (!old[j].key && j == i))) found = j;
        }
        if (found < old.size()) {
            taken[found] = true;
            children.push_back(std::move(old[found]));
            children.back().diff(elements[i].widget());
        } else {
            children.emplace_back(elements[i].widget());
        }
        children.back().key = wanted;
    }
}

}  // namespace toolkit::widget
