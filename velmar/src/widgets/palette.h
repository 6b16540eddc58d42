// The editor's one dark look: its named colours, the thirteen modulation-source colours and the
// colour blend every view shares.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "toolkit/src/core/color.h"

namespace velmar::widgets {

using toolkit::core::Color;

struct Palette {
    static constexpr Color text = Color::hex(0xE9EBEE);
    static constexpr Color text_secondary = Color::hex(0x9AA0A8);
    static constexpr Color text_muted = Color::hex(0x7E848C);
    static constexpr Color text_dim = Color::hex(0x5A6068);
    static constexpr Color line = Color::hex(0x3A3F46);
    static constexpr Color accent = Color::hex(0xFF8A3D);
    static constexpr Color bg_0 = Color::hex(0x050506);
    static constexpr Color bg_1 = Color::hex(0x0A0B0D);
    static constexpr Color bg_2 = Color::hex(0x0E0F11);
    static constexpr Color surface_1 = Color::hex(0x111316);
    static constexpr Color surface_2 = Color::hex(0x15171A);
    static constexpr Color surface_3 = Color::hex(0x1B1E22);
    static constexpr Color surface_4 = Color::hex(0x1C1F23);
    static constexpr Color surface_5 = Color::hex(0x24282D);
    static constexpr Color surface_6 = Color::hex(0x262A30);

    // In the order of the modulation sources (Env 1 … Pedal latch).
    static constexpr std::array<Color, 13> sources = {
        Color::hex(0xFF8A3D), Color::hex(0x22C9DC), Color::hex(0xCB63B6), Color::hex(0x5ECE6D), Color::hex(0x6A9DEA),
        Color::hex(0x4DBBBB), Color::hex(0xE6C44A), Color::hex(0xA98BE8), Color::hex(0xE8697A), Color::hex(0xB0B6BE),
        Color::hex(0xC7D26B), Color::hex(0x7FD6B0), Color::hex(0x3FA886),
    };

    // A source index outside the thirteen has no colour: the caller draws without one.
    [[nodiscard]] static constexpr std::optional<Color> source_color(int source) {
        if (source < 0 || static_cast<std::size_t>(source) >= sources.size()) return std::nullopt;
        return sources[static_cast<std::size_t>(source)];
    }
};

// a + (b − a) · t with t clamped to 0..1 (NaN counts as 0), alpha included; written so that
// the ends give a and b exactly.
[[nodiscard]] constexpr Color lerp_color(Color a, Color b, float t) {
    const float k = t > 0.0f ? std::min(t, 1.0f) : 0.0f;
    const float j = 1.0f - k;
    return {a.r * j + b.r * k, a.g * j + b.g * k, a.b * j + b.b * k, a.a * j + b.a * k};
}

}  // namespace velmar::widgets
