#include "kavri/src/lib/editor_handles.h"

#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/editor/root_view.h"

namespace kavri::lib {

std::shared_ptr<framework::gui::EditorFactory> create_editor(const std::shared_ptr<EditorState>& state,
                                                             const EditorHandles& handles,
                                                             const std::shared_ptr<std::atomic<bool>>& redraw_flag) {
    state->set_scale_factor(1.0f);
    framework::gui::WindowSettings window;
    window.size_rules.resizable = true;
    window.size_rules.min = editor::editor_min_size;
    return framework::gui::make_editor_factory<editor::KavriGui>(state, handles, redraw_flag,
                                                                 editor::editor_settings(std::move(window)));
}

void release_editor_notes(const EditorHandles& handles) {
    if (handles.note_queue) handles.note_queue->release_editor_notes();
}

}  // namespace kavri::lib
