/*
 * Collects drawing calls as commands in call order and hands them over as a Geometry with its
 * bounds and fingerprint worked out once. Those two later let a display list place and compare the
 * geometry without looking at its commands.
 */
#include "toolkit/src/render/frame.h"

#include "toolkit/src/render/display_list.h"

namespace toolkit::render {

void Frame::fill(const Path& path, Fill fill) {
    // An empty path records nothing, so it does not enter the fingerprint either.
    if (!path.empty()) commands_.emplace_back(FillCommand{path, std::move(fill)});
}

void Frame::fill_rectangle(const core::Rectangle& r, core::Color color) { fill(Path().rectangle(r), color); }

void Frame::stroke(const Path& path, Stroke stroke) {
    if (!path.empty()) commands_.emplace_back(StrokeCommand{path, std::move(stroke)});
}

void Frame::fill_quad(const Quad& quad, Background background) {
    commands_.emplace_back(QuadCommand{quad, std::move(background)});
}

void Frame::fill_text(CanvasText t) { fill_text(std::move(t), core::Rectangle::with_size(size_).expand(1e6f)); }

void Frame::fill_text(CanvasText t, const core::Rectangle& clip) {
    text::Text text{std::move(t.content), t.size, t.line_height, std::move(t.font), t.align_x, t.align_y};
    commands_.emplace_back(TextCommand{std::move(text), t.position, t.color, clip});
}

void Frame::draw(const Geometry& geometry, core::Vector offset) {
    if (geometry.data()) commands_.emplace_back(GeometryCommand{geometry.data(), offset});
}

void Frame::translate(core::Vector offset, const std::function<void(Frame&)>& draw) {
    commands_.emplace_back(PushTranslation{offset});
    // The callback draws on this same frame, so its commands land between the push and the pop.
    draw(*this);
    commands_.emplace_back(PopTranslation{});
}

Geometry Frame::into_geometry(bool cached) {
    auto data = std::make_shared<GeometryData>();
    data->size = size_;
    data->commands = std::move(commands_);
    data->cached = cached;
    // Has to follow the move above, because it reads the commands from their new place.
    const CommandSummary summary = summarize(data->commands);
    data->bounds = summary.bounds;
    data->fingerprint = summary.fingerprint;
    // A moved-from vector has unspecified content; clearing it lets the frame record again from
    // empty.
    commands_.clear();
    return Geometry(std::move(data));
}

}  // namespace toolkit::render
