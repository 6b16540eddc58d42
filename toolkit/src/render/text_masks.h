// The coverage of shaped lines, rendered by FreeType with each glyph at a quarter-pixel phase of
// its shaped pen position. Cairo's image surfaces put every glyph on a whole pixel, which at 11 px
// turns the advances into uneven letter and word gaps; here a glyph is drawn at the nearest
// quarter pixel to where the shaper placed it. A line's coverage is kept as one mask, so a frame pays
// one composite per text, as it did with Cairo's glyphs.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "toolkit/src/text/shaper.h"

struct _cairo;
struct _cairo_surface;

namespace toolkit::render {

class TextMasks {
public:
    TextMasks();
    ~TextMasks();
    TextMasks(const TextMasks&) = delete;
    TextMasks& operator=(const TextMasks&) = delete;

    // Fills the glyph runs of `line` in the current source at `origin` (the baseline's start, in
    // user space) and `size` (px in user space). Only translations and a uniform scale are drawn
    // from masks: false, and nothing drawn, for anything else and for very large text, where a
    // whole pixel matters little. The caller holds the font library's lock.
    [[nodiscard]] bool draw(_cairo* cr, const std::shared_ptr<const text::ShapedLine>& line, core::Point origin, float size,
              bool antialias);

    // Called once a frame: past the budget, the masks drawn longest ago go.
    void end_frame();

    struct Glyph;
    struct Line;

private:
    const Glyph& glyph(const text::Face* face, std::uint32_t index, float size, int phase, bool antialias);
    // `size` in device pixels; `scale` device pixels per pixel of the shaped line.
    Line& line_mask(const std::shared_ptr<const text::ShapedLine>& line, float size, float scale, int phase,
                    bool antialias);

    // By a hash of what they were drawn from; each entry checks its own key, so a collision
    // only draws again.
    std::unordered_map<std::uint64_t, std::unique_ptr<Glyph>> glyphs_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Line>> lines_;
    long long line_bytes_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace toolkit::render
