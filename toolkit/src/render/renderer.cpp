/*
 * Records draw calls as commands and keeps its own account of the open clips and translations.
 * Commands hold the coordinates they were given, while clips_ holds absolute rectangles, which
 * lets current_clip answer in the middle of recording. Starts and ends have to nest, and the with_
 * methods pair them around a callback.
 */
#include "toolkit/src/render/renderer.h"

namespace toolkit::render {

void Renderer::reset(core::Size viewport) {
    scene_.base.clear();
    scene_.overlay.clear();
    overlay_depth_ = 0;
    translation_ = {};
    translations_.clear();
    clips_.clear();
    viewport_ = viewport;
}

void Renderer::fill_quad(const Quad& quad, const Background& background) {
    if (quad.bounds.width <= 0 || quad.bounds.height <= 0) return;
    target().emplace_back(QuadCommand{quad, background});
}

void Renderer::fill_text(const text::Text& text, core::Point position, core::Color color, const core::Rectangle& clip) {
    // Text that would not show is dropped here and gets no command.
    if (text.content.empty() || color.a <= 0) return;
    target().emplace_back(TextCommand{text, position, color, clip});
}

void Renderer::draw_geometry(const Geometry& geometry, core::Vector offset) {
    if (geometry.data()) target().emplace_back(GeometryCommand{geometry.data(), offset});
}

void Renderer::start_layer(const core::Rectangle& clip) {
    core::Rectangle absolute = clip.translate(translation_);
    // Intersected with the clip around it, so the last entry alone is the clip in force. The
    // command below keeps the local rectangle, since whoever replays it applies the translation.
    clips_.push_back(clips_.empty() ? absolute : clips_.back().intersection(absolute));
    target().emplace_back(PushClip{clip});
}

void Renderer::end_layer() {
    if (clips_.empty()) return;
    clips_.pop_back();
    target().emplace_back(PopClip{});
}

void Renderer::with_layer(const core::Rectangle& clip, const std::function<void()>& draw) {
    start_layer(clip);
    draw();
    end_layer();
}

void Renderer::start_translation(core::Vector offset) {
    translations_.push_back(offset);
    translation_ = translation_ + offset;
    target().emplace_back(PushTranslation{offset});
}

void Renderer::end_translation() {
    // An end without a start records no pop, which keeps pushes and pops in the scene balanced.
    if (translations_.empty()) return;
    translation_ = translation_ - translations_.back();
    translations_.pop_back();
    target().emplace_back(PopTranslation{});
}

void Renderer::with_translation(core::Vector offset, const std::function<void()>& draw) {
    start_translation(offset);
    draw();
    end_translation();
}

void Renderer::start_overlay() {
    // The overlay list has no clips or translations of its own: carry the current origin.
    core::Vector origin = overlay_depth_ == 0 ? translation_ : core::Vector{};
    // The push comes after the increment, and the pop in end_overlay before the decrement, so both
    // are recorded at the same depth. A nested overlay pushes a zero offset, as the outer one
    // already carried the origin.
    ++overlay_depth_;
    target().emplace_back(PushTranslation{origin});
}

void Renderer::end_overlay() {
    if (overlay_depth_ == 0) return;
    target().emplace_back(PopTranslation{});
    --overlay_depth_;
}

void Renderer::with_overlay(const std::function<void()>& draw) {
    start_overlay();
    draw();
    end_overlay();
}

core::Rectangle Renderer::current_clip() const {
    core::Rectangle c = clips_.empty() ? core::Rectangle::with_size(viewport_) : clips_.back();
    // Back to local coordinates: with an 800 by 600 viewport, no clip and a translation of (10,
    // 20), the result starts at (-10, -20) and keeps its size.
    return c.translate(core::Vector{} - translation_);
}

}  // namespace toolkit::render
