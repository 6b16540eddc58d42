// A canvas to draw geometry on: paths filled and stroked, texts, quads, clips and
// translations, turned into a Geometry when done.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/src/render/command.h"

namespace toolkit::render {

// A text placed on the canvas; same alignment rules as everywhere.
struct CanvasText {
    std::string content;
    core::Point position;
    core::Color color = core::Color::white();
    float size = 16.0f;
    float line_height = 1.3f;
    text::Font font;
    core::Horizontal align_x = core::Horizontal::Left;
    core::Vertical align_y = core::Vertical::Top;
};

class Frame {
public:
    explicit Frame(core::Size size) : size_(size) {}

    [[nodiscard]] core::Size size() const { return size_; }
    [[nodiscard]] core::Point center() const { return {size_.width / 2, size_.height / 2}; }

    void fill(const Path& path, Fill fill);
    void fill(const Path& path, core::Color color) { this->fill(path, Fill{color}); }
    void fill_rectangle(const core::Rectangle& r, core::Color color);
    void stroke(const Path& path, Stroke stroke);
    void fill_quad(const Quad& quad, Background background);
    // Unclipped (the clip lies far beyond the frame's bounds), or clipped to `clip`.
    void fill_text(CanvasText text);
    void fill_text(CanvasText text, const core::Rectangle& clip);
    void draw(const Geometry& geometry, core::Vector offset = {});

    void translate(core::Vector offset, const std::function<void(Frame&)>& draw);

    [[nodiscard]] Geometry into_geometry(bool cached = false);

private:
    core::Size size_;
    std::vector<Command> commands_;
};

}  // namespace toolkit::render
