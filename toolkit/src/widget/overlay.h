// Content drawn above the base tree (menus, tooltips), laid out against the whole
// window and given events before the base tree. A group holds several.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "toolkit/src/core/clipboard.h"
#include "toolkit/src/core/cursor.h"
#include "toolkit/src/core/event.h"
#include "toolkit/src/core/mouse_interaction.h"
#include "toolkit/src/layout/node.h"
#include "toolkit/src/render/renderer.h"
#include "toolkit/src/theme/theme.h"
#include "toolkit/src/widget/shell.h"

namespace toolkit::widget {

// Interface of one floating layer. The node that `layout` returns comes back as the
// `layout::Layout` argument of the other calls, so `layout` has to run first. By default a layer
// ignores events, asks for no pointer shape and covers its node's whole rectangle.
template <class Message>
class Overlay {
public:
    virtual ~Overlay() = default;
    // Absolute positions inside a window of size `bounds`.
    [[nodiscard]] virtual layout::Node layout(core::Size bounds) = 0;
    virtual void draw(render::Renderer& renderer, const theme::Theme& theme, const theme::InheritedStyle& style,
                      layout::Layout layout, core::Cursor cursor) const = 0;
    virtual void update(const core::Event&, layout::Layout, core::Cursor, core::Clipboard&, Shell<Message>&) {}
    [[nodiscard]] virtual core::MouseInteraction mouse_interaction(layout::Layout, core::Cursor) const {
        return core::MouseInteraction::None;
    }
    // Whether the pointer is over the overlay, hiding what lies beneath.
    [[nodiscard]] virtual bool is_over(layout::Layout layout, core::Point p) const {
        return layout.bounds().contains(p);
    }
};

template <class Message>
using OverlayElement = std::unique_ptr<Overlay<Message>>;

// Presents several overlays as one. Child i of the group's node belongs to `children_[i]`, and
// each method pairs them by that index, so the list must not change order or length between
// `layout` and the other calls.
template <class Message>
class OverlayGroup final : public Overlay<Message> {
public:
    explicit OverlayGroup(std::vector<OverlayElement<Message>> children) : children_(std::move(children)) {}

    layout::Node layout(core::Size bounds) override {
        std::vector<layout::Node> nodes;
        for (auto& c : children_) nodes.push_back(c->layout(bounds));
        // The group's own node spans the whole window, and the children keep the window positions
        // they chose, as each was laid out against the same `bounds`.
        return layout::Node(bounds, std::move(nodes));
    }
    void draw(render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s, layout::Layout l,
              core::Cursor c) const override {
        // Drawn from first to last, so where two overlap the later one ends up on top.
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->draw(r, t, s, l.child(i), c);
    }
    void update(const core::Event& e, layout::Layout l, core::Cursor c, core::Clipboard& cb,
                Shell<Message>& shell) override {
        // Each child gets the event, even after an earlier one captured it. They share one shell,
        // so a child can ask it whether the event is already taken.
        for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->update(e, l.child(i), c, cb, shell);
    }
    core::MouseInteraction mouse_interaction(layout::Layout l, core::Cursor c) const override {
        core::MouseInteraction m = core::MouseInteraction::None;
        // The greatest enumerator wins, so the result depends on the order in which
        // `core::MouseInteraction` declares its values; with no children it stays None.
        for (std::size_t i = 0; i < children_.size(); ++i)
            m = std::max(m, children_[i]->mouse_interaction(l.child(i), c));
        return m;
    }
    // The inherited test would use the group's window-sized node and report the pointer as over
    // the overlay everywhere, hiding the base tree even between the children. Asking each child
    // leaves those gaps open.
    bool is_over(layout::Layout l, core::Point p) const override {
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (children_[i]->is_over(l.child(i), p)) return true;
        return false;
    }

private:
    std::vector<OverlayElement<Message>> children_;
};

// Gathers the overlays of several children: none, the one, or a group.
template <class Message>
[[nodiscard]] std::optional<OverlayElement<Message>> group_overlays(std::vector<OverlayElement<Message>> list) {
    if (list.empty()) return std::nullopt;
    // A lone overlay is handed on as it is, which spares it the extra node level a group would
    // add.
    if (list.size() == 1) return std::move(list.front());
    return std::make_unique<OverlayGroup<Message>>(std::move(list));
}

// An overlay whose messages are mapped into another type.
template <class A, class B>
class MapOverlay final : public Overlay<B> {
public:
    // Keeps its own `f`, to which the debt sink made in `update` refers while that call runs.
    MapOverlay(OverlayElement<A> inner, std::function<B(A)> f) : inner_(std::move(inner)), f_(std::move(f)) {}
    layout::Node layout(core::Size bounds) override { return inner_->layout(bounds); }
    void draw(render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s, layout::Layout l,
              core::Cursor c) const override {
        inner_->draw(r, t, s, l, c);
    }
    void update(const core::Event& e, layout::Layout l, core::Cursor c, core::Clipboard& cb, Shell<B>& shell) override {
        std::vector<A> local;
        // Stays empty when the outer shell has no sink; the inner shell then gets null, and debts
        // made through it fall due nowhere, just as they would without the mapping.
        std::optional<MappedDebts<A, B>> debts;
        if (DebtSink<B>* outer = shell.debts()) debts.emplace(*outer, f_);
        Shell<A> inner(local, debts ? &*debts : nullptr);
        inner_->update(e, l, c, cb, inner);
        // Converted messages go out in the order the inner overlay published them. The rest of
        // what it asked for, such as capture and redraw, follows through `merge`.
        for (auto& m : local) shell.publish(f_(std::move(m)));
        shell.merge(inner);
    }
    core::MouseInteraction mouse_interaction(layout::Layout l, core::Cursor c) const override {
        return inner_->mouse_interaction(l, c);
    }
    // Forwarded rather than inherited, because the inner overlay may be a group or have another
    // hit test of its own that the plain rectangle check would bypass.
    bool is_over(layout::Layout l, core::Point p) const override { return inner_->is_over(l, p); }

private:
    OverlayElement<A> inner_;
    std::function<B(A)> f_;
};

}  // namespace toolkit::widget
