/*
 * Rasterizes what the renderer holds, then converts the backend's premultiplied pixels to straight
 * RGBA. The image is a reused member, so a returned reference shows the next frame once another is
 * rendered.
 */
#include "toolkit/src/app/offscreen.h"

#include <algorithm>
#include <cmath>

namespace toolkit::app {

const Image& Offscreen::finish(core::Size size, float scale, core::Color background) {
    // NaN or infinity gives 1, since clamp would pass NaN on to the int cast; 0.4 at scale 1
    // rounds to 0 and is raised to 1.
    auto device = [&](float logical) {
        float v = std::round(logical * scale);
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0f, 16384.0f)) : 1;
    };
    const int w = device(size.width), h = device(size.height);
    backend_.render(renderer_.scene(), w, h, scale, background);
    render::PixelView px = backend_.pixels();
    image_.width = px.width;
    image_.height = px.height;
    image_.rgba.resize(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height) * 4);
    for (int y = 0; y < px.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(px.data + static_cast<std::ptrdiff_t>(y) * px.stride);
        for (int x = 0; x < px.width; ++x) {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            auto channel = [&](int shift) {
                std::uint32_t c = (p >> shift) & 0xFF;
                // Undoes the premultiplication, rounding to nearest: c = 64 at a = 128 gives
                // (16320 + 64) / 128 = 128. Zero alpha must skip the division.
                return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
            };
            std::uint8_t* out =
                &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(px.width) + x) * 4];
            out[0] = channel(16);
            out[1] = channel(8);
            out[2] = channel(0);
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    return image_;
}

}  // namespace toolkit::app
