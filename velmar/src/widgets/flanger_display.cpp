/*
 * Computes and draws the comb response of a flanger for both channels as its sweep moves.
 * `flanger_delays` turns the settings and a time into four delays in samples, `flanger_comb_db`
 * gives the level at one frequency for one delay, and `comb_curve` samples that across the plot.
 * `paint` reads the clock once, so both channels show the same moment, and recomputes all four
 * curves on each call. The settings are fixed at construction; only the time moves the picture.
 */
#include "velmar/src/widgets/flanger_display.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

#include "dorvik/src/effects/chorus.h"
#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Cursor;
using toolkit::core::Horizontal;

// Delays, the damping coefficient and the notch spacing are all worked out at this rate, so a
// delay in samples means the same in each of them.
constexpr float display_rate = 48000.0f;
constexpr float samples_per_ms = display_rate / 1000.0f;
constexpr float top_hz = 10000.0f;
// The level axis: +18 dB at the top to -36 dB at the bottom.
constexpr float top_db = 18.0f;
// `draw_axes` divides this into three steps labelled 18 dB apart by a literal of its own, so the
// two must change together.
constexpr float range_db = 54.0f;

float sweep(float cycles, bool triangle) { return dorvik::effects::chorus_sweep(cycles, triangle ? 1.0f : 0.0f); }

struct Plot {
    float x, y, w, h;
    [[nodiscard]] float bottom() const { return y + h; }
};

// Leaves room for the level labels on the left and the frequency labels below. Bounds of 300 by
// 150 give a plot of 250 by 104; both sizes stay at least 1, since `comb_curve` divides by the
// width.
Plot plot_of(const Rectangle& b) {
    return {b.x + 38, b.y + 22, std::max(std::max(b.width - 16, 1.0f) - 34, 1.0f),
            std::max(std::max(b.height - 16, 1.0f) - 30, 1.0f)};
}

void draw_axes(Renderer& r, const Plot& p, const Rectangle& clip) {
    for (int i = 0; i <= 10; i += 2) {
        const float x = p.x + static_cast<float>(i) * 1000 * p.w / top_hz;
        fill_vline(r, x, p.y, p.h, Palette::surface_4);
        char label[8] = "0";
        if (i > 0) std::snprintf(label, sizeof label, "%dk", i);
        draw_text(r, label, fonts::mono, axis_label_size, x, p.bottom() + 10, Horizontal::Center, Palette::text_dim,
                  clip);
    }
    for (int i = 0; i <= 3; ++i) {
        const float y = p.y + static_cast<float>(i) * p.h / 3;
        fill_hline(r, p.x, y, p.w, i == 1 ? Palette::surface_5 : Palette::surface_4);
        char label[8];
        std::snprintf(label, sizeof label, "%.0f", static_cast<double>(top_db - static_cast<float>(i) * 18));
        draw_text(r, label, fonts::mono, axis_label_size, p.x - 6, y, Horizontal::Right, Palette::text_dim, clip);
    }
}

// One point every 2 px, a step that the fill in `paint` relies on. Levels off the axis are held at
// its edges, so a deep notch runs flat along the bottom at -36 dB.
std::vector<Point> comb_curve(const FlangerSettings& s, const Plot& p, float delay) {
    std::vector<Point> points;
    const auto last = static_cast<int>(std::floor(p.w));
    points.reserve(static_cast<std::size_t>(last / 2 + 1));
    for (int x = 0; x <= last; x += 2) {
        const float f = top_hz * static_cast<float>(x) / p.w;
        const float db = flanger_comb_db(s, f, delay);
        points.push_back({p.x + static_cast<float>(x), p.y + clamp_normalized((top_db - db) / range_db) * p.h});
    }
    return points;
}

}  // namespace

FlangerDelays flanger_delays(const FlangerSettings& s, float seconds) {
    const float centre = s.delay * samples_per_ms;
    const float depth = s.depth * samples_per_ms;
    const float cycles = seconds * s.rate;
    // One sample more than the sweep reaches, never below two: the flanger's read behind its write.
    auto comb = [](float d) { return std::max(d, 1.0f) + 1; };
    // With a delay of 3 ms and a depth of 2 ms the centre is 144 samples and the depth 96, so the
    // extremes are 48 + 1 = 49 and 240 + 1 = 241. A depth above the delay would make the shortest
    // negative; `comb` holds it at 2.
    return {comb(centre + sweep(cycles, s.triangle) * depth),
            comb(centre + sweep(cycles + s.phase, s.triangle) * depth), comb(centre - depth), comb(centre + depth)};
}

float flanger_comb_db(const FlangerSettings& s, float frequency, float delay) {
    using C = std::complex<float>;
    const float w = 2 * std::numbers::pi_v<float> * frequency / display_rate;
    C loop = 1.0f;
    if (s.damp < 20000.0f) {
        // One-pole low-pass inside the feedback loop, with unity gain at 0 Hz. The floor of 10 Hz
        // keeps q below 1; at q = 1 the next line would be 0 / 0 at 0 Hz.
        const float q = std::exp(-2 * std::numbers::pi_v<float> * std::max(s.damp, 10.0f) / display_rate);
        loop = (1.0f - q) / (1.0f - q * std::polar(1.0f, -w));
    }
    const C z = std::polar(1.0f, -w * delay);
    // Feedback within ±0.95 keeps the divisor at 0.05 or more, as the loop filter's gain never
    // exceeds 1. Without feedback and at a mix of 0.5, the sum cancels wherever the delay is an
    // odd number of half periods.
    const C y = (1.0f - s.mix) + s.mix * z / (1.0f - s.feedback * loop * z);
    return 20.0f * std::log10(std::max(std::abs(y), 0.001f));
}

std::string flanger_notch_text(const FlangerSettings& s, float left_delay) {
    if (!(s.mix > 0.001f)) return "mix 0: dry, no comb";
    char text[48];
    // Notches lie one over the delay apart: 145 samples give 48000 / 145, shown as 331 Hz. The
    // delay must not be zero; those from `flanger_delays` are at least 2.
    std::snprintf(text, sizeof text, "notches every %.0f Hz", static_cast<double>(display_rate / left_delay));
    return text;
}

void FlangerDisplay::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const Plot p = plot_of(b);
    panel_background(r, b);
    draw_axes(r, p, b);

    const float seconds = running(ctx.tree);
    const FlangerDelays d = flanger_delays(settings_, seconds);
    stroke_polyline(r, comb_curve(settings_, p, d.shortest), 1, Palette::line);
    stroke_polyline(r, comb_curve(settings_, p, d.longest), 1, Palette::line);
    stroke_polyline(r, comb_curve(settings_, p, d.right), 1.2f, right_.with_alpha(0.85f));
    std::vector<Point> left = comb_curve(settings_, p, d.left);
    const Color under = left_.with_alpha(0.12f);
    for (const Point& q : left) {
        // The 2 px width matches the step of `comb_curve`: wider quads would overlap and darken
        // the translucent fill, narrower ones leave gaps. This must come before the stroke, which
        // moves the points away.
        if (p.bottom() - q.y > 0.5f) fill_quad(r, {q.x, q.y, 2, p.bottom() - q.y}, under);
    }
    stroke_polyline(r, std::move(left), 1.8f, left_);

    draw_text(r, "left orange, right cyan", fonts::mono, axis_label_size, p.x + 8, p.y + 8, Horizontal::Left,
              Palette::text_secondary, b);
    draw_text(r, flanger_notch_text(settings_, d.left), fonts::mono, axis_label_size, p.x + p.w - 4, p.y + 8,
              Horizontal::Right, Palette::text_secondary, b);
}

}  // namespace velmar::widgets
