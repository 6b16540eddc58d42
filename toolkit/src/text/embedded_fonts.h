// The font files built into the binary: Geist, Geist Mono and the Phosphor icons.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace toolkit::text {

struct EmbeddedFonts {
    std::span<const std::uint8_t> geist_regular;
    std::span<const std::uint8_t> geist_medium;
    std::span<const std::uint8_t> geist_semibold;
    std::span<const std::uint8_t> geist_mono_regular;
    std::span<const std::uint8_t> geist_mono_medium;
    std::span<const std::uint8_t> phosphor;

    // In the order an application loads them.
    [[nodiscard]] std::vector<std::span<const std::uint8_t>> all() const {
        return {geist_regular, geist_medium, geist_semibold, geist_mono_regular, geist_mono_medium, phosphor};
    }
};

[[nodiscard]] const EmbeddedFonts& embedded_fonts();

}  // namespace toolkit::text
