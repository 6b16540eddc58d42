// The immediate drawing helpers every custom widget and display draws through: filled quads,
// the faces and backgrounds built from them, stroked and filled paths, and text. Each takes
// the renderer of the widget being drawn, numbers in logical pixels and a colour, and emits
// its primitive at once; none keeps state. Arc angles are measured from straight up,
// clockwise: 0 is 12 o'clock, π/2 is 3 o'clock.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/src/core/alignment.h"
#include "toolkit/src/render/path.h"
#include "toolkit/src/render/renderer.h"
#include "toolkit/src/render/stroke.h"
#include "toolkit/src/text/font.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;

// Filled quads.
void fill_quad(Renderer& r, const Rectangle& rect, Color color);
void fill_rounded_rect(Renderer& r, const Rectangle& rect, float radius, Color color);
void fill_dot(Renderer& r, float cx, float cy, float radius, Color color);
// One pixel thick, centred on y (on x for the vertical line).
void fill_hline(Renderer& r, float x, float y, float length, Color color);
void fill_vline(Renderer& r, float x, float y, float length, Color color);

// Composite faces and backgrounds; the alpha fades the whole thing.
void panel_background(Renderer& r, const Rectangle& rect);
void fill_track(Renderer& r, const Rectangle& rect, float radius, float alpha);
// Raised: top to bottom gradient with a drop shadow, a pixel of gloss and a pixel of shade.
void fill_idle_face(Renderer& r, const Rectangle& rect, float radius, Color top, Color bottom, float alpha);
// Pressed in: gradient with an inner shade at the top.
void fill_active_face(Renderer& r, const Rectangle& rect, float radius, Color bottom, Color top, float alpha);

// Where every stroke ends: the path stroked solid with round caps and joins into a fresh piece of
// geometry spanning `bounds` grown by the width, drawn into the renderer.
void stroke_into_frame(Renderer& r, const toolkit::render::Path& path, const Rectangle& bounds, float width,
                       Color color);
void stroke_into_frame(Renderer& r, const toolkit::render::Path& path, const Rectangle& bounds,
                       toolkit::render::Stroke stroke);

// What `draw` records, as one piece of geometry of `size` drawn in its own coordinates, which the
// back end keeps as pixels for as long as the piece itself is kept.
[[nodiscard]] toolkit::render::Geometry recorded_layer(toolkit::core::Size size,
                                                       const std::function<void(Renderer&)>& draw);

// Open polylines; nothing for no points.
void stroke_polyline(Renderer& r, std::vector<Point> points, float width, Color color);
void stroke_point_slice(Renderer& r, std::span<const Point> points, float width, Color color);
void stroke_line(Renderer& r, float x1, float y1, float x2, float y2, float width, Color color);
// The arc from the smaller to the larger angle, clockwise.
[[nodiscard]] toolkit::render::Path arc_path(float cx, float cy, float radius, float a, float b);
void stroke_arc(Renderer& r, float cx, float cy, float radius, float a, float b, float width, Color color);
// Through the 48ths of a turn from `first` to `last` inclusive, 0 at 3 o'clock, clockwise: 0 to 48
// is the whole circle.
void stroke_circle(Renderer& r, float cx, float cy, float radius, int first, int last, float width, Color color);
// Starts with a dash at the first point.
void stroke_dashed_polyline(Renderer& r, std::span<const Point> points, float dash, float gap, float width, Color color,
                            const Rectangle& bounds);
// Two samples per pixel from `left`; a sample v sits at centre − v / scale · height.
void stroke_waveform(Renderer& r, std::span<const float> samples, std::size_t first, float left, float centre,
                     float scale, float height, float width, Color color);
struct PointTransform {
    float offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
};
void stroke_mapped_points(Renderer& r, std::span<const std::pair<float, float>> points, PointTransform transform,
                          float width, Color color);
// The one-pole low-pass magnitude over columns first..last (last exclusive) of n: 100 Hz to 20 kHz
// on a log axis, 0 dB at top + 8, 24 dB down at top + height − 14.
void stroke_filter_response(Renderer& r, float cutoff, int first, int last, int columns, float left, float top,
                            float height, float width, Color color);

// The area between the curve and `base_y`; nothing for no points.
void fill_under_curve(Renderer& r, std::span<const Point> points, float base_y, Color color, const Rectangle& bounds);

// One line centred vertically on y and placed on x by `align`, clipped to `clip`.
void draw_text(Renderer& r, std::string_view text, const toolkit::text::Font& font, float size, float x, float y,
               toolkit::core::Horizontal align, Color color, const Rectangle& clip);
[[nodiscard]] float measure_text(std::string_view text, const toolkit::text::Font& font, float size);
// characters · size · 0.6: enough to place short labels without a font.
[[nodiscard]] float text_width_estimate(std::string_view text, float size);

}  // namespace velmar::widgets
