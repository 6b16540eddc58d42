// The editor application: the one state the toolkit drives through update, view and
// subscription while the host's editor window is open. It changes the sound only through the
// GUI context's gestures and learns what the audio thread does only through the shared handles.
// A tick builds the view again only when something the view is built from changed, draws a new
// frame when only what the live displays read when drawn moved, and otherwise costs nothing more.
// Built when the window opens, dropped when it closes; GUI thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/src/gui/toolkit_editor.h"
#include "framework/src/param_map/param_change.h"
#include "kavri/src/editor/display_snapshot.h"
#include "kavri/src/editor/editor_message.h"
#include "kavri/src/editor/param_watch.h"
#include "kavri/src/editor/displays/vowel_trail.h"
#include "kavri/src/lib/editor_handles.h"
#include "toolkit/src/app/program.h"
#include "velmar/src/fx_rack/fx_rack.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/shell/shell_state.h"

namespace kavri::editor {

// What the audio thread publishes is drawn at most this often, every second tick of the host's
// 15 ms timer: the live displays move smoothly at that rate, for half the cost of every tick.
inline constexpr std::chrono::milliseconds live_frame_interval{25};

inline constexpr std::string_view copied_status = "Copied";
inline constexpr std::string_view copy_failed_status = "Copy failed";
inline constexpr std::string_view pasted_status = "Pasted";
inline constexpr std::string_view paste_failed_status = "Paste failed";

// The factory preset the sound was loaded from: the preset parameter when it is 1..99, else Init.
[[nodiscard]] std::uint8_t current_preset(const params::KavriParams& params) noexcept;

class KavriGui final : public toolkit::app::Program<EditorMessage> {
public:
    using Message = EditorMessage;

    // GUI thread, each time the window opens; the start page comes from "MORVA_PAGE".
    KavriGui(const lib::EditorHandles& handles, const framework::gui::EditorContext& context);
    // The same with the monotonic clock the tests move by hand.
    KavriGui(const lib::EditorHandles& handles, const framework::gui::EditorContext& context,
             velmar::shell::Clock clock);
    // GUI thread, when the window has closed (its runtime has handed over what the widgets still
    // owed): the notes played on screen are released.
    ~KavriGui() override;
    KavriGui(const KavriGui&) = delete;
    KavriGui& operator=(const KavriGui&) = delete;

    // The toolkit's calls, on the GUI thread.
    [[nodiscard]] toolkit::app::Task<EditorMessage> update(EditorMessage message) override;
    [[nodiscard]] toolkit::widget::Element<EditorMessage> view() override;
    [[nodiscard]] toolkit::app::Subscription<EditorMessage> subscription() override;

    std::optional<std::uint8_t> active_formant;  // formant 0..4 whose offset is being dragged
    std::optional<std::size_t> hovered_formant;  // the Main page's formant row under the pointer
    velmar::modulation::ModulationUi mod_ui;
    velmar::fx_rack::FxRack fx_rack;
    velmar::shell::ShellState shell;
    displays::VowelTrail vowel_trail;
    DisplaySnapshot display;
    lib::EditorHandles handles;
    EditorTab tab = EditorTab::Main;
    bool edited = false;

private:
    // What the view shows that changes with time or with the shell's tick alone.
    struct TimedLooks {
        bool status = false;
        bool notice = false;
        bool flash = false;
        std::array<bool, 128> held_notes{};
        friend bool operator==(const TimedLooks&, const TimedLooks&) = default;
    };
    [[nodiscard]] TimedLooks timed_looks() const;

    void on_param(const velmar::widgets::ParamMessage& message);
    void on_modulation(const velmar::modulation::ModulationMessage& message);
    void on_fx_rack(const velmar::fx_rack::FxRackMessage& message);
    [[nodiscard]] toolkit::app::Task<EditorMessage> on_shell(const velmar::shell::ShellMessage& message);
    // The tick's work, and what it means for the view.
    [[nodiscard]] toolkit::app::ViewChange refresh();
    // The published values the view is built from into the copies kept of them; whether any moved.
    [[nodiscard]] bool take_published_looks();
    // A tick's new frame of live data waits while the last one is younger than the interval.
    [[nodiscard]] toolkit::app::ViewChange pace_live_frames(toolkit::app::ViewChange view);
    void load_preset(std::uint8_t preset);
    void copy_preset();
    void paste_arrived(toolkit::core::ClipboardText answer);
    void select_tab(EditorTab tab);
    void set_vowel_table(std::uint8_t table);
    // Every change the editor makes leaves through here, so the next tick looks at the edited mark.
    [[nodiscard]] framework::ParamGestures& gestures() {
        sound_touched_ = true;
        return shell.gui_context.gestures;
    }

    // While the editor is open the audio thread publishes the display data; the sequence number of
    // the publication last looked at, and the published values the view was built from.
    lib::DisplayFeed::Watch watch_;
    std::uint64_t shown_sequence_ = 0;
    std::array<float, lib::live_destination_length> shown_destinations_{};
    std::array<float, 2> shown_rotors_{};
    // When live data were last drawn, and whether newer ones wait.
    velmar::shell::Instant live_frame_{};
    bool live_pending_ = false;
    // The parameters as the view was last built from them, and the looks of the last tick.
    ParamWatch shown_params_;
    TimedLooks shown_looks_;
    bool sound_touched_ = false;
    // The current preset's list of changes that the edited mark compares with, kept while the
    // preset stays the same: it depends on nothing else, and ticks come every 15 ms.
    std::uint8_t reference_preset_ = dorvik::presets::kNoPreset;
    std::vector<framework::param_map::ParamChange> reference_;
};

}  // namespace kavri::editor
