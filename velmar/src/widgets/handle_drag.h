// The hover and drag tracker of the displays with draggable handles: turns mouse events over a
// list of handle points into handle gestures (press, double click, drag, release, hover change).
// It also holds the gestures of the dragged handle's parameters, so that a display's begins and
// ends pair even when a release is lost or the display leaves the tree mid-drag.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/src/core/click.h"
#include "toolkit/src/core/cursor.h"
#include "toolkit/src/core/event.h"
#include "toolkit/src/core/mouse_interaction.h"
#include "velmar/src/widgets/open_gesture.h"

namespace velmar::widgets {

using toolkit::core::Point;

// A handle is in reach of the pointer within this many logical pixels.
inline constexpr float handle_reach = 10.0f;

struct HandleDrag {
    bool dragging = false;
    std::size_t drag_index = 0;                      // valid while dragging
    bool hovered = false;                            // over a handle and inside the display
    std::size_t hover_index = 0;                     // the handle last found under the pointer
    std::optional<toolkit::core::Click> last_click;  // of the last press that hit a handle
    std::vector<OpenGesture> gestures;               // of the dragged handle's parameters

    // BeginSet for each parameter of a pressed handle, in order, ending any still open first.
    void begin_gestures(OpenGesture::Shell& shell, std::span<const ParamRef> params);
    // EndSet for each open one.
    void end_gestures(OpenGesture::Shell& shell);
};

struct HandleEvent {
    enum class Kind { None, Press, DoubleClick, Drag, Release, HoverChanged };
    Kind kind = Kind::None;
    std::size_t index = 0;  // the handle (all but None and HoverChanged)
    Point position;         // the pointer (Drag)

    [[nodiscard]] static HandleEvent of(Kind k, std::size_t i = 0, Point p = {}) { return {k, i, p}; }
    friend bool operator==(const HandleEvent&, const HandleEvent&) = default;
};

// The handle nearest to `p` within reach; on a tie the earlier one. A distance that is not a
// number is never in reach.
[[nodiscard]] std::optional<std::size_t> nearest_handle(std::span<const Point> handles, Point p);

// The outcome of one event for a display with `bounds` and these handles; updates the tracker.
// Only mouse events with the pointer available count; only the left button.
[[nodiscard]] HandleEvent handle_drag_event(HandleDrag& drag, const toolkit::core::Event& event,
                                            toolkit::core::Cursor cursor, const toolkit::core::Rectangle& bounds,
                                            std::span<const Point> handles);

// Grabbing while dragging, grab while hovered, no particular look otherwise.
[[nodiscard]] toolkit::core::MouseInteraction handle_drag_interaction(const HandleDrag& drag);

}  // namespace velmar::widgets
