// The editor as the plug-in object hands it to the framework: a factory over the shared handles
// that opens a KavriGui window each time the host shows the editor.
#pragma once

#include <atomic>
#include <memory>

#include "framework/src/gui/editor_factory.h"
#include "kavri/src/lib/editor_handles.h"

namespace kavri::editor {

// Main thread. Sets the scale factor to 1 (the adapter needs one above 0) and asks the window
// adapter for the factory that opens the editor, again and again, on the same handles.
[[nodiscard]] std::shared_ptr<framework::gui::EditorFactory> create_editor(
    const std::shared_ptr<lib::EditorState>& state, const lib::EditorHandles& handles,
    const std::shared_ptr<std::atomic<bool>>& redraw_flag);

}  // namespace kavri::editor
