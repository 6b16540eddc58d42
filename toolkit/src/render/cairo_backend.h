// The software back end: draws scenes with Cairo into an image surface. Keeps the
// pixels of cached geometry, of shadow masks and of decorated quads between frames.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/src/render/backend.h"
#include "toolkit/src/render/text_masks.h"

struct _cairo;
struct _cairo_surface;
struct _cairo_font_face;

namespace toolkit::text {
class Face;
}

namespace toolkit::render {

class CairoBackend final : public Backend {
public:
    CairoBackend();
    ~CairoBackend() override;
    CairoBackend(const CairoBackend&) = delete;
    CairoBackend& operator=(const CairoBackend&) = delete;

    void render(const Scene& scene, int width, int height, float scale, core::Color background) override;
    void render(const Scene& scene, const DisplayList& list, const std::vector<PixelRect>& damage, PixelTarget target,
                float scale, core::Color background) override;
    [[nodiscard]] PixelView pixels() const override;

    void set_antialiasing(bool on) { antialias_ = on; }
    // Keeping cached geometry as pixels can be switched off (to measure what it saves).
    void set_layer_caching(bool on) { layer_caching_ = on; }
    // Writes the last frame as a PNG; an error text on failure.
    [[nodiscard]] std::string write_png(const std::string& path) const;

private:
    struct CachedLayer;
    struct CachedQuad;
    // Which drawing commands of the top-level lists to skip: those whose item lies outside
    // every rectangle (logical pixels).
    struct Culling {
        const std::vector<DisplayList::Item>* items = nullptr;
        std::vector<core::Rectangle> keep;
        std::size_t next = 0;
    };
    // Plain rectangles of one colour in a row, filled as one path: each fill has a cost of its own
    // that a column chart would pay hundreds of times a frame.
    struct PlainRun {
        core::Color color;
        double left = 0, top = 0, right = 0, bottom = 0;  // whole device pixels touched so far
        bool open = false;
    };
    void paint(_cairo_surface* surface, const Scene& scene, const std::vector<PixelRect>* damage, Culling* cull,
               float scale, core::Color background);
    void mark_used(const std::vector<Command>& commands);
    void execute(_cairo* cr, const std::vector<Command>& commands, Culling* cull = nullptr);
    void draw_quad(_cairo* cr, const QuadCommand& q, PlainRun& run);
    static void flush(_cairo* cr, PlainRun& run);
    void paint_quad(_cairo* cr, const Quad& quad, const Background& background);
    bool draw_cached_quad(_cairo* cr, const Quad& quad, const QuadCommand& q);
    void draw_shadow(_cairo* cr, const Quad& q);
    void draw_text(_cairo* cr, const TextCommand& t);
    void draw_geometry(_cairo* cr, const GeometryCommand& g);
    _cairo_font_face* font_face(const text::Face* face);

    _cairo_surface* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    float scale_ = 1.0f;
    bool antialias_ = true;
    bool layer_caching_ = true;
    std::map<const text::Face*, _cairo_font_face*> faces_;
    TextMasks text_masks_;
    std::map<const GeometryData*, std::unique_ptr<CachedLayer>> layers_;
    std::map<std::tuple<int, int, int, int, int, int, int>, _cairo_surface*> shadows_;
    // By look and place within the device pixel; the least recently drawn go first.
    std::unordered_map<std::uint64_t, std::unique_ptr<CachedQuad>> quads_;
    long long quad_pixels_ = 0;
    // Small quads drawn but not kept, in this frame and in the one before.
    std::unordered_set<std::uint64_t> seen_now_, seen_before_;
    std::uint64_t frame_ = 0;
};

}  // namespace toolkit::render
