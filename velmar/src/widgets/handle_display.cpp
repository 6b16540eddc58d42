/*
 * Runs one event through the handle tracker and carries out its outcome: it asks for the redraw
 * and the capture, then sends the begin, end or reset messages for the parameters of the handle
 * that was hit. The values of a drag are left to the caller, which reads them from the returned
 * event.
 */
#include "velmar/src/widgets/handle_display.h"

#include <vector>

#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {

using Kind = HandleEvent::Kind;

HandleEvent update_handles(HandleDrag& drag, const toolkit::core::Event& event, toolkit::core::Cursor cursor,
                           const toolkit::core::Rectangle& hover_bounds, const toolkit::core::Rectangle& redraw_bounds,
                           std::span<const Point> handles, std::span<const HandleParams> params,
                           OpenGesture::Shell& shell) {
    const HandleEvent e = handle_drag_event(drag, event, cursor, hover_bounds, handles);
    if (e.kind == Kind::None) return e;
    shell.request_redraw(redraw_bounds);
    // Returns before the capture, so a move that only changes the hover stays available to other
    // widgets.
    if (e.kind == Kind::HoverChanged) return e;
    shell.capture_event();
    // A handle without an entry, say index 2 with two entries, gets an empty span: nothing is
    // begun or reset for it.
    const std::span<framework::params::FloatParam* const> own =
        e.index < params.size() ? params[e.index].params() : std::span<framework::params::FloatParam* const>{};
    switch (e.kind) {
    case Kind::Press: {
        std::vector<ParamRef> refs;
        for (framework::params::FloatParam* p : own) refs.emplace_back(*p);
        drag.begin_gestures(shell, refs);
        break;
    }
    case Kind::Release: drag.end_gestures(shell); break;
    case Kind::DoubleClick:
        // After a lost release the earlier drag is still open: it ends before the reset.
        drag.dragging = false;
        drag.end_gestures(shell);
        for (framework::params::FloatParam* p : own) push_reset_float(shell, *p);
        break;
    default: break;
    }
    return e;
}

}  // namespace velmar::widgets
