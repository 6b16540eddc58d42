// The editor's size in logical pixels and the host's scale (physical per logical pixel), apart
// from the window, so that what only keeps or hands on a size needs none of the window's headers.
#pragma once

namespace toolkit::app {

struct EditorSize {
    float width = 900.0f;
    float height = 580.0f;
    float scale = 1.0f;
};

}  // namespace toolkit::app
