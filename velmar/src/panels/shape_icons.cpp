/*
 * Computes the curves drawn as icons on the shape selectors and wraps the LFO ones as segments.
 * The curves are pure functions of shape and phase.
 */
#include "velmar/src/panels/shape_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmar::panels {

namespace {
constexpr int shape_count = 6;
// Fixed, so that the icon never flickers.
constexpr std::array<float, 4> hold_steps{0.6f, -0.4f, 0.9f, -0.8f};
}  // namespace

float lfo_icon_curve(int shape, float t) {
    constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
    switch (shape) {
    case 1: {
        // The quarter shift starts the triangle at 0 and rising, like the sine: t = 0, 0.25, 0.5
        // and 0.75 give 0, 1, 0 and -1.
        const float u = t + 0.25f;
        return 1.0f - 4.0f * std::abs(u - std::floor(u) - 0.5f);
    }
    case 2: return 2.0f * t - 1.0f;
    case 3: return 1.0f - 2.0f * t;
    case 4: return t < 0.5f ? 1.0f : -1.0f;
    case 5: {
        // NaN and negative phases land on the first step.
        const float q = std::isfinite(t) ? std::clamp(std::trunc(4.0f * t), 0.0f, 3.0f) : 0.0f;
        // The clamp keeps the index within the four steps: t = 1 would give 4 and lands on step 3.
        return hold_steps[static_cast<std::size_t>(q)];
    }
    default: return std::sin(two_pi * t);
    }
}

float sweep_shape_icon(int shape, float x) {
    if (shape != 1) return std::sin(2.0f * std::numbers::pi_v<float> * x);
    // Taking the floor wraps negative x too: -0.25 becomes 0.75, which gives -1.
    const float f = x - std::floor(x);
    if (f < 0.25f) return 4.0f * f;
    if (f < 0.75f) return 2.0f - 4.0f * f;
    return 4.0f * f - 4.0f;
}

std::vector<widgets::SegmentOption> lfo_shape_options(std::size_t first, std::size_t end) {
    std::vector<widgets::SegmentOption> out;
    for (std::size_t i = first; i < end; ++i) {
        const int shape = i < shape_count ? static_cast<int>(i) : 0;
        // The shape is captured by value because the icon is called after this loop has ended.
        out.emplace_back(widgets::SegmentIcon([shape](float t) { return lfo_icon_curve(shape, t); }));
    }
    return out;
}

}  // namespace velmar::panels
