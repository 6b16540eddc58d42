// A path for filling or stroking: move, line, arc, circle, rectangles (with per-corner
// radii), close. Arcs use the mathematical angle in radians, growing clockwise on screen.
#pragma once

#include <initializer_list>
#include <span>
#include <variant>
#include <vector>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/render/style.h"

namespace toolkit::render {

class Path {
public:
    struct MoveTo {
        core::Point p;
    };
    struct LineTo {
        core::Point p;
    };
    struct Arc {
        core::Point center;
        float radius;
        float start;
        float end;
    };
    struct Close {};
    using Segment = std::variant<MoveTo, LineTo, Arc, Close>;

    Path& move_to(core::Point p);
    Path& line_to(core::Point p);
    // From `start` to `end` clockwise on screen; joins the current point with a line.
    Path& arc(core::Point center, float radius, float start, float end);
    Path& close();
    Path& circle(core::Point center, float radius);
    Path& rectangle(const core::Rectangle& r);
    Path& rounded_rectangle(const core::Rectangle& r, const Radius& radius);

    static Path line(core::Point a, core::Point b) { return Path().move_to(a).line_to(b); }
    static Path polyline(std::span<const core::Point> points);
    static Path polyline(std::initializer_list<core::Point> points) { return polyline(std::span(points)); }

    [[nodiscard]] const std::vector<Segment>& segments() const { return segments_; }
    [[nodiscard]] bool empty() const { return segments_.empty(); }
    // A box holding every point of the path (arcs by their full circle).
    [[nodiscard]] core::Rectangle bounds() const;

private:
    std::vector<Segment> segments_;
};

}  // namespace toolkit::render
