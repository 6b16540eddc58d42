/*
 * Replays a scene's recorded commands onto a Cairo surface, the base list first and the overlay on
 * top. Both render entry points end in paint, which sets up clip, background and scale and passes
 * each list to execute; that dispatches to the drawing methods and is entered again for nested
 * geometry. Geometry layers, quads and shadow masks are kept across frames, and paint discards old
 * ones after the drawing, when the frame no longer needs them. The scale must be settled before
 * anything is drawn, because the kept pixels are device pixels.
 */
#include "toolkit/src/render/cairo_backend.h"

#include <cairo-ft.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/src/text/shaper.h"

namespace toolkit::render {
namespace {

bool finite(core::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool finite(const core::Rectangle& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// A path with a non-finite point would put the Cairo context into an error state for good.
bool append_path(cairo_t* cr, const Path& path) {
    // The whole path is checked before its first segment is added, so a refused path leaves the
    // context's current path as it was and the caller can skip the command.
    for (const auto& s : path.segments()) {
        if (auto* m = std::get_if<Path::MoveTo>(&s); m && !finite(m->p)) return false;
        if (auto* l = std::get_if<Path::LineTo>(&s); l && !finite(l->p)) return false;
        if (auto* a = std::get_if<Path::Arc>(&s); a && (!finite(a->center) || !std::isfinite(a->radius) ||
                                                        !std::isfinite(a->start) || !std::isfinite(a->end)))
            return false;
    }
    cairo_new_path(cr);
    for (const auto& s : path.segments()) {
        if (auto* m = std::get_if<Path::MoveTo>(&s)) cairo_move_to(cr, m->p.x, m->p.y);
        if (auto* l = std::get_if<Path::LineTo>(&s)) cairo_line_to(cr, l->p.x, l->p.y);
        // cairo_arc first draws a straight line from the current point, if there is one, to the
        // arc's start, so a detached circle needs a MoveTo before it.
        if (auto* a = std::get_if<Path::Arc>(&s)) cairo_arc(cr, a->center.x, a->center.y, a->radius, a->start, a->end);
        if (std::holds_alternative<Path::Close>(s)) cairo_close_path(cr);
    }
    return true;
}

void set_color(cairo_t* cr, core::Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The caller owns the returned pattern and must destroy it.
cairo_pattern_t* gradient_pattern(core::Point start, core::Point end, const Stops& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const auto& s = stops[i];
        cairo_pattern_add_color_stop_rgba(p, s.offset, s.color.r, s.color.g, s.color.b, s.color.a);
    }
    return p;
}

void set_paint(cairo_t* cr, const Paint& paint) {
    if (auto* c = std::get_if<core::Color>(&paint)) {
        set_color(cr, *c);
        return;
    }
    const auto& g = std::get<PointGradient>(paint);
    cairo_pattern_t* p = gradient_pattern(g.start, g.end, g.stops);
    cairo_set_source(cr, p);
    // The context holds its own reference by now, so the one from creation is given up; without
    // this each gradient would leak a pattern.
    cairo_pattern_destroy(p);
}

void set_background(cairo_t* cr, const Background& bg, const core::Rectangle& box) {
    if (auto* c = std::get_if<core::Color>(&bg)) {
        set_color(cr, *c);
        return;
    }
    // This gradient is given by an angle, so its end points are worked out from the box and differ
    // between quads of different sizes.
    const auto& g = std::get<AngleGradient>(bg);
    core::Point a, b;
    g.endpoints(box, a, b);
    cairo_pattern_t* p = gradient_pattern(a, b, g.stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

// A rectangle's corners in device pixels under the current transformation, the top left one
// passed through `whole_low` and the bottom right one through `whole_high` (roundings).
struct DeviceBox {
    double x0, y0, x1, y1;
};
template <class Low, class High>
DeviceBox device_box(cairo_t* cr, const core::Rectangle& r, Low whole_low, High whole_high) {
    // Two corners are enough because the transformations set here only scale and move; under a
    // rotation they would no longer bound the rectangle.
    double x0 = r.x, y0 = r.y, x1 = r.right(), y1 = r.bottom();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return {whole_low(x0), whole_low(y0), whole_high(x1), whole_high(y1)};
}

// Rounds a rectangle to whole device pixels under the current transformation.
core::Rectangle snap(cairo_t* cr, const core::Rectangle& r) {
    // Edges are rounded rather than widths, so rectangles that share an edge still share it
    // afterwards. At scale 1.5 a box from 1 to 3 covers 1.5 to 4.5 in device pixels and is moved
    // to 2 and 5.
    const auto round = [](double v) { return std::round(v); };
    auto [x0, y0, x1, y1] = device_box(cr, r, round, round);
    // A line thinner than a pixel keeps one pixel rather than vanishing.
    if (x1 <= x0 && r.width > 0) x1 = x0 + 1;
    if (y1 <= y0 && r.height > 0) y1 = y0 + 1;
    // Back to logical units, since the caller draws under the same transformation, which puts the
    // edges on whole pixels again.
    cairo_device_to_user(cr, &x0, &y0);
    cairo_device_to_user(cr, &x1, &y1);
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
}

// Three box blurs approximate a Gaussian of the given standard deviation.
void blur_a8(std::vector<float>& img, int w, int h, float sigma) {
    // The window is 2r + 1 wide, so a sigma of 4 averages 9 pixels. A sigma below one half would
    // round to 0, and is raised to 1.
    int r = std::max(1, static_cast<int>(std::lround(sigma)));
    // Each pass blurs the rows from img into tmp and then the columns from tmp back into img, so
    // the result is in img after every pass.
    std::vector<float> tmp(img.size());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            float acc = 0;
            // Fills the window around the first pixel. Positions outside the image repeat the edge
            // pixel, so the divisor stays the same right up to the border.
            for (int x = -r; x <= r; ++x) acc += img[y * w + std::clamp(x, 0, w - 1)];
            for (int x = 0; x < w; ++x) {
                tmp[y * w + x] = acc / static_cast<float>(2 * r + 1);
                // Slides the window one pixel on, which keeps the cost independent of the radius:
                // with r = 2 and x = 5, pixel 8 comes in and pixel 3 drops out.
                acc += img[y * w + std::min(x + r + 1, w - 1)] - img[y * w + std::max(x - r, 0)];
            }
        }
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int y = -r; y <= r; ++y) acc += tmp[std::clamp(y, 0, h - 1) * w + x];
            for (int y = 0; y < h; ++y) {
                img[y * w + x] = acc / static_cast<float>(2 * r + 1);
                acc += tmp[std::min(y + r + 1, h - 1) * w + x] - tmp[std::max(y - r, 0) * w + x];
            }
        }
    }
}

}  // namespace

// The drawn pixels of one piece of cached geometry. Layers are looked up by the geometry's
// address, which may be used again after it is freed, so the weak owner tells whether the pixels
// still belong to the geometry asked for.
struct CairoBackend::CachedLayer {
    std::weak_ptr<const GeometryData> owner;
    cairo_surface_t* surface = nullptr;
    // The part of a pixel by which the geometry was offset when drawn. The pixels can be reused
    // only where this fraction is the same, since a blit moves them by whole pixels.
    double frac_x = 0, frac_y = 0;
    double scale = 1;
    bool used = false;
    // Entries are held through unique_ptr, so the surface is released once, when its entry is
    // erased or replaced.
    ~CachedLayer() {
        if (surface) cairo_surface_destroy(surface);
    }
};

// A rounded, bordered, shadowed or gradient quad costs its rasterising every frame; kept as
// pixels, it is one composite. Plain rectangles fill as fast as they copy.
struct CairoBackend::CachedQuad {
    cairo_surface_t* surface = nullptr;
    int width = 0, height = 0;
    // The value of frame_ at the latest draw; paint evicts the lowest first.
    std::uint64_t last_used = 0;
    ~CachedQuad() {
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace {

// Past this many kept pixels (about 32 MB) the least recently drawn quads go.
constexpr long long quad_pixel_budget = 8LL << 20;

// Paints kept pixels at a whole device position.
void blit(cairo_t* cr, cairo_surface_t* pixels, double x, double y) {
    cairo_save(cr);
    // With the identity matrix one kept pixel covers one device pixel and nothing is resampled.
    // The clip in force still applies.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, pixels, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A border or shadow counts only if it would show, so a border of width 2 with alpha 0 leaves the
// quad plain. Plain quads can be gathered into one fill by draw_quad.
bool is_plain(const Quad& q, const Background& bg) {
    const auto& rc = q.border.radius.corners;
    return std::holds_alternative<core::Color>(bg) && rc[0] <= 0 && rc[1] <= 0 && rc[2] <= 0 && rc[3] <= 0 &&
           !(q.border.width > 0 && q.border.color.a > 0) && q.shadow.color.a <= 0;
}

// Not quite the opposite of being plain in use: a plain quad without width or height is not
// gathered into a run and is turned away here too, then painted directly.
bool worth_caching(const Quad& q, const Background& bg) {
    const auto& rc = q.border.radius.corners;
    const bool rounded = rc[0] > 0 || rc[1] > 0 || rc[2] > 0 || rc[3] > 0;
    return rounded || (q.border.width > 0 && q.border.color.a > 0) || q.shadow.color.a > 0 ||
           std::holds_alternative<AngleGradient>(bg);
}

}  // namespace

CairoBackend::CairoBackend() = default;

CairoBackend::~CairoBackend() {
    // Layers and quads release their surfaces in their own destructors, while shadow masks and
    // font faces are bare Cairo references that have to be released by hand.
    layers_.clear();
    quads_.clear();
    for (auto& [k, s] : shadows_) cairo_surface_destroy(s);
    for (auto& [k, f] : faces_) cairo_font_face_destroy(f);
    if (surface_) cairo_surface_destroy(surface_);
}

void CairoBackend::render(const Scene& scene, int width, int height, float scale, core::Color background) {
    // A size of 0 becomes 1, and pixels() reports the clamped size rather than the one asked for.
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    // The surface is kept while the size stays the same. A new size replaces it, and data pointers
    // handed out by pixels() die with the old one.
    if (!surface_ || width != width_ || height != height_) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        width_ = width;
        height_ = height;
    }
    paint(surface_, scene, nullptr, nullptr, scale, background);
}

// Draws straight into the caller's memory and leaves surface_ alone, so pixels() still answers
// with the last whole frame.
void CairoBackend::render(const Scene& scene, const DisplayList& list, const std::vector<PixelRect>& damage,
                          PixelTarget target, float scale, core::Color background) {
    // Checked before the memory is wrapped: a row of 100 pixels needs a stride of at least 400
    // bytes. A target that does not fit is left untouched.
    if (!target.data || target.width <= 0 || target.height <= 0 || target.width > 16384 || target.height > 16384 ||
        target.stride < cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, target.width))
        return;
    // paint makes the same correction, but the damage is divided by the scale before that.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(target.data, CAIRO_FORMAT_ARGB32, target.width,
                                                                   target.height, target.stride);
    Culling cull;
    // Borrowed from the caller's list for the length of this call.
    cull.items = &list.items();
    // Whole device pixels are repainted: skip only what touches none of them.
    for (const PixelRect& r : damage)
        cull.keep.push_back({static_cast<float>(r.x) / scale, static_cast<float>(r.y) / scale,
                             static_cast<float>(r.width) / scale, static_cast<float>(r.height) / scale});
    paint(surface, scene, &damage, &cull, scale, background);
    // This frees the wrapper; the pixels remain the caller's.
    cairo_surface_destroy(surface);
}

void CairoBackend::paint(cairo_surface_t* surface, const Scene& scene, const std::vector<PixelRect>* damage,
                         Culling* cull, float scale, core::Color background) {
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // Shadow masks are found by a key with the corner radii in logical units and no scale, so
    // masks from another scale could be mistaken for matching ones. Layers compare their scale and
    // quads mix it into their key, so those can stay.
    if (scale != scale_) {
        for (auto& [k, s] : shadows_) cairo_surface_destroy(s);
        shadows_.clear();
    }
    scale_ = scale;
    ++frame_;
    // The marks are set again by mark_used and draw_geometry; a layer still unmarked after the
    // drawing is dropped.
    for (auto& [k, l] : layers_) l->used = false;
    // Kept layers of geometry that this frame skips stay for the frames that draw it.
    mark_used(scene.base);
    mark_used(scene.overlay);

    cairo_t* cr = cairo_create(surface);
    // The clip is set before cairo_scale because damage is given in device pixels. The rectangles
    // all wind the same way, so where two overlap the area stays inside the clip.
    if (damage) {
        cairo_new_path(cr);
        for (const PixelRect& r : *damage) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
    }
    // SOURCE replaces what is there, so a translucent background does not blend with the previous
    // frame's pixels. Everything after it is drawn with OVER.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    set_color(cr, background);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_scale(cr, scale, scale);
    // Culling counts on from the base into the overlay through cull->next, so the two calls must
    // keep this order to stay in step with the display list.
    execute(cr, scene.base, cull);
    execute(cr, scene.overlay, cull);
    cairo_destroy(cr);
    // Drawing may still be pending inside Cairo, and the pixels are read from memory directly
    // afterwards.
    cairo_surface_flush(surface);

    std::erase_if(layers_, [](const auto& e) { return !e.second->used || e.second->owner.expired(); });
    if (quad_pixels_ > quad_pixel_budget) {
        // Sorted once: small quads can be many, and one scan per evicted quad would cost their square.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> by_age;  // last used, key
        by_age.reserve(quads_.size());
        for (const auto& [key, quad] : quads_) by_age.emplace_back(quad->last_used, key);
        // The oldest frame comes first; the key merely breaks ties.
        std::sort(by_age.begin(), by_age.end());
        for (const auto& [used, key] : by_age) {
            // Stops as soon as enough is freed. Quads of the current frame have the highest stamp,
            // so they go only when dropping all older ones was not enough.
            if (quad_pixels_ <= quad_pixel_budget) break;
            const auto it = quads_.find(key);
            quad_pixels_ -= static_cast<long long>(it->second->width) * it->second->height;
            quads_.erase(it);
        }
    }
    // This frame's small quads become the previous frame's, against which draw_cached_quad
    // compares, and the next frame starts with an empty set.
    std::swap(seen_before_, seen_now_);
    seen_now_.clear();
    text_masks_.end_frame();
    // Masks carry no age, so past 512 they are all dropped and made again when next needed.
    if (shadows_.size() > 512) {
        for (auto& [k, s] : shadows_) cairo_surface_destroy(s);
        shadows_.clear();
    }
}

// Goes down into nested geometry because an outer layer painted from its kept pixels never runs
// its commands; the inner layers would look unused and be thrown away.
void CairoBackend::mark_used(const std::vector<Command>& commands) {
    for (const auto& c : commands) {
        auto* g = std::get_if<GeometryCommand>(&c);
        if (!g) continue;
        // Uses find, since indexing would add an empty entry for geometry that has no layer.
        if (auto it = layers_.find(g->geometry.get()); it != layers_.end()) it->second->used = true;
        mark_used(g->geometry->commands);
    }
}

PixelView CairoBackend::pixels() const {
    // Before the first whole frame the view has null data and zero size.
    if (!surface_) return {};
    return {cairo_image_surface_get_data(surface_), width_, height_, cairo_image_surface_get_stride(surface_)};
}

// An empty text means success, otherwise it tells what failed.
std::string CairoBackend::write_png(const std::string& path) const {
    if (!surface_) return "nothing rendered yet";
    cairo_status_t st = cairo_surface_write_to_png(surface_, path.c_str());
    return st == CAIRO_STATUS_SUCCESS ? std::string{} : std::string(cairo_status_to_string(st));
}

// Fills the plain rectangles gathered on the context's current path. It has to run before another
// command starts a path, changes the clip or paints, or the rectangles would be lost or land in
// the wrong order.
void CairoBackend::flush(cairo_t* cr, PlainRun& run) {
    if (!run.open) return;
    set_color(cr, run.color);
    cairo_fill(cr);
    run.open = false;
}

void CairoBackend::execute(cairo_t* cr, const std::vector<Command>& commands, Culling* cull) {
    // The run belongs to this call, so quads inside nested geometry are not joined with those
    // around it.
    PlainRun run;
    for (const auto& c : commands) {
        if (cull && draws(c)) {
            // The index moves on for a skipped command too, or all later ones would be compared
            // with the wrong bounds. Clips and translations are not skipped here, which keeps
            // saves and restores paired. Past the end of the list a command is drawn.
            const std::size_t at = cull->next++;
            if (at < cull->items->size()) {
                const core::Rectangle& b = (*cull->items)[at].bounds;
                if (std::none_of(cull->keep.begin(), cull->keep.end(), [&](const auto& k) { return k.intersects(b); }))
                    continue;
            }
        }
        // Quads are handled before the flush because draw_quad may extend the open run.
        if (auto* q = std::get_if<QuadCommand>(&c)) {
            draw_quad(cr, *q, run);
            continue;
        }
        flush(cr, run);
        if (auto* t = std::get_if<TextCommand>(&c)) {
            draw_text(cr, *t);
        } else if (auto* f = std::get_if<FillCommand>(&c)) {
            if (!append_path(cr, f->path)) continue;
            set_paint(cr, f->fill.paint);
            cairo_set_fill_rule(cr,
                                f->fill.rule == FillRule::NonZero ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        } else if (auto* s = std::get_if<StrokeCommand>(&c)) {
            const Stroke& st = s->stroke;
            if (!std::isfinite(st.width) || st.width <= 0 || !append_path(cr, s->path)) continue;
            set_paint(cr, st.paint);
            cairo_set_line_width(cr, st.width);
            cairo_set_line_cap(cr, st.cap == LineCap::Butt    ? CAIRO_LINE_CAP_BUTT
                                   : st.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
                                                              : CAIRO_LINE_CAP_SQUARE);
            cairo_set_line_join(cr, st.join == LineJoin::Miter   ? CAIRO_LINE_JOIN_MITER
                                    : st.join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                                                                 : CAIRO_LINE_JOIN_BEVEL);
            // Cairo refuses negative, non-finite or all-zero dashes; such a dash draws solid.
            std::vector<double> dashes;
            double total = 0;
            bool valid = true;
            for (float d : st.dash.segments) {
                if (!std::isfinite(d) || d < 0) valid = false;
                dashes.push_back(d);
                total += d;
            }
            if (valid && total > 0 && std::isfinite(st.dash.offset))
                cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), st.dash.offset);
            else
                cairo_set_dash(cr, nullptr, 0, 0);
            cairo_stroke(cr);
            // The dash would otherwise carry over to later strokes, such as the borders in
            // paint_quad, which do not set one.
            cairo_set_dash(cr, nullptr, 0, 0);
        } else if (auto* pc = std::get_if<PushClip>(&c)) {
            cairo_save(cr);
            cairo_new_path(cr);
            // A clip with non-finite bounds becomes empty and hides what follows until its pop.
            // The save above has already been made, so that pop still finds its partner.
            core::Rectangle r = finite(pc->bounds) ? pc->bounds : core::Rectangle{};
            cairo_rectangle(cr, r.x, r.y, std::max(r.width, 0.0f), std::max(r.height, 0.0f));
            cairo_clip(cr);
        } else if (std::holds_alternative<PopClip>(c) || std::holds_alternative<PopTranslation>(c)) {
            // Either pop undoes the latest save whatever pushed it, so pushes and pops must be
            // properly nested.
            cairo_restore(cr);
        } else if (auto* pt = std::get_if<PushTranslation>(&c)) {
            // Saved even when the offset is refused, for the sake of the matching pop.
            cairo_save(cr);
            if (std::isfinite(pt->offset.x) && std::isfinite(pt->offset.y))
                cairo_translate(cr, pt->offset.x, pt->offset.y);
        } else if (auto* g = std::get_if<GeometryCommand>(&c)) {
            draw_geometry(cr, *g);
        }
    }
    flush(cr, run);
}

void CairoBackend::draw_quad(cairo_t* cr, const QuadCommand& q, PlainRun& run) {
    if (!finite(q.quad.bounds)) return;
    // A copy, since snapping changes the bounds and the recorded command must stay as it is.
    Quad quad = q.quad;
    if (quad.snap) quad.bounds = snap(cr, quad.bounds);
    if (is_plain(quad, q.background) && quad.bounds.width > 0 && quad.bounds.height > 0) {
        const core::Rectangle& b = quad.bounds;
        // Every device pixel the rectangle touches.
        const auto [l, t, r, bt] = device_box(
            cr, b, [](double v) { return std::floor(v); }, [](double v) { return std::ceil(v); });
        // Joined only where no device pixel is shared: filled apart or together, the pixels match.
        const core::Color color = std::get<core::Color>(q.background);
        // A run that covers device columns 0 to 10 accepts a quad starting at 10, but not one at
        // 9.5, which rounds down to 9 and would share a column. The test uses the run's bounding
        // box, so a quad in a gap between joined ones starts a new run as well.
        const bool joins =
            run.open && run.color == color && (r <= run.left || l >= run.right || bt <= run.top || t >= run.bottom);
        if (!joins) {
            flush(cr, run);
            cairo_new_path(cr);
            run = {color, l, t, r, bt, true};
        } else {
            run.left = std::min(run.left, l);
            run.top = std::min(run.top, t);
            run.right = std::max(run.right, r);
            run.bottom = std::max(run.bottom, bt);
        }
        // Added to the path for now; the fill follows in flush, with the colour kept in the run.
        cairo_rectangle(cr, b.x, b.y, b.width, b.height);
        return;
    }
    flush(cr, run);
    if (layer_caching_ && worth_caching(quad, q.background) && draw_cached_quad(cr, quad, q)) return;
    paint_quad(cr, quad, q.background);
}

// Paints the quad from kept pixels, making them first if needed. False means that nothing was
// painted and the caller has to do it.
bool CairoBackend::draw_cached_quad(cairo_t* cr, const Quad& quad, const QuadCommand& q) {
    // Everything the quad touches, in device pixels.
    const core::Rectangle reach = quad_reach(quad);
    double x0 = reach.x, y0 = reach.y, x1 = reach.right(), y1 = reach.bottom();
    double bx = quad.bounds.x, by = quad.bounds.y;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &bx, &by);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || std::fabs(x0) > 1e6 ||
        std::fabs(y0) > 1e6)
        return false;
    // The layer starts on a whole pixel and covers each pixel touched: a reach from 10.3 to 20.6
    // starts at 10 and is 11 wide.
    const double ox = std::floor(x0), oy = std::floor(y0);
    const double w = std::ceil(x1) - ox, h = std::ceil(y1) - oy;
    // Huge ones would cost more memory than they save.
    if (w > 4096 || h > 4096) return false;
    // The same look at the same place within the pixel grid draws the same pixels anywhere.
    QuadCommand local = q;
    // The snapped quad goes into the key with its position set to zero, so that equal quads in
    // different places can share pixels; their place within the pixel is mixed in below.
    local.quad = quad;
    local.quad.bounds.x = 0;
    local.quad.bounds.y = 0;
    std::uint64_t key = fingerprint(Command{local});
    auto mix = [&](double v) {
        // Values are told apart in steps of 1/256, so 0.25 enters as 64. Multiplying and shifting
        // spread a small difference over the key and make the order of the values count.
        key = (key ^ static_cast<std::uint64_t>(std::llround(v * 256.0))) * 0x9E3779B97F4A7C15ull;
        key ^= key >> 29;
    };
    mix(bx - ox);
    mix(by - oy);
    mix(w);
    mix(h);
    mix(scale_);
    // A small quad is kept once it is drawn again in the next frame: one that moves on every frame
    // (a dragged marker, a tap that follows a handle) would only fill the cache with pixels that
    // are never used again, and drawn once it costs less than made into a layer.
    if (w * h < 32 * 32 && !quads_.contains(key)) {
        // Noted even though the quad is then painted directly. A quad that stays is painted
        // directly in the first frame, made into a layer in the second and copied from the third
        // on.
        seen_now_.insert(key);
        if (!seen_before_.contains(key)) return false;
    }
    auto& slot = quads_[key];
    if (!slot) {
        slot = std::make_unique<CachedQuad>();
        slot->width = static_cast<int>(w);
        slot->height = static_cast<int>(h);
        slot->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, slot->width, slot->height);
        cairo_t* lc = cairo_create(slot->surface);
        cairo_set_antialias(lc, antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        // The frame's transformation, moved so that the quad's reach starts at the layer's origin.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        m.x0 -= ox;
        m.y0 -= oy;
        cairo_set_matrix(lc, &m);
        paint_quad(lc, quad, q.background);
        cairo_destroy(lc);
        // Counted once when the pixels are made and taken off again when paint evicts them; the
        // two sums must use the same sizes for the budget to hold.
        quad_pixels_ += static_cast<long long>(slot->width) * slot->height;
    }
    slot->last_used = frame_;
    blit(cr, slot->surface, ox, oy);
    return true;
}

void CairoBackend::paint_quad(cairo_t* cr, const Quad& quad, const Background& background) {
    // The order is from back to front: shadow, background, border.
    if (quad.shadow.color.a > 0) draw_shadow(cr, quad);
    const core::Rectangle& b = quad.bounds;
    append_path(cr, Path().rounded_rectangle(b, quad.border.radius));
    set_background(cr, background, b);
    cairo_fill(cr);
    // At most half of the shorter side, so a quad 10 wide with a border of 8 gets 5 and the border
    // fills it without reaching outside.
    const float bw = std::min({quad.border.width, b.width * 0.5f, b.height * 0.5f});
    if (bw > 0 && std::isfinite(bw) && quad.border.color.a > 0) {
        // The border lies inside the bounds, following the corners at the smaller radius.
        Radius inner = quad.border.radius;
        // The stroke runs along its centre line, half a border inside the bounds, so the radius
        // shrinks by the same amount: radius 6 with a border of 2 is stroked at 5.
        for (float& r : inner.corners) r = std::max(r - bw * 0.5f, 0.0f);
        append_path(cr, Path().rounded_rectangle(b.shrink(bw * 0.5f), inner));
        set_color(cr, quad.border.color);
        cairo_set_line_width(cr, bw);
        cairo_stroke(cr);
    }
}

void CairoBackend::draw_shadow(cairo_t* cr, const Quad& quad) {
    const Shadow& s = quad.shadow;
    core::Rectangle b = quad.bounds.translate(s.offset);
    double x0 = b.x, y0 = b.y;
    cairo_user_to_device(cr, &x0, &y0);
    // Checked before any conversion to int: a huge or non-finite shadow is not drawn.
    if (!finite(b) || !std::isfinite(x0) || !std::isfinite(y0) || std::fabs(x0) > 1e6 || std::fabs(y0) > 1e6 ||
        b.width * scale_ > 8192.0f || b.height * scale_ > 8192.0f)
        return;
    const float blur = std::isfinite(s.blur_radius) ? std::clamp(s.blur_radius, 0.0f, 100.0f) * scale_ : 0.0f;
    // Three box passes of radius blur / 2 reach 1.5 times the blur, and one more pixel takes up
    // rounding. A blur radius of 12 at scale 2 gives a blur of 24 and a pad of 37 on each side.
    const int pad = static_cast<int>(std::ceil(blur * 1.5f)) + 1;
    const int w = static_cast<int>(std::ceil(b.width * scale_)) + 2 * pad;
    const int h = static_cast<int>(std::ceil(b.height * scale_)) + 2 * pad;
    if (w <= 0 || h <= 0) return;
    const auto& rc = quad.border.radius.corners;
    // Colour and position are left out, so quads that differ only in those share a mask. Blur and
    // radii are compared in quarter steps.
    auto key = std::make_tuple(w, h, static_cast<int>(blur * 4), static_cast<int>(rc[0] * 4),
                               static_cast<int>(rc[1] * 4), static_cast<int>(rc[2] * 4), static_cast<int>(rc[3] * 4));
    // A reference into the map, so assigning to it below stores the new mask.
    cairo_surface_t*& mask = shadows_[key];
    if (!mask) {
        mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* m = cairo_create(mask);
        cairo_scale(m, scale_, scale_);
        // The padding is counted in device pixels, while the mask is drawn in logical units under
        // the scale.
        const float p = static_cast<float>(pad) / scale_;
        append_path(m, Path().rounded_rectangle({p, p, b.width, b.height}, quad.border.radius));
        cairo_fill(m);
        cairo_destroy(m);
        if (blur > 0.5f) {
            // Pending drawing must reach memory before the bytes are read, and Cairo must be told
            // afterwards that they were changed behind its back.
            cairo_surface_flush(mask);
            unsigned char* data = cairo_image_surface_get_data(mask);
            int stride = cairo_image_surface_get_stride(mask);
            std::vector<float> img(static_cast<std::size_t>(w * h));
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) img[y * w + x] = data[y * stride + x];
            // The standard deviation is half of the blur radius.
            blur_a8(img, w, h, blur / 2.0f);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    data[y * stride + x] = static_cast<unsigned char>(std::clamp(img[y * w + x], 0.0f, 255.0f));
            cairo_surface_mark_dirty(mask);
        }
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    set_color(cr, s.color);
    // The shape begins `pad` pixels inside the mask, so the mask is moved back by that much. Whole
    // positions keep it from being resampled.
    cairo_mask_surface(cr, mask, std::round(x0) - pad, std::round(y0) - pad);
    cairo_restore(cr);
}

// Made on first use and kept until the back end is destroyed. The Cairo face relies on the
// FreeType one underneath, so that must live as long.
cairo_font_face_t* CairoBackend::font_face(const text::Face* face) {
    auto& f = faces_[face];
    if (!f) f = cairo_ft_font_face_create_for_ft_face(face->ft(), 0);
    return f;
}

void CairoBackend::draw_text(cairo_t* cr, const TextCommand& t) {
    if (!finite(t.position) || !finite(t.clip) || !std::isfinite(t.text.size) || t.text.size <= 0 ||
        t.text.size > 10000)
        return;
    auto line = text::shape(t.text.content, t.text.font, t.text.size);
    core::Point origin = text::baseline_origin(t.text, *line, t.position);
    // Tested again because the origin is computed from the shaped line, not just from the position
    // checked above.
    if (!finite(origin)) return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, t.clip.x, t.clip.y, std::max(t.clip.width, 0.0f), std::max(t.clip.height, 0.0f));
    cairo_clip(cr);
    set_color(cr, t.color);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    std::vector<cairo_glyph_t> glyphs;
    {
        // FreeType faces are shared with the shaper; use them one thread at a time.
        std::lock_guard lock(text::FontLibrary::instance().mutex());
        // Glyph by glyph drawing is the fallback for when the masks did not draw the line. Each
        // run has its own face, since one line may mix several.
        if (!text_masks_.draw(cr, line, origin, t.text.size, antialias_))
            for (const auto& run : line->runs) {
                glyphs.clear();
                for (const auto& g : run.glyphs) glyphs.push_back({g.index, origin.x + g.x, origin.y + g.y});
                cairo_set_font_face(cr, font_face(run.face));
                cairo_set_font_size(cr, t.text.size);
                cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
            }
    }
    // The toolkit's own icons, stroked at the text's size; never thinner than a pixel.
    const float s = t.text.size;
    for (const text::PlacedIcon& icon : line->icons) {
        cairo_new_path(cr);
        // Icon points are in units of the text size: 0.5 at size 16 lies 8 from the icon's origin.
        // On an empty path the first cairo_line_to acts as a move.
        for (const core::Point& p : icon.glyph->path)
            cairo_line_to(cr, origin.x + icon.x + p.x * s, origin.y + p.y * s);
        cairo_set_line_width(cr, std::max(icon.glyph->stroke * s, 1.0f));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void CairoBackend::draw_geometry(cairo_t* cr, const GeometryCommand& g) {
    const GeometryData& data = *g.geometry;
    if (!std::isfinite(g.offset.x) || !std::isfinite(g.offset.y)) return;
    if (!data.cached || !layer_caching_) {
        cairo_save(cr);
        cairo_translate(cr, g.offset.x, g.offset.y);
        // Runs without culling, because the display list index is advanced only for the scene's
        // own commands, not for those nested in geometry.
        execute(cr, data.commands);
        cairo_restore(cr);
        return;
    }
    double dx = g.offset.x, dy = g.offset.y;
    cairo_user_to_device(cr, &dx, &dy);
    if (!std::isfinite(dx) || !std::isfinite(dy)) return;
    // Splits the position into whole pixels for the blit and a fraction drawn into the layer.
    // Geometry that moves from 10.25 to 20.25 keeps the fraction 0.25 and reuses its pixels.
    const double ix = std::floor(dx), iy = std::floor(dy);
    const double fx = dx - ix, fy = dy - iy;
    auto& slot = layers_[&data];
    // The owner is compared as well as the address, in case new geometry sits where an older one
    // was freed. A different fraction or scale also calls for new pixels.
    if (!slot || slot->owner.expired() || slot->owner.lock() != g.geometry || std::fabs(slot->frac_x - fx) > 1e-3 ||
        std::fabs(slot->frac_y - fy) > 1e-3 || slot->scale != scale_) {
        slot = std::make_unique<CachedLayer>();
        slot->owner = g.geometry;
        slot->frac_x = fx;
        slot->frac_y = fy;
        slot->scale = scale_;
        auto extent = [&](float logical, double frac) {
            // The fraction is added before rounding up so that the last column is not cut off: 100
            // at scale 1.5 with a fraction of 0.25 needs 151 pixels.
            double v = std::ceil(static_cast<double>(logical) * scale_ + frac);
            return std::isfinite(v) ? static_cast<int>(std::clamp(v, 1.0, 16384.0)) : 1;
        };
        int w = extent(data.size.width, fx);
        int h = extent(data.size.height, fy);
        slot->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* lc = cairo_create(slot->surface);
        cairo_set_antialias(lc, antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
        cairo_translate(lc, fx, fy);
        cairo_scale(lc, scale_, scale_);
        // What the commands draw outside the geometry's size falls off the layer, unlike in the
        // direct path above.
        execute(lc, data.commands);
        cairo_destroy(lc);
    }
    // mark_used ran before a new layer existed, so without this mark it would be dropped at the
    // end of the same frame.
    slot->used = true;
    blit(cr, slot->surface, ix, iy);
}

}  // namespace toolkit::render
