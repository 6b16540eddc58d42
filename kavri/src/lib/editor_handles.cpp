#include "kavri/src/lib/editor_handles.h"

namespace kavri::lib {

void release_editor_notes(const EditorHandles& handles) {
    if (handles.note_queue) handles.note_queue->release_editor_notes();
}

}  // namespace kavri::lib
