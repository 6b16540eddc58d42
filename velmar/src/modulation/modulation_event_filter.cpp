/*
 * Turns a window event into at most one modulation message by testing the event kinds in turn; an
 * event that matches none of them gives nothing.
 */
#include "velmar/src/modulation/modulation_event_filter.h"

namespace velmar::modulation {

std::optional<ModulationMessage> modulation_event_filter(const toolkit::core::Event& event,
                                                         toolkit::core::Status status) {
    namespace core = toolkit::core;
    if (const auto* m = std::get_if<core::CursorMoved>(&event)) return CursorMoved{m->position};
    if (std::holds_alternative<core::CursorLeft>(event)) return CursorLeft{};
    // Another button's release gives no message, so it cannot end a source drag.
    if (const auto* r = std::get_if<core::ButtonReleased>(&event); r && r->button == core::MouseButton::Left)
        return MouseReleased{};
    if (const auto* k = std::get_if<core::KeyPressed>(&event);
        k && k->key.is(core::NamedKey::Escape) && status != core::Status::Captured)
        return Cancel{};
    return std::nullopt;
}

}  // namespace velmar::modulation
