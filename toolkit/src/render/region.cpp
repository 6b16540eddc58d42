#include "toolkit/src/render/region.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolkit::render {
namespace {

bool usable(const core::Rectangle& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height) &&
           r.width > 0 && r.height > 0;
}

float area_of(const core::Rectangle& r) { return r.width * r.height; }

// Two rectangles are worth one when their union wastes little: it costs no more than a
// quarter over what they cover apart (or they touch edge to edge).
bool worth_merging(const core::Rectangle& a, const core::Rectangle& b) {
    const core::Rectangle u = a.union_with(b);
    const core::Rectangle common = a.intersection(b);
    const float covered = area_of(a) + area_of(b) - area_of(common);
    return area_of(u) <= covered * 1.25f || (a.expand(1.0f).intersects(b) && area_of(u) <= covered * 2.0f);
}

}  // namespace

void Region::add(const core::Rectangle& added) {
    if (!usable(added)) return;
    core::Rectangle r = added;
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rectangles_.size(); ++i) {
            if (worth_merging(rectangles_[i], r)) {
                r = r.union_with(rectangles_[i]);
                rectangles_.erase(rectangles_.begin() + static_cast<std::ptrdiff_t>(i));
                merged = true;
                break;
            }
        }
    }
    rectangles_.push_back(r);
    // Too many pieces cost more in clipping and copies than the pixels they spare: join the
    // pair whose union wastes least until the list is short again.
    while (rectangles_.size() > max_rectangles) {
        std::size_t best_i = 0, best_j = 1;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < rectangles_.size(); ++i)
            for (std::size_t j = i + 1; j < rectangles_.size(); ++j) {
                const float waste = area_of(rectangles_[i].union_with(rectangles_[j])) - area_of(rectangles_[i]) -
                                    area_of(rectangles_[j]);
                if (waste < best) {
                    best = waste;
                    best_i = i;
                    best_j = j;
                }
            }
        rectangles_[best_i] = rectangles_[best_i].union_with(rectangles_[best_j]);
        rectangles_.erase(rectangles_.begin() + static_cast<std::ptrdiff_t>(best_j));
    }
}

void Region::add(const Region& other) {
    for (const auto& r : other.rectangles_) add(r);
}

bool Region::intersects(const core::Rectangle& r) const {
    return std::any_of(rectangles_.begin(), rectangles_.end(), [&](const auto& each) { return each.intersects(r); });
}

core::Rectangle Region::bounds() const {
    if (rectangles_.empty()) return {};
    core::Rectangle b = rectangles_.front();
    for (const auto& r : rectangles_) b = b.union_with(r);
    return b;
}

float Region::area() const {
    float total = 0;
    for (const auto& r : rectangles_) total += area_of(r);
    return total;
}

std::vector<PixelRect> Region::pixels(float scale, int width, int height) const {
    std::vector<PixelRect> out;
    // Outwards to whole pixels: a pixel partly inside is repainted whole.
    auto device = [&](float logical, bool up, int limit) {
        const double v = static_cast<double>(logical) * scale;
        return static_cast<int>(std::clamp(up ? std::ceil(v) : std::floor(v), 0.0, static_cast<double>(limit)));
    };
    for (const auto& r : rectangles_) {
        const int x0 = device(r.x, false, width), y0 = device(r.y, false, height);
        PixelRect p{x0, y0, device(r.right(), true, width) - x0, device(r.bottom(), true, height) - y0};
        if (!p.empty()) out.push_back(p);
    }
    return out;
}

}  // namespace toolkit::render
