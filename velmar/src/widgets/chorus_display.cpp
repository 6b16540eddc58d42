/*
 * Draws the last three seconds of a chorus's delay sweep, one curve per voice against a 0 to 40 ms
 * axis, as a picture that moves with the animation's running time. paint works out each frame from
 * the settings and that time. It limits the depth first, because the drift band and the curves
 * both depend on the limited value, then draws from back to front: grid, band, centre line,
 * curves, labels.
 */
#include "velmar/src/widgets/chorus_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dorvik/src/effects/chorus.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Cursor;
using toolkit::core::Horizontal;

// The delay axis (ms), the time shown (s, up to now) and the pixels between curve points.
constexpr float top_ms = 40.0f;
constexpr float shown_seconds = 3.0f;
constexpr int point_step = 3;
// The wet tone is off at this cutoff and above.
constexpr float tone_off_hz = 20000.0f;
// The most a full drift moves the delay, in ms.
constexpr float drift_reach_ms = 1.6f;

struct Plot {
    float x, y, w, h;
    // Larger delays lie higher: 40 ms is the top edge and 0 ms the bottom one. Nothing is clamped,
    // so other values land outside the plot.
    [[nodiscard]] float at(float ms) const { return y + h * (1 - ms / top_ms); }
};

Plot plot_of(const Rectangle& b) {
    // A 300 by 100 px panel gives a plot of 250 by 62 px, with 38 px free on the left, 12 on the
    // right, 22 above and 16 below. Both sizes stay at least 1 px; paint divides by the width.
    return {b.x + 38, b.y + 22, std::max(std::max(b.width - 16, 1.0f) - 34, 1.0f),
            std::max(std::max(b.height - 16, 1.0f) - 22, 1.0f)};
}

void text(Renderer& r, std::string_view s, float x, float y, Horizontal align, Color color, const Rectangle& clip) {
    draw_text(r, s, fonts::mono, axis_label_size, x, y, align, color, clip);
}

void draw_grid(Renderer& r, const Rectangle& b, const Plot& p) {
    for (int ms = 0; ms <= 40; ms += 10) {
        const float y = p.at(static_cast<float>(ms));
        fill_hline(r, p.x, y, p.w, Palette::surface_4);
        char label[8];
        std::snprintf(label, sizeof label, "%d", ms);
        text(r, label, p.x - 6, y, Horizontal::Right, Palette::text_dim, b);
    }
    // A line above the top axis label, which "delay (ms)" would touch at the plot's top.
    text(r, "delay (ms)", b.x + 8, b.y + 9, Horizontal::Left, Palette::text_muted, b);
    text(r, "now", p.x + p.w, b.y + 9, Horizontal::Right, Palette::text_muted, b);
}

void draw_tone_inset(Renderer& r, const Rectangle& b, const Plot& p, float tone, Color color) {
    constexpr int columns = 118;
    const Rectangle box{p.x + p.w - 138, p.y + 6, 130, 50};
    fill_rounded_rect(r, box, 4, Palette::bg_1.with_alpha(0.9f));
    stroke_filter_response(r, tone, 0, columns, columns, box.x, box.y, box.height, 1.5f, color);
    text(r, "wet tone", box.x + 6, box.y + 42, Horizontal::Left, Palette::text_muted, b);
}

}  // namespace

// Spaces the voices evenly from -spread to +spread: four voices with spread 1 get -1, -1/3, 1/3
// and 1. A lone voice gets 0, which also avoids dividing by voices - 1.
float chorus_voice_offset(int voices, int index, float spread) {
    if (voices < 2) return 0.0f;
    return spread * (2.0f * static_cast<float>(index) / static_cast<float>(voices - 1) - 1.0f);
}

// An offset of -1 gives a, 0 the midpoint and 1 gives b.
Color chorus_voice_color(float offset, Color a, Color b) { return lerp_color(a, b, (offset + 1) / 2); }

void ChorusDisplay::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const ChorusSettings& s = settings_;
    const Plot p = plot_of(b);
    panel_background(r, b);
    draw_grid(r, b, p);

    // The sweep never takes a voice below 1 ms.
    const float depth = std::min(s.depth, std::max(s.delay - 1, 0.0f));
    if (s.drift > 0) {
        // The band takes only the room the sweep leaves above 1 ms: delay 3 and depth 1.5 with
        // full drift give 0.5, not 1.6.
        const float band = std::min(drift_reach_ms * s.drift, std::max(s.delay - 1 - depth, 0.0f));
        const float top = p.at(s.delay + band);
        fill_quad(r, {p.x, top, p.w, p.at(s.delay - band) - top}, Palette::text_secondary.with_alpha(0.1f));
    }
    fill_hline(r, p.x, p.at(s.delay), p.w, Palette::line);

    const float now = running(ctx.tree);
    const int voices = std::clamp<int>(s.voices, 1, 4);
    // For a plot 250 px wide this is 83, so the points run from x = 0 to 249. The width is at
    // least 1 px, so the curve has a point for curve.back().
    const int last = static_cast<int>(std::floor(p.w)) / point_step;
    const float blend = s.triangle ? 1.0f : 0.0f;
    for (int i = 0; i < voices; ++i) {
        const Color color = chorus_voice_color(chorus_voice_offset(voices, i, s.spread), color_a_, color_b_);
        std::vector<Point> curve;
        curve.reserve(static_cast<std::size_t>(last + 1));
        for (int k = 0; k <= last; ++k) {
            const float x = static_cast<float>(point_step * k);
            // The right edge is the present and the left edge three seconds earlier, so the curves
            // scroll left as time runs.
            const float moment = now - shown_seconds * (1 - x / p.w);
            const float cycles = static_cast<float>(i) * s.phase + moment * s.rate;
            curve.push_back({p.x + x, p.at(s.delay + depth * dorvik::effects::chorus_sweep(cycles, blend))});
        }
        // Copied out before the curve is moved into the call below.
        const Point end = curve.back();
        stroke_polyline(r, std::move(curve), 1.8f, color);
        fill_dot(r, end.x, end.y, 3.5f, color);
    }

    char count[16];
    std::snprintf(count, sizeof count, "%d %s", voices, voices == 1 ? "voice" : "voices");
    text(r, count, p.x + 8, p.y + 8, Horizontal::Left, Palette::text_secondary, b);
    if (s.tone < tone_off_hz) draw_tone_inset(r, b, p, s.tone, color_a_);
}

}  // namespace velmar::widgets
