#include "kavri/src/lib/editor_handles.h"

namespace kavri::lib {

std::shared_ptr<framework::gui::EditorFactory> create_editor(const std::shared_ptr<EditorState>& state,
                                                             const EditorHandles&,
                                                             const std::shared_ptr<std::atomic<bool>>&) {
    if (state) state->set_scale_factor(1.0f);
    return nullptr;
}

void release_editor_notes(const EditorHandles& handles) {
    if (handles.note_queue) handles.note_queue->release_editor_notes();
}

}  // namespace kavri::lib
