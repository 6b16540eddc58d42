// PNG files read and written in-process through Cairo, and the pixel count by which the golden
// pictures are compared, so that a comparison needs no tool that a machine may lack.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace toolkit::testing {

// Cairo's ARGB32: one word per pixel, alpha in the top byte, colours premultiplied by it.
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // rows from the top

    [[nodiscard]] std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The picture in the PNG file at `path`, whatever its colour type; nullopt when it cannot be read.
inline std::optional<PngImage> read_png(const std::string& path) {
    cairo_surface_t* file = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(file) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(file);
        return std::nullopt;
    }
    PngImage image;
    image.width = cairo_image_surface_get_width(file);
    image.height = cairo_image_surface_get_height(file);
    // Drawn into ARGB32, so that a grey or an opaque file reads as any other.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
    cairo_t* cr = cairo_create(argb);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, file, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    const int stride = cairo_image_surface_get_stride(argb);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::copy(row, row + image.width, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(file);
    return image;
}

// Writes `image` as a PNG file; an error text on failure.
inline std::string write_png(const PngImage& image, const std::string& path) {
    std::vector<std::uint32_t> copy = image.pixels;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(copy.data()), CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? std::string{} : std::string(cairo_status_to_string(status));
}

namespace detail {

// Whether pixels `x` and `y` differ in a channel by `step` (of 255) or more.
inline bool differs(std::uint32_t x, std::uint32_t y, double step) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((x >> shift) & 0xFF);
        const int b = static_cast<int>((y >> shift) & 0xFF);
        if (std::abs(a - b) >= step) return true;
    }
    return false;
}

inline double step_of(double tolerance) { return std::max(tolerance * 255.0, 0.5); }

}  // namespace detail

// The pixels of `a` and `b` that differ in any channel (each colour weighted by its alpha, and
// the alpha) by at least `tolerance` of full scale, and by one step at least: what ImageMagick's
// `compare -metric AE -fuzz` counts. Pictures of different sizes cannot be compared: nullopt.
inline std::optional<std::size_t> differing_pixels(const PngImage& a, const PngImage& b, double tolerance) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return std::nullopt;
    const double step = detail::step_of(tolerance);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += detail::differs(a.pixels[i], b.pixels[i], step);
    return differing;
}

// `a` faded to white, with the pixels that differ from `b` (as differing_pixels counts them) in
// red; the pictures are of one size.
inline PngImage marked_differences(const PngImage& a, const PngImage& b, double tolerance) {
    const double step = detail::step_of(tolerance);
    PngImage marked = a;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        std::uint32_t& p = marked.pixels[i];
        if (detail::differs(a.pixels[i], b.pixels[i], step)) {
            p = 0xFFFF0000U;
            continue;
        }
        const std::uint32_t alpha = p >> 24;
        std::uint32_t faded = 0xFF000000U;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t over_white = ((p >> shift) & 0xFF) + 255 - alpha;  // premultiplied, over white
            faded |= (over_white + 3 * 255) / 4 << shift;
        }
        p = faded;
    }
    return marked;
}

}  // namespace toolkit::testing
