// The editor's face towards the toolkit: the settings it starts with, the root view that builds
// the window at the UI scale of each layout, and what the listeners turn window events into.
// The header, the pages and the bottom panel fill their slots of the root view.
#pragma once

#include <optional>

#include "dorvik/src/presets/preset_browser.h"
#include "framework/src/gui/toolkit_editor.h"
#include "kavri/src/editor/editor_message.h"
#include "toolkit/src/core/event.h"
#include "toolkit/src/widget/element.h"

namespace kavri::editor {

class KavriGui;

// The editor's smallest window (logical pixels), at UI scale 1. Any larger window is taken: the UI
// scale grows with it up to 1.75 (1575 × 1015), and the layout fills whatever lies beyond.
inline constexpr toolkit::core::Size editor_min_size{900, 580};

// The settings the editor runs with: the adapter's window settings, with the embedded fonts
// ("Geist" Regular, Medium, SemiBold, "Geist Mono" Regular, Medium, "Phosphor") and "Geist"
// Regular 16, antialiased, as the default text.
[[nodiscard]] framework::gui::WindowSettings editor_settings(framework::gui::WindowSettings window);

// The page a tab shows: Main, Mod, or Fx for every tab beyond Mod.
[[nodiscard]] constexpr EditorTab page_of(EditorTab tab) noexcept {
    return tab == EditorTab::Main || tab == EditorTab::Mod ? tab : EditorTab::Fx;
}
// The header marks a tab as current only for the pages' own numbers.
[[nodiscard]] constexpr bool is_tab_marked(EditorTab tab, EditorTab shown) noexcept {
    return tab <= EditorTab::Fx && tab == shown;
}

// The window's content at the UI scale in force.
[[nodiscard]] toolkit::widget::Element<EditorMessage> tab_view(const KavriGui& gui);

// The window's tick and every resize arrive as themselves.
[[nodiscard]] std::optional<velmar::shell::ShellMessage> tick_message_mapper(toolkit::core::Tick tick);
[[nodiscard]] std::optional<velmar::shell::ShellMessage> resize_message_mapper(toolkit::core::Size size);

// The open browser's keys: Enter keeps (unless a widget, the search field, took it), the arrows
// step, Escape goes back. Modifiers are not looked at; repeats count.
[[nodiscard]] std::optional<dorvik::presets::PresetBrowserMessage> browser_key_filter(const toolkit::core::Event& event,
                                                                                      toolkit::core::Status status,
                                                                                      toolkit::core::WindowId window);

}  // namespace kavri::editor
