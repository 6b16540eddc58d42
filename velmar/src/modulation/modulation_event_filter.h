// The listener the editor keeps subscribed while its window is open: it follows the pointer and the
// left button for a source drag, whatever widget took the event, and turns Escape into a cancel
// unless a widget took it (an open menu closes on it, and that is all it does).
#pragma once

#include <optional>

#include "toolkit/src/core/event.h"
#include "velmar/src/modulation/modulation_message.h"

namespace velmar::modulation {

// GUI thread, for every window event.
[[nodiscard]] std::optional<ModulationMessage> modulation_event_filter(
    const toolkit::core::Event& event, toolkit::core::Status status = toolkit::core::Status::Ignored);

}  // namespace velmar::modulation
