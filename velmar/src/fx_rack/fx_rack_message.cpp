/*
 * Accepts an event only if it is a button release and the button is the left one; otherwise the
 * result is empty.
 */
#include "velmar/src/fx_rack/fx_rack_message.h"

namespace velmar::fx_rack {

std::optional<FxRackMessage> fx_rack_event_filter(const toolkit::core::Event& event) {
    const auto* r = std::get_if<toolkit::core::ButtonReleased>(&event);
    if (r == nullptr || r->button != toolkit::core::MouseButton::Left) return std::nullopt;
    return FxRackMessage{FxRackMessage::MouseReleased{}};
}

}  // namespace velmar::fx_rack
