// One line of text to draw or measure, and the defaults of the running application.
#pragma once

#include <string>

#include "toolkit/src/core/alignment.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/text/font.h"

namespace toolkit::text {

struct Text {
    std::string content;
    float size = 16.0f;
    float line_height = 1.3f;  // relative to the size
    Font font;
    core::Horizontal align_x = core::Horizontal::Left;
    core::Vertical align_y = core::Vertical::Top;

    [[nodiscard]] float line_height_px() const { return size * line_height; }
};

// The application's default font and size, set from its settings before the first layout.
struct Defaults {
    Font font;
    float size = 16.0f;
};
[[nodiscard]] Defaults& defaults();

}  // namespace toolkit::text
