/*
 * Resets the shared editor state to scale 1, describes a resizable window with a minimum size, and
 * passes both on with the handles and redraw flag to the framework's factory maker.
 */
#include "kavri/src/editor/create_editor.h"

#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/editor/root_view.h"

namespace kavri::editor {

std::shared_ptr<framework::gui::EditorFactory> create_editor(const std::shared_ptr<lib::EditorState>& state,
                                                             const lib::EditorHandles& handles,
                                                             const std::shared_ptr<std::atomic<bool>>& redraw_flag) {
    state->set_scale_factor(1.0f);
    framework::gui::WindowSettings window;
    window.size_rules.resizable = true;
    window.size_rules.min = editor_min_size;
    // The window settings are moved from here, so changes to them belong above.
    return framework::gui::make_editor_factory<KavriGui>(state, handles, redraw_flag,
                                                         editor_settings(std::move(window)));
}

}  // namespace kavri::editor
