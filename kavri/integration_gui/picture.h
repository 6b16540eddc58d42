// A picture that kavri-host took of its window, read back as 8-bit RGB, so that a test can ask
// what a region of the editor shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/src/render/region.h"

namespace kavri::integration {

using Rect = toolkit::render::PixelRect;

class Picture {
public:
    // An empty picture when the file cannot be read.
    [[nodiscard]] static Picture read(const std::string& path);

    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    // 0xRRGGBB; (x, y) must lie inside the picture.
    [[nodiscard]] std::uint32_t at(int x, int y) const;
    // The pixels of `area` (clipped to the picture) within `tolerance` of `colour` in every channel.
    [[nodiscard]] std::size_t count_near(std::uint32_t colour, int tolerance, Rect area) const;
    [[nodiscard]] std::size_t count_near(std::uint32_t colour, int tolerance = 0) const {
        return count_near(colour, tolerance, {0, 0, width_, height_});
    }
    // The leftmost column of `area` that holds a pixel near `colour`, or -1.
    [[nodiscard]] int leftmost_near(std::uint32_t colour, int tolerance, Rect area) const;
    // The share of the pixels of `area` that differ from `other`'s by more than `tolerance` in a
    // channel; 1 when either picture does not hold the area.
    [[nodiscard]] double share_differing(const Picture& other, Rect area, int tolerance = 8) const;

private:
    [[nodiscard]] const std::uint8_t* pixel(int x, int y) const;
    [[nodiscard]] bool holds(Rect area) const;
    [[nodiscard]] Rect clipped(Rect area) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgb_;
};

}  // namespace kavri::integration
