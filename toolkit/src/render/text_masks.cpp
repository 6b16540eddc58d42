/*
 * Draws a shaped line as one A8 mask composited through Cairo. draw splits the line's device
 * position into a whole pixel and a phase, line_mask finds or builds the mask for that phase, and
 * glyph supplies the coverage images it is assembled from. Both caches compare the full fields
 * behind each hash, and an entry describes one exact combination of inputs. draw stamps a line
 * with the current frame number, and end_frame advances that number and uses the stamps to choose
 * which masks to drop.
 */
#include "toolkit/src/render/text_masks.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SIZES_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace toolkit::render {
namespace {

constexpr int phases = 4;                         // of a glyph's image, per device pixel
constexpr int line_phases = 16;                   // of a line's origin, so its glyphs round once
constexpr long long line_budget = 8 << 20;        // bytes of line masks kept between frames
constexpr std::size_t glyph_budget = 1 << 14;     // glyph images kept
constexpr float largest_mask_size = 160.0f;       // device px; larger text goes to Cairo's glyphs

// Folds one value into a running hash. Order counts, so the calls are nested in the same field
// order wherever a key is built.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdull;
}

}  // namespace

// The first five fields identify the image and are compared on lookup; the rest are the result. A
// width or height of 0 means there is nothing to draw.
struct TextMasks::Glyph {
    const text::Face* face = nullptr;
    std::uint32_t index = 0;
    float size = 0;
    int phase = 0;
    bool antialias = true;
    int left = 0, top = 0;  // of the image from the pen, device px (y down)
    int width = 0, height = 0;
    std::vector<std::uint8_t> coverage;  // width × height
};

// Holds the shaped line weakly, so a mask does not keep its text alive, and owns the Cairo
// surface. The mask stays null when the line has no ink.
struct TextMasks::Line {
    std::weak_ptr<const text::ShapedLine> line;
    float size = 0, scale = 0;
    int phase = 0;
    bool antialias = true;
    int left = 0, top = 0;  // of the mask from the whole pixel of the line's origin
    cairo_surface_t* mask = nullptr;
    long long bytes = 0;
    std::uint64_t used = 0;
    ~Line() {
        if (mask) cairo_surface_destroy(mask);
    }
};

// Defined here because the maps hold unique_ptrs to Glyph and Line, which are complete types only
// in this file.
TextMasks::TextMasks() = default;
TextMasks::~TextMasks() = default;

const TextMasks::Glyph& TextMasks::glyph(const text::Face* face, std::uint32_t index, float size, int phase,
                                         bool antialias) {
    std::uint64_t key = mix(mix(mix(mix(std::bit_cast<std::uintptr_t>(face), index), std::bit_cast<std::uint32_t>(size)),
                                static_cast<std::uint64_t>(phase)),
                            antialias);
    // Linear probing on the key: a slot holding another glyph moves the search to the next number,
    // until a match or a free slot. The free key is the one the new image is stored under.
    for (;; ++key) {
        auto it = glyphs_.find(key);
        if (it == glyphs_.end()) break;
        const Glyph& g = *it->second;
        if (g.face == face && g.index == index && g.size == size && g.phase == phase && g.antialias == antialias)
            return g;
    }
    if (glyphs_.size() >= glyph_budget) glyphs_.clear();
    auto made = std::make_unique<Glyph>();
    Glyph& g = *made;
    g.face = face;
    g.index = index;
    g.size = size;
    g.phase = phase;
    g.antialias = antialias;
    // A size of our own, so that the size Cairo keeps on the shared face stays as it left it.
    FT_Face ft = face->ft();
    FT_Size previous = ft->size, own = nullptr;
    if (FT_New_Size(ft, &own) == 0) {
        FT_Activate_Size(own);
        const FT_Int32 target = antialias ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
        // FreeType takes 26.6 fixed point, and at 72 dpi a point is a pixel: size 11.3 becomes 723
        // units. A character width of 0 means the same as the height.
        if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72) == 0 &&
            FT_Load_Glyph(ft, index, target | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM) == 0 &&
            ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // Shifts the outline right before it is rasterised, in 1/64 px: phase 3 gives 48
            // units, or 0.75 px. Shifting the finished bitmap could move it by whole pixels only.
            FT_Outline_Translate(&ft->glyph->outline, phase * 64 / phases, 0);
            if (FT_Render_Glyph(ft->glyph, antialias ? FT_RENDER_MODE_LIGHT : FT_RENDER_MODE_MONO) == 0) {
                const FT_Bitmap& b = ft->glyph->bitmap;
                g.left = ft->glyph->bitmap_left;
                // FreeType measures the top upwards from the baseline, while y runs down here.
                g.top = -ft->glyph->bitmap_top;
                g.width = static_cast<int>(b.width);
                g.height = static_cast<int>(b.rows);
                g.coverage.resize(static_cast<std::size_t>(g.width) * g.height);
                for (int y = 0; y < g.height; ++y) {
                    const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
                    // Source rows are pitch bytes apart and may be padded; the copy is tightly
                    // packed. Monochrome rows hold eight pixels a byte, highest bit first: x = 10
                    // reads byte 1 shifted right by 5, and the bit becomes 0 or 255.
                    for (int x = 0; x < g.width; ++x)
                        g.coverage[static_cast<std::size_t>(y) * g.width + x] =
                            b.pixel_mode == FT_PIXEL_MODE_MONO
                                ? static_cast<std::uint8_t>(((row[x >> 3] >> (7 - (x & 7))) & 1) * 255)
                                : row[x];
                }
            }
        }
        // The former size must be active again before ours is freed, or the shared face would not
        // be left as it was found.
        FT_Activate_Size(previous);
        FT_Done_Size(own);
    }
    // Stored even if a FreeType step failed: the image then stays 0 by 0, line_mask skips it, and
    // the failing load is not repeated while the entry lasts.
    glyphs_.emplace(key, std::move(made));
    return g;
}

TextMasks::Line& TextMasks::line_mask(const std::shared_ptr<const text::ShapedLine>& line, float size, float scale,
                                      int phase, bool antialias) {
    std::uint64_t key = mix(mix(mix(mix(std::bit_cast<std::uintptr_t>(line.get()), std::bit_cast<std::uint32_t>(size)),
                                    std::bit_cast<std::uint32_t>(scale)),
                                static_cast<std::uint64_t>(phase)),
                            antialias);
    for (;; ++key) {
        auto it = lines_.find(key);
        if (it == lines_.end()) break;
        Line& l = *it->second;
        // The address in the key is not proof enough, since a new line can be allocated where a
        // dead one was. Locking the weak pointer tells them apart.
        if (l.line.lock() == line && l.size == size && l.scale == scale && l.phase == phase &&
            l.antialias == antialias)
            return l;
        // A dead line can never match again, so its slot is reused and its bytes leave the total
        // before the entry goes.
        if (l.line.expired()) {
            line_bytes_ -= l.bytes;
            lines_.erase(it);
            break;
        }
    }
    auto made = std::make_unique<Line>();
    Line& l = *made;
    l.line = line;
    l.size = size;
    l.scale = scale;
    l.phase = phase;
    l.antialias = antialias;
    // Each glyph at the phase nearest its pen, from the line's origin at `phase` / `line_phases`.
    struct Placed {
        const Glyph* glyph;
        int x, y;
    };
    std::vector<Placed> placed;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& run : line->runs)
        for (const auto& g : run.glyphs) {
            // Rounds the pen to the nearest quarter pixel. With line phase 8 (0.5 px) and a glyph
            // at 3.3 px, 3.8 * 4 = 15.2 gives q = 15: whole pixel 3, glyph phase 3.
            const long q = std::lround((static_cast<double>(phase) / line_phases + g.x * scale) * phases);
            // Division rounding down, as C++ rounds towards zero: q = -1 must give whole -1 and
            // phase 3, not whole 0 and phase -1.
            const long whole = q >= 0 ? q / phases : -((-q + phases - 1) / phases);
            const Glyph& image = glyph(run.face, g.index, size, static_cast<int>(q - whole * phases), antialias);
            if (image.width == 0 || image.height == 0) continue;
            // Vertically there are no phases; the glyph's offset is rounded to a whole pixel.
            const Placed p{&image, static_cast<int>(whole) + image.left,
                           static_cast<int>(std::lround(g.y * scale)) + image.top};
            // The first image sets the box outright. Growing it from the initial zeros would
            // always include the origin, even where there is no ink.
            if (placed.empty()) x0 = p.x, y0 = p.y, x1 = p.x + image.width, y1 = p.y + image.height;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x + image.width), y1 = std::max(y1, p.y + image.height);
            placed.push_back(p);
        }
    if (!placed.empty()) {
        l.left = x0;
        l.top = y0;
        // Cairo hands out the surface zeroed, which the summing below relies on. If creation
        // fails, the data pointer is null and the copying is skipped.
        l.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
        unsigned char* data = cairo_image_surface_get_data(l.mask);
        const int stride = cairo_image_surface_get_stride(l.mask);
        if (data) {
            // Cairo requires a flush before its pixels are touched directly and a mark_dirty
            // afterwards.
            cairo_surface_flush(l.mask);
            for (const Placed& p : placed)
                for (int y = 0; y < p.glyph->height; ++y) {
                    unsigned char* row = data + static_cast<std::ptrdiff_t>(p.y - y0 + y) * stride + (p.x - x0);
                    const std::uint8_t* from = p.glyph->coverage.data() + static_cast<std::size_t>(y) * p.glyph->width;
                    // Neighbours that overlap (kerned pairs, marks) add up, as Cairo's glyphs did.
                    for (int x = 0; x < p.glyph->width; ++x) row[x] = static_cast<unsigned char>(std::min(255, row[x] + from[x]));
                }
            cairo_surface_mark_dirty(l.mask);
        }
        l.bytes = static_cast<long long>(stride) * (y1 - y0);
        line_bytes_ += l.bytes;
    }
    // The map holds a pointer to the entry, so this reference survives rehashing and lasts until
    // the entry is erased.
    return *lines_.emplace(key, std::move(made)).first->second;
}

bool TextMasks::draw(cairo_t* cr, const std::shared_ptr<const text::ShapedLine>& line, core::Point origin, float size,
                     bool antialias) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double scale = m.xx;
    double x = origin.x, y = origin.y;
    cairo_user_to_device(cr, &x, &y);
    // Rotation, skew, mirroring or unequal scales would need the mask resampled, so they are
    // refused.
    const bool plain = m.xy == 0 && m.yx == 0 && m.yy == scale && scale > 0;
    // The bounds on x and y also keep the conversions to whole pixels below within range.
    if (!plain || size * scale > largest_mask_size || !std::isfinite(x) || !std::isfinite(y) ||
        std::fabs(x) > 1e6 || std::fabs(y) > 1e6)
        return false;
    const double device_size = size * scale;
    const double whole_x = std::floor(x);
    int phase = static_cast<int>(std::lround((x - whole_x) * line_phases));
    double at_x = whole_x;
    // A position just short of the next pixel rounds up to it: x = 10.98 gives 15.68, so 16, which
    // becomes phase 0 at pixel 11.
    if (phase == line_phases) phase = 0, at_x += 1;
    Line& l = line_mask(line, static_cast<float>(device_size), static_cast<float>(scale), phase, antialias);
    l.used = frame_;
    // A line without ink, such as one of spaces, counts as drawn, so the caller has no reason to
    // try another way.
    if (!l.mask) return true;
    cairo_save(cr);
    // The mask is already in device pixels. With the identity matrix and whole offsets it lands
    // pixel on pixel, without being scaled twice or resampled.
    cairo_identity_matrix(cr);
    cairo_mask_surface(cr, l.mask, at_x + l.left, std::round(y) + l.top);
    cairo_restore(cr);
    return true;
}

void TextMasks::end_frame() {
    ++frame_;
    if (line_bytes_ <= line_budget) return;
    // Ages and keys are copied out first, so that entries can be erased while walking the sorted
    // list.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> by_age;  // last used, key
    by_age.reserve(lines_.size());
    for (const auto& [key, l] : lines_) by_age.emplace_back(l->used, key);
    std::sort(by_age.begin(), by_age.end());
    for (const auto& [used, key] : by_age) {
        // Trims to half the budget, not just below it: past 8 MiB, masks go until 4 MiB or less
        // remain. That leaves room for new masks before the next sort.
        if (line_bytes_ <= line_budget / 2) break;
        const auto it = lines_.find(key);
        line_bytes_ -= it->second->bytes;
        lines_.erase(it);
    }
}

}  // namespace toolkit::render
