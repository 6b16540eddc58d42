#include "toolkit/src/app/size_rules.h"

#include <algorithm>
#include <cmath>

namespace toolkit::app {

PhysicalSize SizeRules::adjust(PhysicalSize proposed, float scale, PhysicalSize current) const {
    if (!resizable) return current;
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    auto limit = [&](float logical) {
        const double v = std::round(static_cast<double>(logical) * scale);
        return std::isfinite(v) ? std::clamp(v, 1.0, 16384.0) : 1.0;
    };
    const double min_w = limit(min.width), min_h = limit(min.height);
    const double max_w = std::max(limit(max.width), min_w), max_h = std::max(limit(max.height), min_h);
    double w = std::clamp(static_cast<double>(proposed.width), min_w, max_w);
    double h = std::clamp(static_cast<double>(proposed.height), min_h, max_h);
    if (aspect && std::isfinite(*aspect) && *aspect > 0) {
        const double k = *aspect;
        // Keep inside the proposal: the side that is too long for the other gives way.
        if (w > h * k)
            w = h * k;
        else
            h = w / k;
        // Giving way may cross a limit; then the other side follows.
        if (w < min_w) {
            w = min_w;
            h = w / k;
        }
        if (h < min_h) {
            h = min_h;
            w = h * k;
        }
        w = std::clamp(w, min_w, max_w);
        h = std::clamp(h, min_h, max_h);
    }
    return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

}  // namespace toolkit::app
