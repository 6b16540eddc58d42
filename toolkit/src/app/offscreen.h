// Renders a whole element tree (or a running program) without a window, to RGBA pixels
// and PNG files: for tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/src/app/runtime.h"
#include "toolkit/src/render/cairo_backend.h"

namespace toolkit::app {

// Straight (not premultiplied) RGBA, 4 bytes a pixel, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

class Offscreen {
public:
    // In the program's own theme, as its window shows it.
    template <class Message>
    const Image& render(Runtime<Message>& runtime, float scale = 1.0f) {
        runtime.draw(renderer_);
        return finish(runtime.size(), scale, runtime.theme_background());
    }

    template <class Message>
    const Image& render(widget::Element<Message> root, core::Size size, float scale = 1.0f,
                        core::Cursor cursor = core::Cursor::unavailable()) {
        UserInterface<Message> ui(std::move(root), size, widget::Tree{});
        renderer_.reset(size);
        theme::Theme theme;
        ui.draw(renderer_, theme, theme::InheritedStyle{theme.palette.text}, cursor);
        return finish(size, scale, theme.palette.background);
    }

    [[nodiscard]] render::CairoBackend& backend() { return backend_; }
    [[nodiscard]] render::Renderer& renderer() { return renderer_; }
    // Draws whatever the renderer holds (for callers that record by hand).
    const Image& present(core::Size size, float scale, core::Color background) {
        return finish(size, scale, background);
    }
    // An empty text on success.
    [[nodiscard]] std::string write_png(const std::string& path) const { return backend_.write_png(path); }

private:
    const Image& finish(core::Size size, float scale, core::Color background);

    render::Renderer renderer_;
    render::CairoBackend backend_;
    Image image_;
};

}  // namespace toolkit::app
