/*
 * Turns shell messages into changes of the editor's own state, plus an outcome and an optional
 * focus task for the caller. update dispatches by message type and hands the two larger cases to
 * tick and browse. These two share pending_preset and pending_countdown: browse sets both when a
 * preset is to be loaded, and tick drops the pending preset once the parameter shows it or the
 * count has run out.
 */
#include "velmar/src/shell/shell_state.h"

#include <string>

#include "dorvik/src/presets/preset_search.h"

namespace velmar::shell {

ShellState::ShellState(framework::gui::EditorContext context, std::shared_ptr<NotePort> notes,
                       std::vector<dorvik::params::FactoryPreset> presets, Clock clock)
    : gui_context(std::move(context)), note_port(std::move(notes)), clock_(std::move(clock)) {
    browser.presets = dorvik::presets::presets_by_type(presets);
}

ShellState::Update ShellState::update(const ShellMessage& message, std::uint8_t current_preset) {
    return std::visit(
        [&](const auto& m) -> Update {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, shell_message::Tick>) {
                return tick(current_preset);
            } else if constexpr (std::is_same_v<M, shell_message::WindowResized>) {
                gui_context.store_window_size();
                return {ShellOutcome::idle(), std::nullopt};
            } else if constexpr (std::is_same_v<M, shell_message::Browser>) {
                return browse(m.message, current_preset);
            } else if constexpr (std::is_same_v<M, shell_message::NoteOn>) {
                // The port may be null; the press is then dropped and the outcome is still idle.
                if (note_port) note_port->note_on(m.note, keyboard_velocity);
                return {ShellOutcome::idle(), std::nullopt};
            } else {
                if (note_port) note_port->note_off(m.note);
                return {ShellOutcome::idle(), std::nullopt};
            }
        },
        message);
}

ShellState::Update ShellState::tick(std::uint8_t current_preset) {
    // The test comes before the decrement: from 30, thirty ticks count down to 0 and the
    // thirty-first gives the preset up.
    if (pending_preset != dorvik::presets::kNoPreset && (pending_countdown == 0 || pending_preset == current_preset))
        pending_preset = dorvik::presets::kNoPreset;
    // Saturating: a count that reached 0 stays there instead of wrapping round to 255.
    if (pending_countdown > 0) --pending_countdown;
    if (status && now() >= status->deadline) status.reset();
    if (note_port) held_notes = note_port->held_notes();
    return {ShellOutcome::refresh(), std::nullopt};
}

ShellState::Update ShellState::browse(const dorvik::presets::PresetBrowserMessage& message,
                                      std::uint8_t current_preset) {
    // A pending preset counts as current: if 5 was just loaded while the parameter still reads 4,
    // the browser works from 5.
    const std::uint8_t current = pending_preset != dorvik::presets::kNoPreset ? pending_preset : current_preset;
    const dorvik::presets::BrowserUpdate result = dorvik::presets::preset_browser_update(browser, message, current);
    Update out{ShellOutcome::idle(), std::nullopt};
    if (result.task)
        out.task = toolkit::app::focus<ShellMessage>(toolkit::widget::Id(std::string(result.task->widget_id)));
    if (result.load != dorvik::presets::kNoPreset) {
        // Another load during the wait replaces the pending preset and restarts the count.
        pending_preset = result.load;
        pending_countdown = pending_ticks;
        out.outcome = ShellOutcome::load_preset(result.load);
    }
    return out;
}

void ShellState::set_status(std::string_view text, bool is_error) {
    // The text is kept as a view, so its characters must outlive the status.
    status = StatusText{text, is_error, now() + status_duration};
}

}  // namespace velmar::shell
