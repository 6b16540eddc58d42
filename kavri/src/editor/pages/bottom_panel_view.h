// The lower part of the window: the one-line strip under every page with the modulation sources,
// the arming hint or the modulation notice; the Mod page's "Play" knobs; and the window column
// that stacks the header, the page (or the open browser), that strip and the on-screen keyboard.
#pragma once

#include <string>

#include "dorvik/src/params/velocity.h"
#include "framework/src/params/int_param.h"
#include "kavri/src/editor/editor_message.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/shell/shell_state.h"

namespace kavri::editor::pages {

inline constexpr std::string_view arming_hint = "Click to arm, or drag onto a control";

// "Drag a control to set its {} amount; click to add or remove it" for the armed source.
[[nodiscard]] std::string armed_hint(std::uint8_t source);

// GUI thread, on every view pass; `now` decides whether the notice still shows. Its chips arm and
// drag their sources, "Done" disarms, "Mod page" opens the Mod page.
[[nodiscard]] toolkit::widget::Element<velmar::modulation::ModulationMessage> bottom_panel_view(
    const velmar::modulation::ModulationUi& ui, velmar::shell::Instant now);

// The Mod page's "Play" group: bend range, velocity sensitivity and curve.
[[nodiscard]] toolkit::widget::Element<velmar::modulation::ModulationMessage> play_strip_view(
    framework::params::IntParam& bend, dorvik::params::VelocityParams& velocity);

// The whole window: header, then the browser (when open) or the page and the bottom strip, then
// the keyboard, on the window's darkest background.
[[nodiscard]] toolkit::widget::Element<EditorMessage> keyboard_strip_view(
    const velmar::shell::ShellState& shell, toolkit::widget::Element<EditorMessage> header,
    toolkit::widget::Element<EditorMessage> page, toolkit::widget::Element<EditorMessage> bottom,
    std::uint8_t current_preset);

}  // namespace kavri::editor::pages
