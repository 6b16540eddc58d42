// A widget of any type behind one handle, generic over the message type, and `map`,
// which turns its messages (overlays' too) into another type without touching the
// widget state in the tree.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "toolkit/src/widget/widget.h"

namespace toolkit::widget {

// Sole owner of a heap-allocated widget, so it can be moved but not copied. Both `release` and
// `map` take the widget out and need an rvalue; afterwards the handle is empty, and `widget()`,
// which dereferences without a check, must not be called on it.
template <class Message>
class Element {
public:
    // Takes the widget over, also from the lvalue that a chain of builder calls returns
    // (`Button(x).on_press(m)`), so that views read as one expression.
    template <class W>
    requires std::derived_from<std::remove_cvref_t<W>, Widget<Message>> &&
        (!std::is_const_v<std::remove_reference_t<W>>)Element(W&& w)  // NOLINT: any widget is an element
        : widget_(std::make_unique<std::remove_cvref_t<W>>(std::move(w))) {}
    explicit Element(std::unique_ptr<Widget<Message>> w) : widget_(std::move(w)) {}

    [[nodiscard]] Widget<Message>& widget() { return *widget_; }
    [[nodiscard]] const Widget<Message>& widget() const { return *widget_; }
    [[nodiscard]] std::unique_ptr<Widget<Message>> release() && { return std::move(widget_); }

    template <class F>
    [[nodiscard]] Element<std::invoke_result_t<F, Message>> map(F f) &&;

private:
    std::unique_ptr<Widget<Message>> widget_;
};

// Wraps a widget of message type A as one of type B. Tag, state, children and diff come straight
// from the inner widget, and the same tree node is passed down to it, so the wrapper adds no level
// to the state tree. Only `update` and `overlay` deal with messages and need `f_`.
template <class A, class B>
class Map final : public Widget<B> {
public:
    Map(Element<A> inner, std::function<B(A)> f) : inner_(std::move(inner)), f_(std::move(f)) {}

    layout::Sizing size() const override { return inner_.widget().size(); }
    layout::Sizing size_hint() const override { return inner_.widget().size_hint(); }
    Tag tag() const override { return inner_.widget().tag(); }
    State state() const override { return inner_.widget().state(); }
    std::vector<Tree> children() const override { return inner_.widget().children(); }
    void diff(Tree& tree) const override { inner_.widget().diff(tree); }
    layout::Node layout(Tree& tree, const layout::Limits& limits) override {
        return inner_.widget().layout(tree, limits);
    }
    void draw(const Tree& tree, render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s,
              layout::Layout l, core::Cursor c, const core::Rectangle& v) const override {
        inner_.widget().draw(tree, r, t, s, l, c, v);
    }
    void operate(Tree& tree, layout::Layout l, Operation& op) override { inner_.widget().operate(tree, l, op); }
    void update(Tree& tree, const core::Event& e, layout::Layout l, core::Cursor c, core::Clipboard& cb,
                Shell<B>& shell, const core::Rectangle& v) override {
        // The inner widget knows only A, so it gets a shell of its own that collects into this
        // vector; the messages are converted once its update has returned.
        std::vector<A> local;
        // The sink refers to `f_` and the outer sink, so it lives for this call only. A debt
        // opened through it may outlive the call, because its message is converted on opening. An
        // `Owed` message that is later settled is converted a second time when published, so `f_`
        // has to bear repeated calls.
        std::optional<MappedDebts<A, B>> debts;
        if (DebtSink<B>* outer = shell.debts()) debts.emplace(*outer, f_);
        Shell<A> inner(local, debts ? &*debts : nullptr);
        inner_.widget().update(tree, e, l, c, cb, inner, v);
        // Keeps the order of publishing: a1, a2 become f(a1), f(a2). `merge` carries over capture,
        // redraw, tick, damage and clipboard reads but no messages, hence this loop.
        for (auto& m : local) shell.publish(f_(std::move(m)));
        shell.merge(inner);
    }
    core::MouseInteraction mouse_interaction(const Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        return inner_.widget().mouse_interaction(tree, l, c, v);
    }
    std::optional<OverlayElement<B>> overlay(Tree& tree, layout::Layout l, core::Vector t,
                                             const core::Rectangle& room) override {
        auto o = inner_.widget().overlay(tree, l, t, room);
        if (!o) return std::nullopt;
        // The overlay gets its own copy of `f_`: this widget still needs the function for later
        // updates, and the overlay then holds no reference into it.
        return std::make_unique<MapOverlay<A, B>>(std::move(*o), f_);
    }

private:
    Element<A> inner_;
    std::function<B(A)> f_;
};

template <class Message>
template <class F>
Element<std::invoke_result_t<F, Message>> Element<Message>::map(F f) && {
    using B = std::invoke_result_t<F, Message>;
    // Maps nest: after `.map(f).map(g)` the outer Map holds the inner one, and a message m arrives
    // as g(f(m)).
    return Element<B>(std::make_unique<Map<Message, B>>(std::move(*this), std::function<B(Message)>(std::move(f))));
}

}  // namespace toolkit::widget
