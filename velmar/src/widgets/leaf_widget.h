// What a control or display without children shares: the tag and fresh state of its `State` type
// (none for `void`), the builder calls, the toolkit's calls handed on with their arguments in one
// context each, so that a widget writes `paint`, `on_event` and `interaction` on one parameter,
// and (for most) its width and height, filling unless the panel says otherwise, as one node.
#pragma once

#include <type_traits>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// What every context below answers: the widget's bounds, and its state (as mutable as the tree
// the context was given).
template <class Context>
struct ContextQueries {
    [[nodiscard]] toolkit::core::Rectangle bounds() const { return self().layout.bounds(); }
    template <class State>
    [[nodiscard]] decltype(auto) state() const {
        return self().tree.template state_as<State>();
    }

private:
    [[nodiscard]] const Context& self() const { return static_cast<const Context&>(*this); }
};

// The arguments of one event.
template <class Message>
struct Input : ContextQueries<Input<Message>> {
    toolkit::widget::Tree& tree;
    const toolkit::core::Event& event;
    toolkit::layout::Layout layout;
    toolkit::core::Cursor cursor;
    toolkit::core::Clipboard& clipboard;
    toolkit::widget::Shell<Message>& shell;
    const toolkit::core::Rectangle& viewport;
};

// The arguments of one drawing.
struct Drawing : ContextQueries<Drawing> {
    const toolkit::widget::Tree& tree;
    toolkit::render::Renderer& r;
    const toolkit::theme::Theme& theme;
    const toolkit::theme::InheritedStyle& style;
    toolkit::layout::Layout layout;
    toolkit::core::Cursor cursor;
    const toolkit::core::Rectangle& viewport;
};

// The arguments of one question for the pointer's look.
struct Pointing : ContextQueries<Pointing> {
    const toolkit::widget::Tree& tree;
    toolkit::layout::Layout layout;
    toolkit::core::Cursor cursor;
    const toolkit::core::Rectangle& viewport;
};

// The base of a leaf that sizes itself (a knob, a toggle).
template <class Self, class State = void, class Message = ParamMessage>
class LeafBase : public toolkit::widget::Widget<Message>, public toolkit::widget::Fluent<Self> {
public:
    using Drawing = widgets::Drawing;
    using Input = widgets::Input<Message>;
    using Pointing = widgets::Pointing;
    using Shell = toolkit::widget::Shell<Message>;

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::widget::Tag tag() const override {
        if constexpr (std::is_void_v<State>)
            return {};
        else
            return toolkit::widget::Tag::of<State>();
    }
    [[nodiscard]] toolkit::widget::State state() const override {
        if constexpr (std::is_void_v<State>)
            return {};
        else
            return toolkit::widget::State::make<State>();
    }
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const final {
        paint(Drawing{{}, tree, r, theme, style, layout, cursor, viewport});
    }
    void update(toolkit::widget::Tree& tree, const toolkit::core::Event& event, toolkit::layout::Layout layout,
                toolkit::core::Cursor cursor, toolkit::core::Clipboard& clipboard, Shell& shell,
                const toolkit::core::Rectangle& viewport) final {
        on_event(Input{{}, tree, event, layout, cursor, clipboard, shell, viewport});
    }
    [[nodiscard]] toolkit::core::MouseInteraction mouse_interaction(
        const toolkit::widget::Tree& tree, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
        const toolkit::core::Rectangle& viewport) const final {
        return interaction(Pointing{{}, tree, layout, cursor, viewport});
    }

protected:
    virtual void paint(const Drawing&) const = 0;
    virtual void on_event(const Input&) {}
    [[nodiscard]] virtual toolkit::core::MouseInteraction interaction(const Pointing&) const {
        return toolkit::core::MouseInteraction::None;
    }
};

// The base of a leaf that takes the lengths its panel gives.
template <class Self, class State = void, class Message = ParamMessage>
class LeafWidget : public LeafBase<Self, State, Message> {
public:
    Self& width(toolkit::layout::Length w) { return this->set(width_, w); }
    Self& height(toolkit::layout::Length h) { return this->set(height_, h); }

    // GUI thread.
    [[nodiscard]] toolkit::layout::Sizing size() const override { return {width_, height_}; }
    // GUI thread.
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) override {
        return toolkit::layout::Node(limits.resolve(width_, height_, {0, 0}));
    }

protected:
    LeafWidget() = default;
    LeafWidget(toolkit::layout::Length w, toolkit::layout::Length h) : width_(w), height_(h) {}

    [[nodiscard]] toolkit::layout::Length width_value() const { return width_; }
    [[nodiscard]] toolkit::layout::Length height_value() const { return height_; }

private:
    toolkit::layout::Length width_ = toolkit::layout::Length::fill();
    toolkit::layout::Length height_ = toolkit::layout::Length::fill();
};

}  // namespace velmar::widgets
