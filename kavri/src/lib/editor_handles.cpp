/*
 * Creates the objects an instance shares with its editor and lets go of the editor's notes.
 */
#include "kavri/src/lib/editor_handles.h"

#include "framework/src/gui/editor_state.h"

namespace kavri::lib {

std::shared_ptr<EditorState> make_editor_state() {
    return std::make_shared<EditorState>(editor_logical_width, editor_logical_height);
}

EditorHandles make_editor_handles() {
    // The order must follow the fields of EditorHandles: the three SharedFloats share one type, so
    // swapping two would still compile and give them wrong lengths.
    return {params::KavriParams::make_shared_default(),
            NoteQueue::create(),
            dorvik::osc_buffer::OscBuffer::create(),
            dorvik::shared::SharedFloats::create(voice_display_length),
            dorvik::shared::SharedFloats::create(live_source_length),
            dorvik::shared::SharedFloats::create(live_destination_length),
            DisplayFeed::create()};
}

void release_editor_notes(const EditorHandles& handles) {
    if (handles.note_queue) handles.note_queue->release_editor_notes();
}

}  // namespace kavri::lib
