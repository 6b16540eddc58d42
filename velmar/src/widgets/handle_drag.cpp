/*
 * Finds the handle under the pointer and turns moves, presses and releases into handle events,
 * with the drag, the hover and the last click kept in HandleDrag. The event function changes only
 * that state and sends nothing; the caller opens and closes the parameter gestures according to
 * the outcome. The handle is chosen at the press, so a drag keeps its index even when the pointer
 * passes nearer to another handle.
 */
#include "velmar/src/widgets/handle_drag.h"

namespace velmar::widgets {

using Kind = HandleEvent::Kind;

void HandleDrag::begin_gestures(OpenGesture::Shell& shell, std::span<const ParamRef> params) {
    end_gestures(shell);
    gestures.resize(params.size());
    // The list already has its full size here, so no gesture is moved by a reallocation once it is
    // open.
    for (std::size_t i = 0; i < params.size(); ++i) gestures[i].begin(shell, params[i]);
}

void HandleDrag::end_gestures(OpenGesture::Shell& shell) {
    for (OpenGesture& g : gestures) g.end(shell);
    gestures.clear();
}

std::optional<std::size_t> nearest_handle(std::span<const Point> handles, Point p) {
    std::optional<std::size_t> best;
    float best_distance = 0.0f;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        const float d = handles[i].distance(p);
        // Negated because a comparison with NaN is false: such a distance is skipped, where d >
        // handle_reach would let it through.
        if (!(d <= handle_reach)) continue;
        if (!best || d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return best;
}

HandleEvent handle_drag_event(HandleDrag& drag, const toolkit::core::Event& event, toolkit::core::Cursor cursor,
                              const toolkit::core::Rectangle& bounds, std::span<const Point> handles) {
    if (!cursor.position) return {};
    const Point p = *cursor.position;
    if (std::holds_alternative<toolkit::core::CursorMoved>(event)) {
        if (drag.dragging) return HandleEvent::of(Kind::Drag, drag.drag_index, p);
        const auto near = nearest_handle(handles, p);
        const bool was = drag.hovered;
        if (!near) {
            drag.hovered = false;
            return was ? HandleEvent::of(Kind::HoverChanged) : HandleEvent{};
        }
        const std::size_t before = drag.hover_index;
        drag.hover_index = *near;
        drag.hovered = bounds.contains(p);
        // A change of the nearest handle counts only while hovered; outside the bounds hover_index
        // still follows the pointer, silently.
        const bool changed = was != drag.hovered || (drag.hovered && before != *near);
        return changed ? HandleEvent::of(Kind::HoverChanged) : HandleEvent{};
    }
    if (auto* press = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (press->button != toolkit::core::MouseButton::Left) return {};
        const auto near = nearest_handle(handles, p);
        if (!near) return {};
        drag.last_click = toolkit::core::Click::make(p, press->button, drag.last_click);
        // A double click starts no drag, so with no earlier drag open the release after it reports
        // nothing.
        if (drag.last_click->kind() == toolkit::core::Click::Kind::Double)
            return HandleEvent::of(Kind::DoubleClick, *near);
        drag.dragging = true;
        drag.drag_index = *near;
        return HandleEvent::of(Kind::Press, *near);
    }
    if (auto* release = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        if (release->button != toolkit::core::MouseButton::Left) return {};
        if (!std::exchange(drag.dragging, false)) return {};
        return HandleEvent::of(Kind::Release, drag.drag_index);
    }
    return {};
}

toolkit::core::MouseInteraction handle_drag_interaction(const HandleDrag& drag) {
    if (drag.dragging) return toolkit::core::MouseInteraction::Grabbing;
    if (drag.hovered) return toolkit::core::MouseInteraction::Grab;
    return toolkit::core::MouseInteraction::None;
}

}  // namespace velmar::widgets
