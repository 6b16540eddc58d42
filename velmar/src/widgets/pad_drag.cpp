/*
 * Sorts mouse events into the steps of one drag over two parameters. A left press inside the
 * bounds opens both gestures or resets both values, moves report progress while `dragging` is set,
 * and the release closes the gestures. The values of a drag are left to the caller, which acts on
 * the returned Step.
 */
#include "velmar/src/widgets/pad_drag.h"

#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {

void PadDrag::end(OpenGesture::Shell& shell) {
    for (OpenGesture& g : gestures) g.end(shell);
    dragging = false;
}

PadDrag::Step PadDrag::update(const toolkit::core::Event& event, toolkit::core::Cursor cursor,
                              const toolkit::core::Rectangle& bounds, OpenGesture::Shell& shell,
                              framework::params::FloatParam& x, framework::params::FloatParam& y, bool control_resets) {
    using toolkit::core::MouseButton;
    // Runs before the event is sorted, so the hover also follows the cursor during a drag.
    if (const bool over = cursor.is_over(bounds); over != hovered) {
        hovered = over;
        shell.request_redraw(bounds);
    }
    if (auto* m = std::get_if<toolkit::core::ModifiersChanged>(&event)) {
        modifiers = m->modifiers;
        return Step::none;
    }
    if (auto* p = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (p->button != MouseButton::Left || !cursor.is_over(bounds)) return Step::none;
        // A press without a release before it ends the drag it left open.
        end(shell);
        last_click = toolkit::core::Click::make(*cursor.position, MouseButton::Left, last_click);
        shell.capture_event();
        shell.request_redraw(bounds);
        // A reset returns with `dragging` still false, so the moves and the release that follow it
        // are ignored.
        if ((control_resets && modifiers.control) || last_click->kind() == toolkit::core::Click::Kind::Double) {
            push_reset_float(shell, x);
            push_reset_float(shell, y);
            return Step::reset;
        }
        gestures[0].begin(shell, x);
        gestures[1].begin(shell, y);
        dragging = true;
        return Step::start;
    }
    if (std::holds_alternative<toolkit::core::CursorMoved>(event)) {
        // No bounds check here: a drag goes on outside the pad, and a move without a cursor
        // position leaves it open.
        if (!dragging || !cursor.position) return Step::none;
        shell.capture_event();
        shell.request_redraw(bounds);
        return Step::move;
    }
    if (auto* rel = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        if (rel->button != MouseButton::Left || !dragging) return Step::none;
        end(shell);
        shell.capture_event();
        shell.request_redraw(bounds);
        return Step::end;
    }
    return Step::none;
}

}  // namespace velmar::widgets
