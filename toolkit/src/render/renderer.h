// What widgets draw into: records quads, texts and geometry in order into layers, with
// clips and translations. Overlay layers go to a second list drawn after everything
// else. A back end turns the finished scene into pixels.
#pragma once

#include <functional>
#include <vector>

#include "toolkit/src/render/command.h"

namespace toolkit::render {

struct Scene {
    std::vector<Command> base;
    std::vector<Command> overlay;
};

class Renderer {
public:
    void fill_quad(const Quad& quad, const Background& background);
    void fill_text(const text::Text& text, core::Point position, core::Color color, const core::Rectangle& clip);
    void draw_geometry(const Geometry& geometry, core::Vector offset = {});

    // A clip layer: what is drawn until the matching end shows only inside `clip`.
    void start_layer(const core::Rectangle& clip);
    void end_layer();
    void with_layer(const core::Rectangle& clip, const std::function<void()>& draw);

    void start_translation(core::Vector offset);
    void end_translation();
    void with_translation(core::Vector offset, const std::function<void()>& draw);

    // Overlays: drawn after the whole base scene, free of the clips around them.
    void start_overlay();
    void end_overlay();
    void with_overlay(const std::function<void()>& draw);

    // The clip in force, in the coordinates widgets draw in.
    [[nodiscard]] core::Rectangle current_clip() const;

    void reset(core::Size viewport);
    [[nodiscard]] const Scene& scene() const { return scene_; }

private:
    std::vector<Command>& target() { return overlay_depth_ > 0 ? scene_.overlay : scene_.base; }

    Scene scene_;
    int overlay_depth_ = 0;
    core::Vector translation_;
    std::vector<core::Vector> translations_;
    std::vector<core::Rectangle> clips_;  // absolute
    core::Size viewport_;
};

}  // namespace toolkit::render
