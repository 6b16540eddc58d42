// The pointer look a widget asks for. The order is total and meaningful: where several
// widgets answer, the largest wins, so any look beats None and Idle.
#pragma once

namespace toolkit::core {

enum class MouseInteraction {
    None,
    Idle,
    Pointer,
    Grab,
    Grabbing,
    Crosshair,
    Text,
    ResizingHorizontally,
    ResizingVertically,
    Hidden,
};

}  // namespace toolkit::core
