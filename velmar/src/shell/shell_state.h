// The shell's part of the editor state: the preset browser, the header's status, the held-note
// flags of the on-screen keyboard, the way out to the host (GUI context and editor size), the note
// port, and the preset loaded last that stands in for the preset parameter until the parameter
// shows it. Lives as long as the editor window; GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "dorvik/src/presets/preset_browser.h"
#include "framework/src/gui/toolkit_editor.h"
#include "toolkit/src/app/task.h"
#include "velmar/src/shell/monotonic_clock.h"
#include "velmar/src/shell/note_port.h"
#include "velmar/src/shell/shell_message.h"
#include "velmar/src/shell/status_text.h"

namespace velmar::shell {

// Ticks a loaded preset stays pending before the shell gives it up (on the next one).
inline constexpr std::uint8_t pending_ticks = 30;
inline constexpr float keyboard_velocity = 0.7f;

class ShellState {
public:
    // GUI thread, when the editor window opens.
    ShellState(framework::gui::EditorContext gui_context, std::shared_ptr<NotePort> notes,
               std::vector<dorvik::params::FactoryPreset> presets, Clock clock = system_clock());

    struct Update {
        ShellOutcome outcome;
        std::optional<toolkit::app::Task<ShellMessage>> task;
    };
    // GUI thread. `current_preset` is the preset parameter's value read as the editor reads it.
    [[nodiscard]] Update update(const ShellMessage& message, std::uint8_t current_preset);

    // The editor's status after a copy or a paste; replaces any earlier one.
    void set_status(std::string_view text, bool is_error);
    [[nodiscard]] Instant now() const { return clock_(); }

    dorvik::presets::PresetBrowserState browser;
    std::optional<StatusText> status;
    std::array<bool, 128> held_notes{};
    framework::gui::EditorContext gui_context;
    std::shared_ptr<NotePort> note_port;
    float keyboard_height = 48.0f;
    std::uint8_t pending_preset = dorvik::presets::kNoPreset;
    std::uint8_t pending_countdown = 0;

private:
    [[nodiscard]] Update tick(std::uint8_t current_preset);
    [[nodiscard]] Update browse(const dorvik::presets::PresetBrowserMessage& message, std::uint8_t current_preset);

    Clock clock_;
};

}  // namespace velmar::shell
