// Turns a recorded scene into pixels. The Cairo back end draws in software; another
// back end (a GPU one) implements the same interface.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/src/render/display_list.h"
#include "toolkit/src/render/region.h"
#include "toolkit/src/render/renderer.h"

namespace toolkit::render {

// Pixels of a frame: 32-bit premultiplied ARGB words in native byte order, `stride` bytes a row.
struct PixelView {
    const std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Pixels to draw into, laid out as in PixelView; owned by the caller (a window's image).
struct PixelTarget {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Called on the GUI thread. Draws the scene over `background` at `scale` device pixels
    // per logical pixel, into a target of `width` × `height` device pixels.
    virtual void render(const Scene& scene, int width, int height, float scale, core::Color background) = 0;
    // Called on the GUI thread. Repaints only `damage` of `target`, which holds the previous
    // frame everywhere else; `list` is the scene's own display list, by which commands wholly
    // outside the damage are skipped.
    virtual void render(const Scene& scene, const DisplayList& list, const std::vector<PixelRect>& damage,
                        PixelTarget target, float scale, core::Color background) = 0;
    // The last whole frame's pixels, valid until the next render.
    [[nodiscard]] virtual PixelView pixels() const = 0;
};

}  // namespace toolkit::render
