// sRGB colours with straight alpha, components 0..1.
#pragma once

#include <cstdint>

namespace toolkit::core {

// A default colour is opaque black, not transparent.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    static constexpr Color rgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b, float a = 1.0f) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a};
    }
    // 0xRRGGBB
    static constexpr Color hex(std::uint32_t rgb, float a = 1.0f) {
        // Each cast keeps the lowest eight bits after the shift: 0x336699 splits into 51, 102 and
        // 153, giving 0.2, 0.4 and 0.6. Bits above the 24th are dropped.
        return rgb8(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                    static_cast<std::uint8_t>(rgb), a);
    }
    [[nodiscard]] constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // Multiplies instead of replacing: alpha 0.5 scaled by 0.5 is 0.25. The result is not clamped.
    [[nodiscard]] constexpr Color scale_alpha(float k) const { return {r, g, b, a * k}; }
    friend constexpr bool operator==(Color, Color) = default;

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
};

}  // namespace toolkit::core
