// The two linear gradients of the editor's looks: left to right and top to bottom.
#pragma once

#include <initializer_list>
#include <numbers>

#include "toolkit/src/render/gradient.h"

namespace velmar::widgets {

using GradientStop = toolkit::render::ColorStop;

// Stops are added in the given order, each offset clamped to 0..1; past eight they are dropped.
[[nodiscard]] inline toolkit::render::AngleGradient linear_gradient(float angle,
                                                                    std::initializer_list<GradientStop> stops) {
    toolkit::render::AngleGradient g{angle, {}};
    for (const GradientStop& s : stops) g.add_stop(s.offset, s.color);
    return g;
}
[[nodiscard]] inline toolkit::render::AngleGradient linear_gradient_90(std::initializer_list<GradientStop> stops) {
    return linear_gradient(std::numbers::pi_v<float> / 2, stops);
}
[[nodiscard]] inline toolkit::render::AngleGradient linear_gradient_180(std::initializer_list<GradientStop> stops) {
    return linear_gradient(std::numbers::pi_v<float>, stops);
}

}  // namespace velmar::widgets
