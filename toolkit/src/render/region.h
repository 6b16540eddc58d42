// A set of rectangles to repaint, kept short: rectangles that touch or nearly overlap are
// merged, and past a handful the set collapses into fewer, larger ones. Always covers at
// least what was added.
#pragma once

#include <vector>

#include "toolkit/src/core/geometry.h"

namespace toolkit::render {

// Whole device pixels: what a frame repaints and presents.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    [[nodiscard]] bool empty() const { return width <= 0 || height <= 0; }
    [[nodiscard]] long long area() const { return empty() ? 0 : static_cast<long long>(width) * height; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Region {
public:
    static constexpr std::size_t max_rectangles = 12;

    Region() = default;
    static Region of(const core::Rectangle& r) {
        Region region;
        region.add(r);
        return region;
    }

    // Rectangles that are empty or not finite add nothing.
    void add(const core::Rectangle& r);
    void add(const Region& other);
    void clear() { rectangles_.clear(); }

    [[nodiscard]] bool empty() const { return rectangles_.empty(); }
    [[nodiscard]] const std::vector<core::Rectangle>& rectangles() const { return rectangles_; }
    [[nodiscard]] bool intersects(const core::Rectangle& r) const;
    [[nodiscard]] core::Rectangle bounds() const;
    [[nodiscard]] float area() const;

    // The device pixels that hold any part of the region at `scale`, inside `width` × `height`.
    [[nodiscard]] std::vector<PixelRect> pixels(float scale, int width, int height) const;

private:
    std::vector<core::Rectangle> rectangles_;
};

}  // namespace toolkit::render
