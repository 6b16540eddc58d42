// The press, drag and release that the two-parameter pads share: a press ends a drag a lost release
// left open and either resets both parameters (a double click, or Ctrl-click where the pad asks
// for it) or begins a gesture on each and starts a drag; the release ends both gestures, x first.
// Where the pointer puts the values is the pad's own. GUI thread only.
#pragma once

#include <array>
#include <optional>

#include "framework/src/params/float_param.h"
#include "toolkit/src/core/click.h"
#include "toolkit/src/core/cursor.h"
#include "toolkit/src/core/event.h"
#include "velmar/src/widgets/open_gesture.h"

namespace velmar::widgets {

struct PadDrag {
    std::optional<toolkit::core::Click> last_click;
    toolkit::core::Modifiers modifiers;
    bool dragging = false;
    bool hovered = false;
    std::array<OpenGesture, 2> gestures;  // x, y: open while dragging

    // What an event did, for the pad to follow with its values.
    enum class Step { none, reset, start, move, end };

    // Keeps the modifiers and the hover (asking to draw again when it changes), and captures what
    // it takes; the pad moves the values on `start` and `move`, to the pointer.
    Step update(const toolkit::core::Event& event, toolkit::core::Cursor cursor, const toolkit::core::Rectangle& bounds,
                OpenGesture::Shell& shell, framework::params::FloatParam& x, framework::params::FloatParam& y,
                bool control_resets);
    // Ends the drag and its gestures, if open.
    void end(OpenGesture::Shell& shell);
};

}  // namespace velmar::widgets
