/*
 * Turns rectangles, curves and text into renderer primitives. Filled shapes become quads, with
 * gradients laid over a base quad where a face needs shading. Strokes converge on the
 * stroke_into_frame overload that takes a Stroke, which moves the path into a frame's local
 * coordinates and draws the finished geometry back in place. Coordinates stay in the caller's
 * space until that point. Since nothing is kept between calls, the order of calls is the painting
 * order, and later shapes cover earlier ones.
 */
#include "velmar/src/widgets/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dorvik/src/effects/chorus.h"
#include "toolkit/src/render/display_list.h"
#include "toolkit/src/render/frame.h"
#include "toolkit/src/text/shaper.h"
#include "velmar/src/widgets/gradients.h"

namespace velmar::widgets {
namespace {

using toolkit::render::Border;
using toolkit::render::Path;
using toolkit::render::Quad;
using toolkit::render::Shadow;
using toolkit::render::Stroke;

constexpr float pi = std::numbers::pi_v<float>;

// Faces and dots keep their exact place; only the 1-px lines and plain rectangles snap to whole
// pixels, so that they stay crisp.
void quad(Renderer& r, const Rectangle& rect, float radius, const toolkit::render::Background& bg, bool snap = false,
          Shadow shadow = {}) {
    // The transparent border of width 0 is there only to carry the corner radius.
    r.fill_quad(Quad(rect, Border{Color::transparent(), 0, radius}, shadow, snap), bg);
}

// Black at `alpha` at the top edge fading out over the top 3 px (at most half the height).
void inner_shade(Renderer& r, const Rectangle& rect, float radius, float alpha) {
    // Gradient stops are fractions of the height: 20 px gives 3 / 20 = 0.15, while 4 px would give
    // 0.75 and is held at 0.5. The floor of 1 keeps an empty rectangle from dividing by zero.
    const float end = std::min(3.0f / std::max(rect.height, 1.0f), 0.5f);
    const Color shade = Color::black().with_alpha(0.55f * alpha);
    quad(r, rect, radius, linear_gradient_180({{0, shade}, {end, shade.with_alpha(0)}}));
}

Stroke round_stroke(float width, Color color) {
    return Stroke(color, width, toolkit::render::LineCap::Round, toolkit::render::LineJoin::Round);
}

}  // namespace

// Snapping is on here, unlike in the rounded helpers, so edges at fractional positions move to
// whole pixels.
void fill_quad(Renderer& r, const Rectangle& rect, Color color) { quad(r, rect, 0, color, true); }

void fill_rounded_rect(Renderer& r, const Rectangle& rect, float radius, Color color) { quad(r, rect, radius, color); }

// A corner radius of half the side turns the square into a circle.
void fill_dot(Renderer& r, float cx, float cy, float radius, Color color) {
    quad(r, {cx - radius, cy - radius, 2 * radius, 2 * radius}, radius, color);
}

void fill_hline(Renderer& r, float x, float y, float length, Color color) {
    fill_quad(r, {x, y - 0.5f, length, 1}, color);
}

void fill_vline(Renderer& r, float x, float y, float length, Color color) {
    fill_quad(r, {x - 0.5f, y, 1, length}, color);
}

void panel_background(Renderer& r, const Rectangle& rect) {
    r.fill_quad(Quad(rect, Border{Palette::bg_0, 1, 4}, {}, false), Palette::bg_1);
    // The area inside the 1 px border. Its corner radius of 3 below is the outer 4 less that
    // border, so the shade follows the border's inner edge.
    const Rectangle inner{rect.x + 1, rect.y + 1, std::max(rect.width - 2, 0.0f), std::max(rect.height - 2, 0.0f)};
    // Used only by the low-panel branch, where the shade spans the whole inner height: at 5 px, 3
    // / 5 is held at 0.5.
    const float end = std::min(3.0f / std::max(rect.height - 2, 1.0f), 0.5f);
    const Color shade = Color::black().with_alpha(0.55f);
    // Below its top 3 px the shade is clear: a quad of 8 px (past the corners) draws all of it, and
    // the back end need not composite the rest of the panel once more.
    if (inner.height > 8)
        quad(r, {inner.x, inner.y, inner.width, 8}, 3,
             linear_gradient_180({{0, shade}, {3.0f / 8, shade.with_alpha(0)}}));
    else
        quad(r, inner, 3, linear_gradient_180({{0, shade}, {end, shade.with_alpha(0)}}));
    // This highlight lies on the pixel row just below the rectangle, so a caller that clips to the
    // rectangle loses it. The inset of 4 matches the corner radius.
    fill_quad(r, {rect.x + 4, rect.bottom(), std::max(rect.width - 8, 0.0f), 1}, Color::white().with_alpha(0.07f));
}

void fill_track(Renderer& r, const Rectangle& rect, float radius, float alpha) {
    quad(r, rect, radius, Palette::bg_2.scale_alpha(alpha));
    inner_shade(r, rect, radius, alpha);
    // The inset stops at half the width, so a radius of 8 on a track 10 px wide gives 5 and a
    // highlight of no width, not one that starts past the middle.
    const float i = std::min(radius, rect.width / 2);
    fill_quad(r, {rect.x + i, rect.bottom(), std::max(rect.width - 2 * i, 0.0f), 1},
              Color::white().with_alpha(0.07f * alpha));
}

void fill_idle_face(Renderer& r, const Rectangle& rect, float radius, Color top, Color bottom, float alpha) {
    // The base gradient carries the drop shadow; the second quad adds only the edges and is clear
    // in between.
    quad(r, rect, radius, linear_gradient_180({{0, top.scale_alpha(alpha)}, {1, bottom.scale_alpha(alpha)}}), false,
         Shadow{Color::black().with_alpha(0.45f * alpha), {0, 1}, 2});
    // One pixel as a fraction of the height: 20 px puts the stops at 0, 0.05, 0.95 and 1. The
    // floor of 2 limits this to 0.5, so the two inner stops can meet but never cross.
    const float d = 1.0f / std::max(rect.height, 2.0f);
    const Color gloss = Color::white().with_alpha(0.07f * alpha);
    const Color shade = Color::black().with_alpha(0.28f * alpha);
    quad(r, rect, radius,
         linear_gradient_180({{0, gloss},
                              {std::min(d, 1.0f), gloss.with_alpha(0)},
                              {std::clamp(1 - d, 0.0f, 1.0f), shade.with_alpha(0)},
                              {1, shade}}));
}

// Takes the bottom colour before the top one, the reverse of fill_idle_face. Both are plain
// colours, so the compiler does not notice a swap.
void fill_active_face(Renderer& r, const Rectangle& rect, float radius, Color bottom, Color top, float alpha) {
    quad(r, rect, radius, linear_gradient_180({{0, top.scale_alpha(alpha)}, {1, bottom.scale_alpha(alpha)}}));
    inner_shade(r, rect, radius, alpha);
}

void stroke_into_frame(Renderer& r, const Path& path, const Rectangle& bounds, float width, Color color) {
    stroke_into_frame(r, path, bounds, round_stroke(width, color));
}

void stroke_into_frame(Renderer& r, const Path& path, const Rectangle& bounds, Stroke stroke) {
    if (path.empty()) return;
    // Taken before the stroke is moved from below. Round caps and joins reach half the width past
    // the path, so growing by the full width leaves room for them, provided that `bounds` covers
    // the path.
    const Rectangle extent = bounds.expand(stroke.width);
    toolkit::render::Frame frame(extent.size());
    // The path keeps the caller's coordinates: the translation brings the extent's corner to the
    // frame's origin, and draw_geometry adds the same offset back.
    frame.translate({-extent.x, -extent.y}, [&](toolkit::render::Frame& f) { f.stroke(path, std::move(stroke)); });
    r.draw_geometry(frame.into_geometry(), {extent.x, extent.y});
}

// Runs `draw` once, before returning, on a renderer of its own, so the callback may capture locals
// by reference. It must draw from 0, 0 rather than from the widget's position.
toolkit::render::Geometry recorded_layer(toolkit::core::Size size, const std::function<void(Renderer&)>& draw) {
    Renderer recorder;
    recorder.reset(size);
    draw(recorder);
    auto data = std::make_shared<toolkit::render::GeometryData>();
    data->size = size;
    data->commands = recorder.scene().base;
    data->cached = true;
    // The summary reads the copied commands, so they must be in place first; the bounds and the
    // fingerprint then describe exactly what the piece holds.
    const toolkit::render::CommandSummary summary = toolkit::render::summarize(data->commands);
    data->bounds = summary.bounds;
    data->fingerprint = summary.fingerprint;
    return toolkit::render::Geometry(std::move(data));
}

void stroke_polyline(Renderer& r, std::vector<Point> points, float width, Color color) {
    stroke_point_slice(r, points, width, color);
}

void stroke_point_slice(Renderer& r, std::span<const Point> points, float width, Color color) {
    if (points.empty()) return;
    const Path path = Path::polyline(points);
    // The frame takes its size from the points themselves, so points far outside the widget make
    // it larger.
    stroke_into_frame(r, path, path.bounds(), width, color);
}

void stroke_line(Renderer& r, float x1, float y1, float x2, float y2, float width, Color color) {
    const Point ends[] = {{x1, y1}, {x2, y2}};
    stroke_point_slice(r, ends, width, color);
}

// The order of the angles does not matter: (0, π/2) and (π/2, 0) both give the quarter from 12 to
// 3 o'clock.
Path arc_path(float cx, float cy, float radius, float a, float b) {
    // From the top, clockwise, to the path's angles, which start at 3 o'clock.
    return Path().arc({cx, cy}, radius, std::min(a, b) - pi / 2, std::max(a, b) - pi / 2);
}

void stroke_arc(Renderer& r, float cx, float cy, float radius, float a, float b, float width, Color color) {
    // The bounds are the whole circle's square even for a short arc, which spares working out the
    // arc's own extent.
    stroke_into_frame(r, arc_path(cx, cy, radius, a, b), {cx - radius, cy - radius, 2 * radius, 2 * radius}, width,
                      color);
}

void stroke_circle(Renderer& r, float cx, float cy, float radius, int first, int last, float width, Color color) {
    std::vector<Point> points;
    for (int i = first; i <= last; ++i) {
        // With y growing downwards, rising angles run clockwise: i = 12 is the bottom and i = 36
        // the top. The polyline is open, so a full circle needs point 48 to come back to point 0.
        const float a = 2 * pi * static_cast<float>(i) / 48;
        points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    stroke_polyline(r, std::move(points), width, color);
}

void stroke_dashed_polyline(Renderer& r, std::span<const Point> points, float dash, float gap, float width, Color color,
                            const Rectangle& bounds) {
    if (points.empty()) return;
    Stroke stroke = round_stroke(width, color);
    stroke.dash.segments = {dash, gap};
    // Uses the caller's bounds rather than the points' own, so they must cover the curve.
    stroke_into_frame(r, Path::polyline(points), bounds, std::move(stroke));
}

void stroke_waveform(Renderer& r, std::span<const float> samples, std::size_t first, float left, float centre,
                     float scale, float height, float width, Color color) {
    std::vector<Point> points;
    // The sizes are unsigned: without the test, a `first` past the end would wrap to a huge
    // reservation.
    points.reserve(samples.size() > first ? samples.size() - first : 0);
    // The index also sets x, so skipping samples does not shift the rest: `first` = 100 starts 50
    // px right of `left`.
    for (std::size_t i = first; i < samples.size(); ++i)
        points.push_back({left + 0.5f * static_cast<float>(i), centre - samples[i] / scale * height});
    stroke_polyline(r, std::move(points), width, color);
}

void stroke_mapped_points(Renderer& r, std::span<const std::pair<float, float>> points, PointTransform t, float width,
                          Color color) {
    std::vector<Point> mapped;
    mapped.reserve(points.size());
    // Scales before it offsets, so the offset is where the point (0, 0) lands; a negative scale_y
    // makes larger values go up.
    for (const auto& [x, y] : points) mapped.push_back({t.offset_x + t.scale_x * x, t.offset_y + t.scale_y * y});
    stroke_polyline(r, std::move(mapped), width, color);
}

void stroke_filter_response(Renderer& r, float cutoff, int first, int last, int columns, float left, float top,
                            float height, float width, Color color) {
    constexpr float display_rate = 48000.0f;
    std::vector<Point> points;
    // At least 1, so that a display without columns does not divide by zero.
    const float n = static_cast<float>(std::max(columns, 1));
    for (int i = std::max(first, 0); i < last; ++i) {
        // Equal steps in x are equal frequency ratios: column 0 is 100 Hz, the middle about 1414
        // Hz, and column n would be 20 kHz.
        const float f = 100.0f * std::pow(200.0f, static_cast<float>(i) / n);
        const float m = dorvik::effects::lowpass_response(cutoff, f, display_rate);
        // The share of the 24 dB range lost: a magnitude of 0.5 is about 6 dB down, so 0.25. The
        // floor of 1e-6 keeps the logarithm finite, and the clamp holds gains above 1 on the top
        // line.
        const float drop = std::clamp(-20.0f * std::log10(std::max(m, 1e-6f)) / 24.0f, 0.0f, 1.0f);
        points.push_back({left + 6 + static_cast<float>(i), top + 8 + drop * (height - 22)});
    }
    stroke_polyline(r, std::move(points), width, color);
}

void fill_under_curve(Renderer& r, std::span<const Point> points, float base_y, Color color, const Rectangle& bounds) {
    if (points.empty()) return;
    Path path;
    // The outline rises from the base under the first point, follows the curve, drops to the base
    // under the last point and closes. The frame is exactly `bounds`, with no margin added.
    path.move_to({points.front().x, base_y});
    for (const Point& p : points) path.line_to(p);
    path.line_to({points.back().x, base_y}).close();
    toolkit::render::Frame frame(bounds.size());
    frame.translate({-bounds.x, -bounds.y}, [&](toolkit::render::Frame& f) { f.fill(path, color); });
    r.draw_geometry(frame.into_geometry(), {bounds.x, bounds.y});
}

void draw_text(Renderer& r, std::string_view text, const toolkit::text::Font& font, float size, float x, float y,
               toolkit::core::Horizontal align, Color color, const Rectangle& clip) {
    // The text is copied into a string of its own, so the caller's view need only last for this
    // call.
    toolkit::text::Text t{std::string(text), size, 1.3f, font, align, toolkit::core::Vertical::Center};
    r.fill_text(t, {x, y}, color, clip);
}

float measure_text(std::string_view text, const toolkit::text::Font& font, float size) {
    return toolkit::text::measure({std::string(text), size, 1.3f, font}).width;
}

float text_width_estimate(std::string_view text, float size) {
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    const auto characters =
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // "Decay" at size 10 gives 5 · 10 · 0.6 = 30 px. A two-byte "é" counts once, as its second
    // byte has the top bits 10.
    return static_cast<float>(characters) * size * 0.6f;
}

}  // namespace velmar::widgets
