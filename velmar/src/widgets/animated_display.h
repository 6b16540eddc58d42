// What the animated effect pictures share over `LeafWidget`: they keep, as their state, the
// instant that state was made, read from a clock the caller may give (tests and golden images
// give their own, so that a picture at a given moment is reproducible), and ask for a frame on
// every tick.
#pragma once

#include "toolkit/src/widget/widget.h"
#include "velmar/src/widgets/animation_clock.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// `State` is the display's own type (so that the tree makes a fresh one, and restarts the
// animation, whenever another widget takes its place) holding the start instant in `start`.
template <class Self, class State>
class AnimatedDisplay : public LeafWidget<Self, State> {
    using Base = LeafWidget<Self, State>;

public:
    Self& clock(const AnimationClock& c) { return this->set(clock_, &c); }

    // GUI thread: the animation starts now.
    [[nodiscard]] toolkit::widget::State state() const override {
        // Built here, not from its member: clang++ 14 has no parenthesised aggregate initialisation.
        return toolkit::widget::State::make<State>(State{clock_->now()});
    }

protected:
    // GUI thread: the picture moves with time, so each tick draws it again.
    void on_event(const typename Base::Input& ctx) override {
        const toolkit::core::Rectangle b = ctx.bounds();
        if (std::holds_alternative<toolkit::core::Tick>(ctx.event) && b.intersects(ctx.viewport))
            ctx.shell.request_redraw(b);
    }

    // Seconds the animation has run.
    [[nodiscard]] float running(const toolkit::widget::Tree& tree) const {
        return seconds_since(tree.state_as<State>().start, clock_->now());
    }

private:
    const AnimationClock* clock_ = &AnimationClock::steady();
};

}  // namespace velmar::widgets
