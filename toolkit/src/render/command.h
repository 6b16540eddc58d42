// The drawing commands a frame is recorded as, in order, and a finished piece of
// geometry: commands that can be drawn many times and, when cached, kept as pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "toolkit/src/core/color.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/render/path.h"
#include "toolkit/src/render/stroke.h"
#include "toolkit/src/render/style.h"
#include "toolkit/src/text/text.h"

namespace toolkit::render {

struct QuadCommand {
    Quad quad;
    Background background;
};
// The text's anchor is at `position` by its alignment; nothing shows outside `clip`.
struct TextCommand {
    text::Text text;
    core::Point position;
    core::Color color;
    core::Rectangle clip;
};
struct FillCommand {
    Path path;
    Fill fill;
};
struct StrokeCommand {
    Path path;
    Stroke stroke;
};
struct PushClip {
    core::Rectangle bounds;
};
struct PopClip {};
struct PushTranslation {
    core::Vector offset;
};
struct PopTranslation {};

struct GeometryData;
// Draws a piece of geometry with its origin at the current origin plus `offset`.
struct GeometryCommand {
    std::shared_ptr<const GeometryData> geometry;
    core::Vector offset;
};

using Command = std::variant<QuadCommand, TextCommand, FillCommand, StrokeCommand, PushClip, PopClip, PushTranslation,
                             PopTranslation, GeometryCommand>;

// Whether the command puts pixels down (rather than changing the clip or the origin).
[[nodiscard]] inline bool draws(const Command& c) {
    return !std::holds_alternative<PushClip>(c) && !std::holds_alternative<PopClip>(c) &&
           !std::holds_alternative<PushTranslation>(c) && !std::holds_alternative<PopTranslation>(c);
}

struct GeometryData {
    core::Size size;  // the frame it was drawn in; a cached copy keeps only this area
    std::vector<Command> commands;
    bool cached = false;  // drawn from a cache: back ends may keep its pixels
    // Worked out once when the geometry is finished, so that comparing frames is cheap: what
    // its commands can touch (in its own coordinates) and a digest of what they draw.
    core::Rectangle bounds;
    std::uint64_t fingerprint = 0;
};

// Immutable, cheap to copy.
class Geometry {
public:
    Geometry() = default;
    explicit Geometry(std::shared_ptr<const GeometryData> data) : data_(std::move(data)) {}
    [[nodiscard]] const std::shared_ptr<const GeometryData>& data() const { return data_; }

private:
    std::shared_ptr<const GeometryData> data_;
};

}  // namespace toolkit::render
