// Where the pointer is, if the window knows: hover tests go through here so that an
// unavailable cursor (outside the window, or hidden by an overlay) hovers nothing.
#pragma once

#include <optional>

#include "toolkit/src/core/geometry.h"

namespace toolkit::core {

struct Cursor {
    std::optional<Point> position;

    static Cursor unavailable() { return {}; }
    static Cursor at(Point p) { return {p}; }

    [[nodiscard]] bool is_over(const Rectangle& bounds) const { return position && bounds.contains(*position); }
    // The position relative to the rectangle's origin, only while over it.
    [[nodiscard]] std::optional<Point> position_in(const Rectangle& bounds) const {
        if (!is_over(bounds)) return std::nullopt;
        return Point{position->x - bounds.x, position->y - bounds.y};
    }
};

}  // namespace toolkit::core
