// The message type every view of the editor ends in, and the page tab it switches with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "toolkit/src/core/clipboard.h"
#include "velmar/src/fx_rack/fx_rack_message.h"
#include "velmar/src/modulation/modulation_message.h"
#include "velmar/src/shell/shell_message.h"
#include "velmar/src/widgets/param_message.h"

namespace kavri::editor {

// The page tab selected. Any start page the environment names is kept as it is: every number
// beyond Fx shows the FX page too, but the header marks none of its tabs for it.
enum class EditorTab : std::uint64_t { Main = 0, Mod = 1, Fx = 2 };

namespace editor_message {
struct Shell {
    velmar::shell::ShellMessage message;
};
struct Param {
    velmar::widgets::ParamMessage message;
};
struct CopyPreset {};
struct PastePreset {};
struct SelectTab {
    EditorTab tab = EditorTab::Main;
};
struct SetVowelTable {
    std::uint8_t table = 0;  // VowelTable index 0..3
};
struct HoverStart {
    std::size_t row = 0;  // formant row 0..4 of the Main page
};
struct HoverEnd {
    std::size_t row = 0;
};
// The clipboard's answer to a paste, which arrives when its owner sends it.
struct PasteArrived {
    toolkit::core::ClipboardText text;
};
struct Modulation {
    velmar::modulation::ModulationMessage message;
};
struct FxRack {
    velmar::fx_rack::FxRackMessage message;
};
}  // namespace editor_message

using EditorMessage = std::variant<editor_message::Shell, editor_message::Param, editor_message::CopyPreset,
                                   editor_message::PastePreset, editor_message::SelectTab,
                                   editor_message::SetVowelTable, editor_message::HoverStart, editor_message::HoverEnd,
                                   editor_message::PasteArrived, editor_message::Modulation, editor_message::FxRack>;

// The wrappers by which each part's messages become the editor's.
[[nodiscard]] inline EditorMessage editor_shell_message(const velmar::shell::ShellMessage& m) {
    return editor_message::Shell{m};
}
[[nodiscard]] inline EditorMessage editor_param_message(velmar::widgets::ParamMessage m) {
    return editor_message::Param{m};
}
// The closure form, for the builders that take a mapper object.
inline constexpr auto editor_param_mapper = [](velmar::widgets::ParamMessage m) { return editor_param_message(m); };
[[nodiscard]] inline EditorMessage editor_modulation_message(velmar::modulation::ModulationMessage m) {
    return editor_message::Modulation{std::move(m)};
}
inline constexpr auto editor_modulation_mapper = [](velmar::modulation::ModulationMessage m) {
    return editor_modulation_message(std::move(m));
};
[[nodiscard]] inline EditorMessage editor_fx_rack_message(velmar::fx_rack::FxRackMessage m) {
    return editor_message::FxRack{std::move(m)};
}
[[nodiscard]] inline EditorMessage editor_tab_message(EditorTab tab) { return editor_message::SelectTab{tab}; }
[[nodiscard]] inline EditorMessage editor_vowel_table_message(std::uint8_t table) {
    return editor_message::SetVowelTable{table};
}

}  // namespace kavri::editor
