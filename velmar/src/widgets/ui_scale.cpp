#include "velmar/src/widgets/ui_scale.h"

#include <algorithm>
#include <cmath>

namespace velmar::widgets {

float compute_ui_scale(float width, float height, float base_width, float base_height) {
    if (!(base_width > 0.0f) || !(base_height > 0.0f)) return 1.0f;
    const float w = width / base_width;
    const float h = height / base_height;
    // The smaller ratio; a ratio that is not a number leaves the other to decide.
    const float s = std::isnan(h) ? w : std::isnan(w) ? h : std::min(w, h);
    if (!std::isfinite(s)) return 1.0f;
    return std::clamp(s, 1.0f, ui_scale_max);
}

float& ui_scale_ref() {
    thread_local float scale = 1.0f;
    return scale;
}

float scaled(float k) { return std::round(ui_scale_ref() * k); }

}  // namespace velmar::widgets
