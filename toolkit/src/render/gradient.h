// Linear gradients: by angle over a box (for quads) or between two points (for paths).
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "toolkit/src/core/color.h"
#include "toolkit/src/core/geometry.h"

namespace toolkit::render {

struct ColorStop {
    float offset = 0.0f;
    core::Color color;
    friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

// Up to eight stops; further ones are dropped.
class Stops {
public:
    static constexpr std::size_t capacity = 8;
    void add(float offset, core::Color c) {
        if (count_ == capacity) return;
        float o = std::isfinite(offset) ? std::fmin(std::fmax(offset, 0.0f), 1.0f) : 0.0f;
        stops_[count_++] = {o, c};
    }
    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] const ColorStop& operator[](std::size_t i) const { return stops_[i]; }
    friend bool operator==(const Stops&, const Stops&) = default;  // unused slots stay default

private:
    std::array<ColorStop, capacity> stops_{};
    std::size_t count_ = 0;
};

// Angle in radians: π/2 runs from the left edge to the right, π from the top to the bottom.
struct AngleGradient {
    float angle = std::numbers::pi_v<float>;
    Stops stops;

    AngleGradient& add_stop(float offset, core::Color c) {
        stops.add(offset, c);
        return *this;
    }
    // The line the gradient runs along over `box`, reaching its corners.
    void endpoints(const core::Rectangle& box, core::Point& start, core::Point& end) const {
        float dx = std::sin(angle), dy = -std::cos(angle);
        float half = std::fabs(box.width * 0.5f * dx) + std::fabs(box.height * 0.5f * dy);
        core::Point c = box.center();
        start = {c.x - dx * half, c.y - dy * half};
        end = {c.x + dx * half, c.y + dy * half};
    }
    friend bool operator==(const AngleGradient&, const AngleGradient&) = default;
};

// Between two explicit points, in the coordinates of the path it fills.
struct PointGradient {
    core::Point start;
    core::Point end;
    Stops stops;

    PointGradient& add_stop(float offset, core::Color c) {
        stops.add(offset, c);
        return *this;
    }
    friend bool operator==(const PointGradient&, const PointGradient&) = default;
};

}  // namespace toolkit::render
