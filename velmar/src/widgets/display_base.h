// What the effect pictures share: a display fills the lengths it is given (both fill unless the
// panel says otherwise) as one node within the limits; an animated one also keeps, as its state,
// the instant that state was made, read from a clock the caller may give (tests and golden images
// give their own, so that a picture at a given moment is reproducible), and asks for a frame on
// every tick.
#pragma once

#include <utility>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "velmar/src/widgets/animation_clock.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

template <class Self>
class SizedDisplay : public toolkit::widget::Widget<ParamMessage>, public toolkit::widget::Fluent<Self> {
public:
    Self& width(toolkit::layout::Length w) {
        width_ = w;
        return self();
    }
    Self& height(toolkit::layout::Length h) {
        height_ = h;
        return self();
    }

    // GUI thread.
    [[nodiscard]] toolkit::layout::Sizing size() const override { return {width_, height_}; }
    // GUI thread.
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) override {
        return toolkit::layout::Node(limits.resolve(width_, height_, {0, 0}));
    }

protected:
    Self& self() { return static_cast<Self&>(*this); }
    using toolkit::widget::Fluent<Self>::set;

private:
    toolkit::layout::Length width_ = toolkit::layout::Length::fill();
    toolkit::layout::Length height_ = toolkit::layout::Length::fill();
};

// `State` is the display's own type (so that the tree makes a fresh one, and restarts the
// animation, whenever another widget takes its place) holding the start instant in `start`.
template <class Self, class State>
class AnimatedDisplay : public SizedDisplay<Self> {
public:
    Self& clock(const AnimationClock& c) {
        clock_ = &c;
        return this->self();
    }

    // GUI thread.
    [[nodiscard]] toolkit::widget::Tag tag() const override { return toolkit::widget::Tag::of<State>(); }
    // GUI thread: the animation starts now.
    [[nodiscard]] toolkit::widget::State state() const override {
        // Built here, not from its member: clang++ 14 has no parenthesised aggregate initialisation.
        return toolkit::widget::State::make<State>(State{clock_->now()});
    }
    // GUI thread: the picture moves with time, so each tick draws it again.
    void update(toolkit::widget::Tree&, const toolkit::core::Event& event, toolkit::layout::Layout layout,
                toolkit::core::Cursor, toolkit::core::Clipboard&, toolkit::widget::Shell<ParamMessage>& shell,
                const toolkit::core::Rectangle& viewport) override {
        const toolkit::core::Rectangle b = layout.bounds();
        if (std::holds_alternative<toolkit::core::Tick>(event) && b.intersects(viewport)) shell.request_redraw(b);
    }

protected:
    // Seconds the animation has run.
    [[nodiscard]] float running(const toolkit::widget::Tree& tree) const {
        return seconds_since(tree.state_as<State>().start, clock_->now());
    }

private:
    const AnimationClock* clock_ = &AnimationClock::steady();
};

}  // namespace velmar::widgets
