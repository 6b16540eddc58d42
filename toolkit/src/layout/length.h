// How much room a widget wants on one axis.
#pragma once

#include <algorithm>
#include <cstdint>

namespace toolkit::layout {

struct Length {
    enum class Kind { Fill, FillPortion, Shrink, Fixed };
    Kind kind = Kind::Shrink;
    float value = 0.0f;  // the portion (Fill is portion 1) or the fixed size

    static constexpr Length fill() { return {Kind::Fill, 1.0f}; }
    // Portions above 1000 are clamped: they only ever compare with one another.
    static constexpr Length fill_portion(std::uint16_t n) {
        return {Kind::FillPortion, static_cast<float>(std::min<std::uint16_t>(n, 1000))};
    }
    static constexpr Length shrink() { return {Kind::Shrink, 0.0f}; }
    static constexpr Length fixed(float px) { return {Kind::Fixed, px}; }

    // The share of the remaining space this length claims; 0 for Shrink and Fixed.
    [[nodiscard]] constexpr float fill_factor() const {
        return kind == Kind::Fill || kind == Kind::FillPortion ? value : 0.0f;
    }
    [[nodiscard]] constexpr bool is_fill() const { return fill_factor() > 0.0f; }
    // A fluid parent takes Fill from a filling child.
    [[nodiscard]] constexpr Length enclose(Length other) const {
        if (kind == Kind::Shrink && other.is_fill()) return other;
        return *this;
    }
    friend constexpr bool operator==(const Length&, const Length&) = default;
};

// A number is a fixed length.
constexpr Length px(float v) { return Length::fixed(v); }

struct Sizing {
    Length width;
    Length height;
};

}  // namespace toolkit::layout
