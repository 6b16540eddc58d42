// A hint shown above or below content while the pointer rests on it: after a delay,
// at a gap from the content, padded, kept inside the window, drawn as an overlay.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widget/wrapper.h"
#include "toolkit/src/widgets/container.h"

namespace toolkit::widgets {

// Wraps a content widget, times how long the pointer has been over it and, once the delay has
// passed, offers a padded box with the tip as an overlay. `update` drives this through `State`:
// entering stores the time, later events compare it with the clock, and leaving clears both
// fields. `overlay` only reads `shown` and builds a fresh `Bubble` from it, which then places and
// paints the tip. The tip's own state is kept in `tree.children[1]`, next to the content's in
// `tree.children[0]`.
enum class TooltipPosition { Top, Bottom };

template <class Message>
class Tooltip final : public widget::Wrapper<Message>, public widget::Fluent<Tooltip<Message>> {
    using Base = widget::Wrapper<Message>;

public:
    using Clock = std::chrono::steady_clock;

    Tooltip(widget::Element<Message> content, widget::Element<Message> tip, TooltipPosition position)
        : Base(std::move(content)), tip_(std::move(tip)), position_(position) {}

    Tooltip& gap(float g) { return set(gap_, g); }
    Tooltip& padding(float p) { return set(padding_, p); }
    Tooltip& snap_within_viewport(bool s) { return set(snap_, s); }
    Tooltip& delay(std::chrono::milliseconds d) { return set(delay_, d); }
    Tooltip& style(ContainerStyle s) { return set(style_, std::move(s)); }

    struct State {
        std::optional<Clock::time_point> hovered_since;
        bool shown = false;
    };

    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }
    // The tip's subtree goes beside the content's.
    std::vector<widget::Tree> children() const override { return widget::make_trees(this->content(), tip_.widget()); }
    void diff(widget::Tree& tree) const override {
        // The calls below index both children, so a tree of another shape is rebuilt instead of
        // compared.
        if (tree.children.size() != 2) {
            tree.children = children();
            return;
        }
        tree.children[0].diff(this->content());
        tree.children[1].diff(tip_.widget());
    }

    // Any event may be the one after which the delay has passed (the window's tick is one).
    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& v) override {
        // The content gets the event first, and the hover timing runs afterwards even if the
        // content captured it.
        Base::update(tree, e, l, cursor, cb, shell, v);
        auto& state = tree.state_as<State>();
        const bool over = cursor.is_over(l.bounds());
        if (!over) {
            // Guards the redraw: without it, every event elsewhere in the window would ask for
            // one.
            if (state.hovered_since) {
                state = {};
                shell.request_redraw();
            }
            return;
        }
        auto now = Clock::now();
        // Set only on entry, so moving about inside the content does not restart the delay.
        if (!state.hovered_since) state.hovered_since = now;
        if (state.shown) return;
        // Uses the same `now` that was just stored, so a delay of 0 shows the tip on the very
        // event that enters. With 500 ms, the first event finds 0 elapsed and asks for a tick, and
        // so does each later one until 500 ms have gone by.
        if (now - *state.hovered_since >= delay_) {
            state.shown = true;
            shell.request_redraw();
        } else {
            shell.request_tick();  // the tick after the delay shows it
        }
    }

    // The bubble takes the whole window whatever the room: a hint may pass an edge that a menu keeps
    // to rather than cover what it names.
    std::optional<widget::OverlayElement<Message>> overlay(widget::Tree& tree, layout::Layout l, core::Vector t,
                                                           const core::Rectangle& room) override {
        std::vector<widget::OverlayElement<Message>> list;
        // The content's own overlay goes into the list before the bubble, and the tip's widget is
        // not asked for overlays of its own.
        if (auto o = Base::overlay(tree, l, t, room)) list.push_back(std::move(*o));
        if (tree.state_as<State>().shown)
            list.push_back(std::make_unique<Bubble>(*this, tree.children[1], l.bounds().translate(t)));
        return widget::group_overlays(std::move(list));
    }

private:
    class Bubble final : public widget::Overlay<Message> {
    public:
        // Keeps references to the tooltip and to the tip's subtree, so a bubble must not outlive
        // either of them.
        Bubble(Tooltip& owner, widget::Tree& tree, core::Rectangle target)
            : owner_(owner), tree_(tree), target_(target) {}

        layout::Node layout(core::Size bounds) override {
            const float p = owner_.padding_;
            layout::Node tip =
                owner_.tip_.widget().layout(tree_, layout::Limits({0, 0}, bounds).shrink(core::Padding(p)));
            tip.move_to({p, p});
            core::Size size = tip.size().expand(2 * p, 2 * p);
            // Centred on the target. For a target from 100 to 140 across and 50 to 70 down, a tip
            // of 90 by 20, padding 5 and gap 4, the box is 100 by 30 with x at 70 and y at 16 for
            // Top or 74 for Bottom.
            float x = target_.center().x - size.width * 0.5f;
            float y = owner_.position_ == TooltipPosition::Top ? target_.y - owner_.gap_ - size.height
                                                               : target_.bottom() + owner_.gap_;
            if (owner_.snap_) {
                // The inner `max` keeps the upper limit from falling below the lower one, which
                // `std::clamp` does not allow; a box larger than the window then starts at 0.
                // Snapping does not switch sides, so a box pushed back in may cover part of the
                // target.
                x = std::clamp(x, 0.0f, std::max(bounds.width - size.width, 0.0f));
                y = std::clamp(y, 0.0f, std::max(bounds.height - size.height, 0.0f));
            }
            layout::Node node(size, {std::move(tip)});
            node.move_to({x, y});
            return node;
        }
        void draw(render::Renderer& r, const theme::Theme& t, const theme::InheritedStyle& s, layout::Layout l,
                  core::Cursor c) const override {
            draw_box(r, l.bounds(), owner_.style_);
            // The style's own text colour wins; otherwise the tip gets the inherited one.
            theme::InheritedStyle inner{owner_.style_.text_color.value_or(s.text_color)};
            owner_.tip_.widget().draw(tree_, r, t, inner, l.child(0), c,
                                      l.bounds().expand(owner_.style_.shadow.blur_radius));
        }
        // A hint never takes the pointer from what it describes.
        bool is_over(layout::Layout, core::Point) const override { return false; }

    private:
        Tooltip& owner_;
        widget::Tree& tree_;
        core::Rectangle target_;
    };

    using widget::Fluent<Tooltip<Message>>::set;

    widget::Element<Message> tip_;
    TooltipPosition position_;
    float gap_ = 0.0f;
    float padding_ = 5.0f;
    bool snap_ = true;
    // Zero by default, so the tip appears without waiting.
    std::chrono::milliseconds delay_{0};
    ContainerStyle style_{std::nullopt, theme::Palette{}.surface_strong, {theme::Palette{}.border, 1, 4}, {}, true};
};

}  // namespace toolkit::widgets
