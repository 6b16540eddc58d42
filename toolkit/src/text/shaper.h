// Shapes one line of text into positioned glyphs with HarfBuzz, falling back per
// character to faces that have it; measures and places lines. Shaped lines are cached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/text/font_library.h"
#include "toolkit/src/text/icon_face.h"
#include "toolkit/src/text/text.h"

namespace toolkit::text {

struct Glyph {
    std::uint32_t index = 0;
    float x = 0.0f;  // pen position from the line's left edge, in px
    float y = 0.0f;  // offset from the baseline, in px (down positive)
};

struct GlyphRun {
    const Face* face = nullptr;
    std::vector<Glyph> glyphs;
};

// One of the toolkit's own icons in a line: the backend strokes it.
struct PlacedIcon {
    const IconGlyph* glyph = nullptr;
    float x = 0.0f;  // pen position from the line's left edge, in px
};

struct ShapedLine {
    std::vector<GlyphRun> runs;
    std::vector<PlacedIcon> icons;
    float width = 0.0f;
    float ascent = 0.0f;   // px above the baseline
    float descent = 0.0f;  // px below the baseline
    // For every character boundary: its byte offset in the text and its x.
    std::vector<std::pair<std::size_t, float>> carets;
};

[[nodiscard]] std::shared_ptr<const ShapedLine> shape(const std::string& content, const Font& font, float size);

// The size of the line's box: its width and the line height.
[[nodiscard]] core::Size measure(const Text& text);

// The text's content if it fits in `width` px, else its longest start that fits with "…" after it
// (trailing spaces dropped); "…" alone when no character fits beside it.
[[nodiscard]] std::string elide(const Text& text, float width);

// Where the baseline starts when the text's anchor (by its alignment) is at `anchor`.
[[nodiscard]] core::Point baseline_origin(const Text& text, const ShapedLine& line, core::Point anchor);

}  // namespace toolkit::text
