// What a quad looks like: background, border with per-corner radii, shadow.
#pragma once

#include <array>
#include <variant>

#include "toolkit/src/core/color.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/render/gradient.h"

namespace toolkit::render {

using Background = std::variant<core::Color, AngleGradient>;

// Corner radii: top-left, top-right, bottom-right, bottom-left.
struct Radius {
    std::array<float, 4> corners{0, 0, 0, 0};
    constexpr Radius() = default;
    constexpr Radius(float all) : corners{all, all, all, all} {}  // NOLINT: a number is a radius
    constexpr Radius(float tl, float tr, float br, float bl) : corners{tl, tr, br, bl} {}
    friend bool operator==(const Radius&, const Radius&) = default;
};

struct Border {
    core::Color color = core::Color::transparent();
    float width = 0.0f;
    Radius radius;
    friend bool operator==(const Border&, const Border&) = default;
};

struct Shadow {
    core::Color color = core::Color::transparent();
    core::Vector offset;
    float blur_radius = 0.0f;
    friend bool operator==(const Shadow&, const Shadow&) = default;
};

struct Quad {
    core::Rectangle bounds;
    Border border;
    Shadow shadow;
    bool snap = true;  // round the bounds to whole device pixels

    Quad() = default;
    Quad(core::Rectangle b, Border br = {}, Shadow sh = {}, bool sn = true)  // NOLINT: a rectangle is a quad
        : bounds(b), border(br), shadow(sh), snap(sn) {}
};

}  // namespace toolkit::render
