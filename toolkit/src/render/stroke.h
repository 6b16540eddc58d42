// How a path is painted: a fill (colour or two-point gradient, non-zero or even-odd)
// or a stroke (width, caps, joins, dashes with an offset).
#pragma once

#include <variant>
#include <vector>

#include "toolkit/src/core/color.h"
#include "toolkit/src/render/gradient.h"

namespace toolkit::render {

using Paint = std::variant<core::Color, PointGradient>;

enum class FillRule { NonZero, EvenOdd };

struct Fill {
    Paint paint = core::Color::black();
    FillRule rule = FillRule::NonZero;

    Fill() = default;
    Fill(Paint p, FillRule r = FillRule::NonZero) : paint(std::move(p)), rule(r) {}  // NOLINT: a paint is a fill
};

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct LineDash {
    std::vector<float> segments;  // on, off, on, ... lengths; empty is solid
    float offset = 0.0f;
};

struct Stroke {
    Paint paint = core::Color::black();
    float width = 1.0f;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    LineDash dash;

    Stroke() = default;
    Stroke(Paint p, float w, LineCap c = LineCap::Butt, LineJoin j = LineJoin::Miter, LineDash d = {})
        : paint(std::move(p)), width(w), cap(c), join(j), dash(std::move(d)) {}
};

}  // namespace toolkit::render
