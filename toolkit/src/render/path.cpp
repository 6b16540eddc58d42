/*
 * Builds paths as a plain list of segments and measures them. The shape helpers are put together
 * from the same moves, lines, arcs and closes that callers use, and they append, so one path can
 * hold several shapes. Nothing is flattened into points here: arcs stay arcs, and bounds works
 * from the segments directly.
 */
#include "toolkit/src/render/path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace toolkit::render {

Path& Path::move_to(core::Point p) {
    segments_.push_back(MoveTo{p});
    return *this;
}

Path& Path::line_to(core::Point p) {
    segments_.push_back(LineTo{p});
    return *this;
}

Path& Path::arc(core::Point center, float radius, float start, float end) {
    segments_.push_back(Arc{center, std::max(radius, 0.0f), start, end});
    return *this;
}

Path& Path::close() {
    segments_.push_back(Close{});
    return *this;
}

Path& Path::circle(core::Point center, float radius) {
    // Starts at angle 0, where the arc begins, so the line that joins them has no length.
    move_to({center.x + radius, center.y});
    arc(center, radius, 0.0f, 2.0f * std::numbers::pi_v<float>);
    return close();
}

Path& Path::rectangle(const core::Rectangle& r) {
    move_to({r.x, r.y}).line_to({r.right(), r.y}).line_to({r.right(), r.bottom()}).line_to({r.x, r.bottom()});
    return close();
}

Path& Path::rounded_rectangle(const core::Rectangle& r, const Radius& radius) {
    // Radii larger than half the shorter side would make the corners cross.
    const float limit = std::max(std::min(r.width, r.height) * 0.5f, 0.0f);
    // In a 100 by 20 rectangle the limit is 10, so a radius of 30 becomes 10. The limit is kept at
    // zero or more because std::clamp needs its range in order.
    auto clamp = [&](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, limit) : 0.0f; };
    const float tl = clamp(radius.corners[0]), tr = clamp(radius.corners[1]);
    const float br = clamp(radius.corners[2]), bl = clamp(radius.corners[3]);
    constexpr float pi = std::numbers::pi_v<float>;
    move_to({r.x + tl, r.y});
    line_to({r.right() - tr, r.y});
    // Angles grow clockwise with y downwards, so -pi/2 is the top of the circle and 0 its right
    // side. A zero radius skips the arc and leaves a sharp corner.
    if (tr > 0) arc({r.right() - tr, r.y + tr}, tr, -pi / 2, 0);
    line_to({r.right(), r.bottom() - br});
    if (br > 0) arc({r.right() - br, r.bottom() - br}, br, 0, pi / 2);
    line_to({r.x + bl, r.bottom()});
    if (bl > 0) arc({r.x + bl, r.bottom() - bl}, bl, pi / 2, pi);
    line_to({r.x, r.y + tl});
    if (tl > 0) arc({r.x + tl, r.y + tl}, tl, pi, 3 * pi / 2);
    return close();
}

Path Path::polyline(std::span<const core::Point> points) {
    Path p;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            p.move_to(points[i]);
        else
            p.line_to(points[i]);
    }
    return p;
}

core::Rectangle Path::bounds() const {
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Starts inside out, so the first point added sets all four sides.
    float l = inf, t = inf, r = -inf, b = -inf;
    auto add = [&](float x, float y) {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    };
    for (const auto& s : segments_) {
        if (auto* m = std::get_if<MoveTo>(&s)) add(m->p.x, m->p.y);
        if (auto* ln = std::get_if<LineTo>(&s)) add(ln->p.x, ln->p.y);
        if (auto* a = std::get_if<Arc>(&s)) {
            // Two opposite corners of the circle's box are enough. The arc's angles are ignored,
            // so a short arc gives a box larger than it needs.
            add(a->center.x - a->radius, a->center.y - a->radius);
            add(a->center.x + a->radius, a->center.y + a->radius);
        }
    }
    // Still inside out when no segment added a point, as in a path with nothing but Close.
    if (l > r) return {};
    return {l, t, r - l, b - t};
}

}  // namespace toolkit::render
