// Pointer handling around content: press and release of the left button (when the content did
// not take the event), enter, exit, moves relative to the area, and a pointer look of its own. An
// area that goes away while hovered still sends its exit.
#pragma once

#include <functional>
#include <optional>

#include "toolkit/src/widget/fluent.h"
#include "toolkit/src/widget/widget.h"
#include "toolkit/src/widget/wrapper.h"

namespace toolkit::widgets {

// Wraps one content widget and turns pointer events over it into messages chosen by the
// application. Each event goes to the content first, and the area acts on it only if the content
// left it uncaptured. Cursor events compare the pointer with the hovered flag kept in the widget
// tree, which turns a stream of moves into single enter and exit messages; button events need the
// pointer inside. The messages are optional, and a press or release without one passes on
// uncaptured.
template <class Message>
class MouseArea final : public widget::Wrapper<Message>, public widget::Fluent<MouseArea<Message>> {
    using Base = widget::Wrapper<Message>;

public:
    explicit MouseArea(widget::Element<Message> content) : Base(std::move(content)) {}

    MouseArea& on_press(Message m) { return set(on_press_, std::optional<Message>(std::move(m))); }
    MouseArea& on_release(Message m) { return set(on_release_, std::optional<Message>(std::move(m))); }
    MouseArea& on_enter(Message m) { return set(on_enter_, std::optional<Message>(std::move(m))); }
    MouseArea& on_exit(Message m) { return set(on_exit_, std::optional<Message>(std::move(m))); }
    MouseArea& on_move(std::function<Message(core::Point)> f) { return set(on_move_, std::move(f)); }
    MouseArea& interaction(core::MouseInteraction m) {
        return set(interaction_, std::optional<core::MouseInteraction>(m));
    }

    struct State {
        bool hovered = false;
        widget::Owed<Message> exit;  // while hovered: owed should the tree drop the area first
    };

    widget::Tag tag() const override { return widget::Tag::of<State>(); }
    widget::State state() const override { return widget::State::make<State>(); }

    void update(widget::Tree& tree, const core::Event& e, layout::Layout l, core::Cursor cursor, core::Clipboard& cb,
                widget::Shell<Message>& shell, const core::Rectangle& v) override {
        Base::update(tree, e, l, cursor, cb, shell, v);
        // An event captured by the content stops here, so it neither changes the hover flag nor
        // sends a message.
        if (shell.is_event_captured()) return;
        auto& state = tree.state_as<State>();
        const core::Rectangle b = l.bounds();
        const bool over = cursor.is_over(b);
        if (std::holds_alternative<core::CursorMoved>(e) || std::holds_alternative<core::CursorLeft>(e) ||
            std::holds_alternative<core::CursorEntered>(e)) {
            // Acting on a change alone keeps repeated moves inside the area from sending enter
            // again.
            if (over != state.hovered) {
                state.hovered = over;
                if (over && on_enter_) shell.publish(*on_enter_);
                if (over && on_exit_) state.exit.owe(shell, *on_exit_);
                // The exit stored at entry takes precedence. The other branch serves an area that
                // had no exit message when the pointer entered but has one now.
                if (!over && state.exit.owed())
                    state.exit.settle(shell);
                else if (!over && on_exit_)
                    shell.publish(*on_exit_);
                shell.request_redraw(b);
            }
            // This runs after the enter message, so a move that enters the area sends enter and
            // then its position. The dereference relies on `over`, since position_in may be empty
            // for a pointer outside.
            if (over && on_move_ && std::holds_alternative<core::CursorMoved>(e))
                shell.publish(on_move_(*cursor.position_in(b)));
            return;
        }
        if (!over) return;
        if (auto* p = std::get_if<core::ButtonPressed>(&e); p && p->button == core::MouseButton::Left) {
            if (on_press_) {
                shell.publish(*on_press_);
                shell.capture_event();
            }
        } else if (auto* rel = std::get_if<core::ButtonReleased>(&e); rel && rel->button == core::MouseButton::Left) {
            // A release counts even when the press began outside, as no press is remembered.
            if (on_release_) {
                shell.publish(*on_release_);
                shell.capture_event();
            }
        }
    }

    core::MouseInteraction mouse_interaction(const widget::Tree& tree, layout::Layout l, core::Cursor c,
                                             const core::Rectangle& v) const override {
        // The content's own look wins; the area's look applies where the content asks for none.
        auto inner = Base::mouse_interaction(tree, l, c, v);
        if (inner != core::MouseInteraction::None) return inner;
        return interaction_ && c.is_over(l.bounds()) ? *interaction_ : core::MouseInteraction::None;
    }

private:
    using widget::Fluent<MouseArea<Message>>::set;

    std::optional<Message> on_press_, on_release_, on_enter_, on_exit_;
    std::function<Message(core::Point)> on_move_;
    std::optional<core::MouseInteraction> interaction_;
};

}  // namespace toolkit::widgets
