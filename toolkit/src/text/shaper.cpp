/*
 * Turns a string into positioned glyphs, icons and caret stops. shape looks in a cache and, on a
 * miss, has shape_uncached split the text by face and run each piece through HarfBuzz with one pen
 * moving along the whole line. measure, elide and baseline_origin derive sizes, shortened text and
 * placement from the result. shape holds the font library's mutex while it works, so callers of
 * shape, measure and elide must not hold it already.
 */
#include "toolkit/src/text/shaper.h"

#include <hb.h>

#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "toolkit/src/text/utf8.h"

namespace toolkit::text {
namespace {

// A stretch of text with one face, as byte offsets into the whole content, or a single icon.
struct Segment {
    const Face* face;  // null for one of the toolkit's icons or a character nobody has
    std::size_t begin;
    std::size_t end;
    const IconGlyph* icon;
};

// The caller holds the library's mutex. With no face loaded, the line still gets a plausible
// height from the fallback ascent and descent.
std::shared_ptr<const ShapedLine> shape_uncached(const std::string& content, const Font& font, float size) {
    FontLibrary& lib = FontLibrary::instance();
    auto line = std::make_shared<ShapedLine>();
    const Face* primary = lib.resolve(font);
    line->ascent = (primary ? primary->ascent() : 0.9f) * size;
    line->descent = (primary ? primary->descent() : 0.25f) * size;
    const bool icon_font = font.family == icon_face.family;

    std::vector<Segment> segments;
    for (std::size_t i = 0; i < content.size();) {
        std::size_t next = i;
        char32_t c = decode_utf8(content, next);
        const IconGlyph* icon = toolkit_icon(c);
        // A font that has the code point itself draws its own glyph, unless the icon font was
        // asked for by name.
        if (icon && !icon_font && primary && primary->has(c)) icon = nullptr;
        const Face* face = icon ? nullptr : lib.face_for(c, primary);
        if (!icon && !face) face = primary;  // draws the face's missing-glyph box
        // Icons are never merged, as each has its own advance and caret. The last segment's icon
        // must be tested too, because an icon's face is null just like that of a character nobody
        // has.
        if (!segments.empty() && segments.back().face == face && !icon && !segments.back().icon)
            segments.back().end = next;
        else
            segments.push_back({face, i, next, icon});
        i = next;
    }

    float pen = 0.0f;
    hb_buffer_t* buffer = hb_buffer_create();
    for (const Segment& s : segments) {
        if (s.icon) {
            line->carets.push_back({s.begin, pen});
            line->icons.push_back({s.icon, pen});
            pen += s.icon->advance * size;
            continue;
        }
        // Reached when no face at all was available; such text takes no width.
        if (!s.face) continue;
        hb_buffer_clear_contents(buffer);
        // Passes the whole content with a range, so HarfBuzz sees the neighbouring text as context
        // and reports clusters as byte offsets into the content, which the carets need.
        hb_buffer_add_utf8(buffer, content.data(), static_cast<int>(content.size()), static_cast<unsigned>(s.begin),
                           static_cast<int>(s.end - s.begin));
        // Guesses script and direction from the text, so it has to follow the text being added.
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(s.face->hb(), buffer, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        // Font units to pixels: at size 16 with a 2000-unit em, k is 0.008 and an advance of 1000
        // is 8 px.
        const float k = size / s.face->units_per_em();
        GlyphRun run{s.face, {}};
        std::size_t last_cluster = SIZE_MAX;
        for (unsigned g = 0; g < count; ++g) {
            // One caret per cluster: a letter and its mark share one, and a ligature gets a single
            // stop for its characters.
            if (info[g].cluster != last_cluster) {
                line->carets.push_back({info[g].cluster, pen});
                last_cluster = info[g].cluster;
            }
            // Offsets move the glyph but not the pen. HarfBuzz's y runs up and the line's runs
            // down, hence the minus.
            run.glyphs.push_back({info[g].codepoint, pen + static_cast<float>(pos[g].x_offset) * k,
                                  -static_cast<float>(pos[g].y_offset) * k});
            pen += static_cast<float>(pos[g].x_advance) * k;
        }
        line->runs.push_back(std::move(run));
    }
    hb_buffer_destroy(buffer);
    line->width = pen;
    // Closes the line with a stop at its end, so even empty text has one caret, at 0.
    line->carets.push_back({content.size(), pen});
    return line;
}

}  // namespace

Defaults& defaults() {
    static Defaults d;
    return d;
}

namespace {

// Looked up on every measure and every frame's damage, so without building a key: the view
// of the call's arguments hashes and compares like the stored key.
struct ShapeKey {
    std::string family;
    int weight;
    float size;
    std::string content;
};
struct ShapeKeyView {
    std::string_view family;
    int weight;
    float size;
    std::string_view content;
};
// The transparent tag is needed here and on the comparison for find to accept a view.
struct ShapeKeyHash {
    using is_transparent = void;
    std::size_t operator()(const ShapeKeyView& k) const {
        std::size_t h = std::hash<std::string_view>{}(k.content);
        h ^= std::hash<std::string_view>{}(k.family) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h ^= std::hash<float>{}(k.size) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h ^ (static_cast<std::size_t>(k.weight) << 1);
    }
    // Goes through the view, as a stored key and a view of equal values must hash alike.
    std::size_t operator()(const ShapeKey& k) const {
        return (*this)(ShapeKeyView{k.family, k.weight, k.size, k.content});
    }
};
struct ShapeKeyEqual {
    using is_transparent = void;
    static ShapeKeyView view(const ShapeKey& k) { return {k.family, k.weight, k.size, k.content}; }
    static ShapeKeyView view(const ShapeKeyView& k) { return k; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        const ShapeKeyView x = view(a), y = view(b);
        return x.weight == y.weight && x.size == y.size && x.family == y.family && x.content == y.content;
    }
};

}  // namespace

// Returns a shared line: it stays valid for its holders after the cache is cleared, though the
// same arguments then produce a new object.
std::shared_ptr<const ShapedLine> shape(const std::string& content, const Font& font, float size) {
    FontLibrary& lib = FontLibrary::instance();
    std::lock_guard lock(lib.mutex());
    static std::unordered_map<ShapeKey, std::shared_ptr<const ShapedLine>, ShapeKeyHash, ShapeKeyEqual> cache;
    // Also protects the cache: a NaN size never equals itself, so its entry could not be found
    // again and each call would add another.
    if (!std::isfinite(size) || size <= 0.0f) size = 1.0f;
    const ShapeKeyView key{font.family, static_cast<int>(font.weight), size, content};
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Bounded: a long session with ever-new texts (a typed search) must not grow without end.
    if (cache.size() > 8192) cache.clear();
    auto line = shape_uncached(content, font, size);
    cache.emplace(ShapeKey{font.family, static_cast<int>(font.weight), size, content}, line);
    return line;
}

// The height is the text's line height, not the ascent and descent of the shaped line.
core::Size measure(const Text& text) {
    auto line = shape(text.content, text.font, text.size);
    return {line->width, text.line_height_px()};
}

std::string elide(const Text& text, float width) {
    const auto line = shape(text.content, text.font, text.size);
    if (line->width <= width) return text.content;
    static const std::string ellipsis = "\u2026";
    // Negative when even the ellipsis does not fit; no caret then qualifies and the ellipsis is
    // returned alone.
    const float room = width - shape(ellipsis, text.font, text.size)->width;
    std::size_t keep = 0;
    // Finds the furthest caret within the room. With 90 px of room and carets at 0, 40, 85 and 95,
    // the cut falls at 85. Carets sit at cluster starts, so the cut does not split a character.
    for (const auto& [offset, x] : line->carets)
        if (x <= room && offset > keep && offset < text.content.size()) keep = offset;
    while (keep > 0 && text.content[keep - 1] == ' ') --keep;
    return text.content.substr(0, keep) + ellipsis;
}

core::Point baseline_origin(const Text& text, const ShapedLine& line, core::Point anchor) {
    float x = anchor.x;
    if (text.align_x == core::Horizontal::Center) x -= line.width * 0.5f;
    if (text.align_x == core::Horizontal::Right) x -= line.width;
    const float lh = text.line_height_px();
    float top = anchor.y;
    if (text.align_y == core::Vertical::Center) top -= lh * 0.5f;
    if (text.align_y == core::Vertical::Bottom) top -= lh;
    // Centres ascent plus descent in the line height, then steps down to the baseline: a height of
    // 20 with ascent 12 and descent 4 puts it 2 + 12 = 14 below the top.
    return {x, top + (lh - (line.ascent + line.descent)) * 0.5f + line.ascent};
}

}  // namespace toolkit::text
