/*
 * Decodes a PNG into a flat, row-major array of three bytes per pixel and answers questions about
 * rectangles of it, comparing pixels channel by channel. Colour counts clip their rectangle to the
 * picture, while the comparison of two pictures refuses one that reaches outside either. A file
 * that could not be read leaves a 0 by 0 picture, which holds no colour and differs wholly from
 * every other.
 */
#include "kavri/integration_gui/picture.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/tests/support/png_image.h"

namespace kavri::integration {
namespace {

bool near(const std::uint8_t* p, std::uint32_t colour, int tolerance) {
    for (int c = 0; c < 3; ++c) {
        const int want = static_cast<int>((colour >> (16 - 8 * c)) & 0xFF);
        if (std::abs(p[c] - want) > tolerance) return false;
    }
    return true;
}

}  // namespace

Picture Picture::read(const std::string& path) {
    Picture picture;
    const auto image = toolkit::testing::read_png(path);
    if (!image || image->width <= 0 || image->height <= 0) return picture;
    picture.width_ = image->width;
    picture.height_ = image->height;
    picture.rgb_.reserve(image->pixels.size() * 3);
    for (const std::uint32_t p : image->pixels) {
        // The host's pictures are opaque; a transparent pixel would read as its colour over black.
        for (int shift = 16; shift >= 0; shift -= 8) picture.rgb_.push_back(static_cast<std::uint8_t>(p >> shift));
    }
    return picture;
}

const std::uint8_t* Picture::pixel(int x, int y) const {
    // The index is computed in size_t and nothing checks it, so callers pass clipped or held
    // coordinates. In a picture 900 wide, (10, 2) starts at byte (2 * 900 + 10) * 3 = 5430.
    return &rgb_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3];
}

std::uint32_t Picture::at(int x, int y) const {
    const std::uint8_t* p = pixel(x, y);
    return static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
}

bool Picture::holds(Rect area) const {
    return area.x >= 0 && area.y >= 0 && area.x + area.width <= width_ && area.y + area.height <= height_;
}

Rect Picture::clipped(Rect area) const {
    // Both edges are clamped, not the size: in a picture 900 wide, x 880 with width 50 becomes 880
    // to 900, and x 950 becomes an empty area at 900.
    const int x0 = std::clamp(area.x, 0, width_), y0 = std::clamp(area.y, 0, height_);
    const int x1 = std::clamp(area.x + area.width, 0, width_), y1 = std::clamp(area.y + area.height, 0, height_);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::size_t Picture::count_near(std::uint32_t colour, int tolerance, Rect area) const {
    const Rect a = clipped(area);
    std::size_t n = 0;
    for (int y = a.y; y < a.y + a.height; ++y)
        for (int x = a.x; x < a.x + a.width; ++x) n += near(pixel(x, y), colour, tolerance);
    return n;
}

int Picture::leftmost_near(std::uint32_t colour, int tolerance, Rect area) const {
    const Rect a = clipped(area);
    // Each column is counted as an area one pixel wide; the result is in the picture's
    // coordinates, not relative to the area.
    for (int x = a.x; x < a.x + a.width; ++x)
        if (count_near(colour, tolerance, {x, a.y, 1, a.height}) > 0) return x;
    return -1;
}

double Picture::share_differing(const Picture& other, Rect area, int tolerance) const {
    // This also keeps the reads below in range and the division away from zero.
    if (!holds(area) || !other.holds(area) || area.empty()) return 1.0;
    std::size_t differing = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) differing += !near(pixel(x, y), other.at(x, y), tolerance);
    return static_cast<double>(differing) / static_cast<double>(area.area());
}

}  // namespace kavri::integration
