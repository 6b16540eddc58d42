// Turns a running program's frames into repaints of what changed: records the view when it
// needs drawing, compares it with the last frame, and paints only the difference into a
// target that still holds the last frame's pixels (a window's image).
#pragma once

#include <optional>
#include <vector>

#include "toolkit/src/app/runtime.h"
#include "toolkit/src/render/cairo_backend.h"
#include "toolkit/src/render/display_list.h"

namespace toolkit::app {

class Compositor {
public:
    // Called on the GUI thread after the runtime has handled its events.
    template <class Message>
    void update(Runtime<Message>& runtime) {
        if (!runtime.needs_redraw()) return;
        runtime.draw(renderer_);
        record(runtime.size(), runtime.theme_background(), runtime.take_damage());
    }

    // The next paint repaints everything (the target lost its pixels or changed size).
    void invalidate();
    [[nodiscard]] bool has_damage() const { return !damage_.empty(); }
    // Logical pixels.
    [[nodiscard]] const render::Region& damage() const { return damage_; }
    // Paints the damage into `target` at `scale` and returns the device pixels it changed.
    std::vector<render::PixelRect> paint(render::PixelTarget target, float scale);

    [[nodiscard]] render::CairoBackend& backend() { return backend_; }
    [[nodiscard]] const render::Renderer& renderer() const { return renderer_; }

private:
    void record(core::Size size, core::Color background, const render::Region& requested);

    render::Renderer renderer_;
    render::CairoBackend backend_;
    std::optional<render::DisplayList> last_;
    render::Region damage_;
    core::Color background_;
    core::Size size_;
};

}  // namespace toolkit::app
