#include "kavri/src/lib/editor_handles.h"

namespace kavri::lib {

std::optional<EditorFactory> create_editor(const std::shared_ptr<EditorState>& state, const EditorHandles&,
                                           const std::shared_ptr<std::atomic<bool>>&) {
    if (state) state->scale_factor.store(1.0f, std::memory_order_relaxed);
    return std::nullopt;
}

void release_editor_notes(const EditorHandles& handles) {
    if (handles.note_queue) handles.note_queue->release_editor_notes();
}

}  // namespace kavri::lib
