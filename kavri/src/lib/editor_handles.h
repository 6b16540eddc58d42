// What the editor shares with the audio thread, gathered once when the instance is created and
// handed to the editor each time its window opens.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "dorvik/src/osc_buffer/osc_buffer.h"
#include "dorvik/src/shared/shared_floats.h"
#include "kavri/src/lib/display_feed.h"
#include "kavri/src/lib/note_queue.h"
#include "kavri/src/params/kavri_params.h"

// The editor's side stays out of the audio road's headers: only pointers to these pass through.
namespace framework::gui {
class EditorFactory;
class EditorState;
}  // namespace framework::gui

namespace kavri::lib {

inline constexpr std::size_t voice_display_length = 22;
inline constexpr std::size_t live_source_length = 13;
inline constexpr std::size_t live_destination_length = 64;

inline constexpr std::uint32_t editor_logical_width = 900;
inline constexpr std::uint32_t editor_logical_height = 580;

// The editor window's logical size and scale factor, as the window adapter keeps them.
using framework::gui::EditorState;
[[nodiscard]] std::shared_ptr<EditorState> make_editor_state();

struct EditorHandles {
    std::shared_ptr<params::KavriParams> params;
    std::shared_ptr<NoteQueue> note_queue;
    std::shared_ptr<dorvik::osc_buffer::OscBuffer> osc_buffer;
    std::shared_ptr<dorvik::shared::SharedFloats> voice_display;
    std::shared_ptr<dorvik::shared::SharedFloats> live_sources;
    std::shared_ptr<dorvik::shared::SharedFloats> live_destinations;
    // Who watches the display data above, and the number of its last change.
    std::shared_ptr<DisplayFeed> display_feed;
};

// Main thread: a new instance's handles, the parameters at the Init sound.
[[nodiscard]] EditorHandles make_editor_handles();

// Main thread: what the module gives the plug-in object to make its editor from the handles.
// The editor lives above this library, so the library only hands out its handles.
using EditorMaker = std::shared_ptr<framework::gui::EditorFactory> (*)(
    const std::shared_ptr<EditorState>& state, const EditorHandles& handles,
    const std::shared_ptr<std::atomic<bool>>& redraw_flag);

// Editor thread, when its window closes: the notes it still holds get their note-off.
void release_editor_notes(const EditorHandles& handles);

}  // namespace kavri::lib
