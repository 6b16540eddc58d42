/*
 * Narrows size limits by fixed lengths and padding, and turns lengths plus measured content into a
 * final size. Each method treats the two axes independently and returns a new value.
 */
#include "toolkit/src/layout/limits.h"

#include <algorithm>
#include <cmath>

namespace toolkit::layout {
namespace {

// Where the bounds cross, the lower one wins: 5 between 10 and 8 gives 10.
float clamp_to(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

float resolve_axis(Length l, float min, float max, float content) {
    switch (l.kind) {
    case Length::Kind::Fill:
    case Length::Kind::FillPortion: return std::isinf(max) ? clamp_to(content, min, max) : max;
    case Length::Kind::Shrink: return clamp_to(content, min, max);
    case Length::Kind::Fixed: return clamp_to(l.value, min, max);
    }
    return content;
}

}  // namespace

Limits Limits::width(Length w) const {
    Limits l = *this;
    // Fill and Shrink leave the bounds alone; a fixed 200 under a maximum of 150 pins both to 150.
    if (w.kind == Length::Kind::Fixed) {
        float v = clamp_to(w.value, min_.width, max_.width);
        l.min_.width = v;
        l.max_.width = v;
    }
    return l;
}

Limits Limits::height(Length h) const {
    Limits l = *this;
    if (h.kind == Length::Kind::Fixed) {
        float v = clamp_to(h.value, min_.height, max_.height);
        l.min_.height = v;
        l.max_.height = v;
    }
    return l;
}

Limits Limits::shrink(const core::Padding& p) const {
    // A bound of 10 less 16 of padding becomes 0, never negative.
    auto sub = [](float v, float d) { return std::isinf(v) ? v : std::max(v - d, 0.0f); };
    return {{sub(min_.width, p.horizontal()), sub(min_.height, p.vertical())},
            {sub(max_.width, p.horizontal()), sub(max_.height, p.vertical())}};
}

core::Size Limits::resolve(Length w, Length h, core::Size content) const {
    return {resolve_axis(w, min_.width, max_.width, content.width),
            resolve_axis(h, min_.height, max_.height, content.height)};
}

}  // namespace toolkit::layout
