// How an application starts: the fonts to load before the first layout, the default
// font and text size, antialiasing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/src/text/font.h"

namespace toolkit::app {

struct Settings {
    std::vector<std::span<const std::uint8_t>> fonts;
    text::Font default_font;
    float default_text_size = 16.0f;
    bool antialiasing = true;

    // The embedded Geist, Geist Mono and Phosphor faces, Geist Regular 16 by default.
    [[nodiscard]] static Settings with_embedded_fonts();
    // Loads the fonts and sets the text defaults; an error text if a font failed to load.
    [[nodiscard]] std::optional<std::string> apply() const;
};

}  // namespace toolkit::app
