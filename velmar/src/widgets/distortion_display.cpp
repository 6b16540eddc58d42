/*
 * Draws a distortion's settings as four plots on one panel: the transfer curve in a square on the
 * left and, stacked in a column beside it, a sine before and after shaping, the harmonic levels
 * and the filter responses. paint() gets the layout from areas_of() and hands it to the four
 * drawing functions. The first three plots take their signal from shaped(); the harmonics come
 * from a Fourier sum over one shaped cycle, weighted by the same tone response the filters plot
 * shows.
 */
#include "velmar/src/widgets/distortion_display.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "dorvik/src/effects/distortion_curves.h"
#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/display_colors.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Cursor;
using toolkit::core::Horizontal;

constexpr float pi = std::numbers::pi_v<float>;
constexpr float display_rate = 48000.0f;
// Harmonic n is weighted by the tone response at n times this frequency, so the third is read at
// 1320 Hz.
constexpr float fundamental_hz = 440.0f;
// Points of the transfer and in-and-out curves, and samples of the cycle the harmonics come from.
constexpr int curve_steps = 120;
constexpr std::size_t cycle_samples = 256;

struct Areas {
    float y0, w, h;
    float square, left, top;     // the transfer square
    float column, column_width;  // the right column
    float wave_height;           // "in and out"
    float caption_y, bar_height, base;
    float filters_top, filters_height;
};

// Bounds of 616 by 316 at the origin give w = 600 and h = 300, a square of 240 at x = 16 and a
// column from 280 to 600, 16 pixels short of the right edge. The bars stand on about 184, the
// filters start 34 lower, and 14 pixels stay free below for labels. On tiny bounds the floors of
// 20 win, and parts can then pass the edges.
Areas areas_of(const Rectangle& b) {
    Areas a{};
    a.y0 = b.y + 8;
    a.w = std::max(b.width - 16, 1.0f);
    a.h = std::max(b.height - 16, 1.0f);
    a.square = std::max(std::min(a.h - 24, 0.4f * a.w), 20.0f);
    a.left = b.x + 16;
    a.top = a.y0 + (a.h - a.square) / 2;
    a.column = a.left + a.square + 24;
    a.column_width = std::max(b.x + a.w - a.column, 20.0f);
    a.wave_height = 0.22f * (a.h - 12);
    a.caption_y = a.y0 + 14 + a.wave_height + 24 - 10;
    a.bar_height = 0.26f * (a.h - 12);
    a.base = a.y0 + 38 + a.wave_height + a.bar_height;
    a.filters_top = a.base + 34;
    a.filters_height = std::max(a.y0 + a.h - a.filters_top - 14, 20.0f);
    return a;
}

// The curves pass a limit of 1.0 to stay inside their plots; the harmonics pass 1.1 and so take in
// a little beyond full scale.
float shaped(const DistortionSettings& s, float x, float limit) {
    return std::clamp(dorvik::effects::distortion_transfer(s.shape, s.drive, s.bias, x), -limit, limit);
}

void caption(Renderer& r, std::string_view text, float x, float y, const Rectangle& clip) {
    draw_text(r, text, fonts::mono, axis_label_size, x, y, Horizontal::Left, Palette::text_muted, clip);
}

void draw_transfer(Renderer& r, const DistortionSettings& s, const Areas& a, Color accent, const Rectangle& clip) {
    const float o = a.square, l = a.left, t = a.top;
    fill_hline(r, l, t + o / 2, o, Palette::surface_4);
    fill_vline(r, l + o / 2, t, o, Palette::surface_4);
    stroke_line(r, l, t + o, l + o, t, 1, Palette::line);
    std::vector<Point> curve;
    curve.reserve(curve_steps + 1);
    for (int i = 0; i <= curve_steps; ++i) {
        // The step count is halved as an integer, so curve_steps must stay even for the last input
        // to be exactly 1. An input of 0.5 shaped to 0.8 lands three quarters across and a tenth
        // of the square below its top, above the unity diagonal.
        const float in = static_cast<float>(i) / (curve_steps / 2) - 1;
        const float out = shaped(s, in, 1.0f);
        curve.push_back({l + (in + 1) / 2 * o, t + (1 - (out + 1) / 2) * o});
    }
    stroke_polyline(r, std::move(curve), 2, accent);
    caption(r, "transfer", l + 4, t + 8, clip);
}

void draw_in_and_out(Renderer& r, const DistortionSettings& s, const Areas& a, Color accent, const Rectangle& clip) {
    caption(r, "in and out", a.column, a.y0 + 6, clip);
    const float middle = a.y0 + 14 + a.wave_height / 2;
    fill_hline(r, a.column, middle, a.column_width, Palette::surface_4);
    std::vector<Point> in, out;
    in.reserve(curve_steps + 1);
    out.reserve(curve_steps + 1);
    for (int i = 0; i <= curve_steps; ++i) {
        const float phase = 4 * pi * static_cast<float>(i) / curve_steps;  // two cycles
        const float x = a.column + static_cast<float>(i) * a.column_width / curve_steps;
        // Screen y grows downwards, hence the minus. At 0.45 either way a full-scale wave fills
        // nine tenths of the plot's height.
        in.push_back({x, middle - 0.45f * a.wave_height * std::sin(phase)});
        out.push_back({x, middle - 0.45f * a.wave_height * shaped(s, std::sin(phase), 1.0f)});
    }
    stroke_polyline(r, std::move(in), 1.2f, Palette::line);
    stroke_polyline(r, std::move(out), 1.8f, accent);
}

void draw_harmonics(Renderer& r, const DistortionSettings& s, const Areas& a, Color accent, const Rectangle& clip) {
    const bool even = shows_even_harmonics(s.bias);
    caption(r, even ? "harmonics (even in cyan)" : "harmonics", a.column, a.caption_y, clip);
    const auto amplitudes = distortion_harmonics(s);
    const float pitch = a.column_width / shown_harmonics;
    for (std::size_t i = 0; i < shown_harmonics; ++i) {
        const std::size_t n = i + 1;
        const float amplitude = amplitudes[i];
        // An amplitude of 1.3 fills the height, so the fundamental of a unit square wave, 4/pi or
        // about 1.27, just fits before the tone response. The floor of one pixel keeps silent
        // harmonics visible.
        const float height = std::max(std::clamp(amplitude / 1.3f, 0.0f, 1.0f) * a.bar_height, 1.0f);
        const float x = a.column + static_cast<float>(i) * pitch;
        Color color = Palette::line;
        if (n > 1) {
            const Color hue = even && n % 2 == 0 ? second_curve_color : accent;
            // Opacity runs from 0.35 for silence to full at an amplitude of 0.5; 0.1 gives 0.48.
            color = hue.with_alpha(std::clamp(2 * amplitude, 0.0f, 1.0f) * 0.65f + 0.35f);
        }
        fill_quad(r, {x + 2, a.base - height, std::max(pitch - 4, 1.0f), height}, color);
        // Narrow bars would run their two-digit numbers together: then every other one is named.
        if (pitch < 16 && n % 2 == 0) continue;
        draw_text(r, std::to_string(n), fonts::mono, axis_label_size, x + pitch / 2, a.base + 8, Horizontal::Center,
                  Palette::text_dim, clip);
    }
}

// One magnitude curve of the filters plot: a point every second pixel, +6 dB at the top to
// -36 dB at the bottom.
template <class Magnitude>
std::vector<Point> filter_curve(const Areas& a, Magnitude magnitude) {
    const float m = a.column_width;
    const auto count = static_cast<std::size_t>(std::ceil(m / 2));
    std::vector<Point> points;
    points.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const float c = 2.0f * static_cast<float>(k);
        // The column covers 20 Hz to 20 kHz logarithmically, so its middle is about 632 Hz. The
        // grid in draw_filters() uses the inverse of this mapping and must change with it.
        const float f = 20.0f * std::pow(1000.0f, std::clamp(c / m, 0.0f, 1.0f));
        const float db = 20.0f * std::log10(std::max(magnitude(f), 1e-6f));
        const float drop = (6 - db) / 42;
        points.push_back({a.column + c, a.filters_top + clamp_normalized(drop) * a.filters_height});
    }
    return points;
}

void draw_filters(Renderer& r, const DistortionSettings& s, const Areas& a, Color accent, const Rectangle& clip) {
    const float yf = a.filters_top, j = a.filters_height, m = a.column_width;
    caption(r, "filters", a.column, yf - 10, clip);
    struct Grid {
        float hz;
        const char* label;
    };
    for (const Grid g : {Grid{100, "100"}, Grid{1000, "1k"}, Grid{10000, "10k"}}) {
        const float x = a.column + std::clamp(std::log(g.hz / 20) / std::log(1000.0f), 0.0f, 1.0f) * m;
        fill_vline(r, x, yf, j, Palette::surface_4);
        draw_text(r, g.label, fonts::mono, axis_label_size, x, yf + j + 8, Horizontal::Center, Palette::text_dim, clip);
    }
    // 0 dB, at the same 6/42 of the height that filter_curve() gives it.
    fill_hline(r, a.column, yf + j / 7, m, Palette::surface_5);

    using namespace dorvik::effects;
    stroke_polyline(r, filter_curve(a, [&](float f) { return highpass_magnitude(s.low_cut, f, display_rate); }), 1.6f,
                    low_cut_color);
    stroke_polyline(
        r, filter_curve(a, [&](float f) { return distortion_tone_response(s.tone, s.presence, f, display_rate); }),
        1.6f, accent);
    // With nothing kept the curve would lie flat on the plot's floor, so both it and its legend
    // entry are left out. A keep of 0.5 puts the passband of the lows at -6 dB, 12/42 down the
    // plot.
    const bool lows = s.keep > 0;
    if (lows) {
        stroke_polyline(
            r,
            filter_curve(a, [&](float f) { return s.keep * crossover_magnitudes(s.crossover, f, display_rate).low; }),
            1.4f, second_curve_color);
    }

    // Right-aligned from the column's right edge, the last entry first.
    struct Entry {
        std::string_view name;
        Color color;
    };
    const Entry entries[] = {
        {"low cut", low_cut_color}, {"tone + presence", accent}, {"clean lows", second_curve_color}};
    float right = a.column + m;
    // Counts down because each name is placed to the left of the one before. The clean lows stand
    // last in the array, so starting from 2 skips them.
    for (std::size_t i = lows ? 3 : 2; i-- > 0;) {
        draw_text(r, entries[i].name, fonts::mono, axis_label_size, right, yf - 10, Horizontal::Right, entries[i].color,
                  clip);
        right -= text_width_estimate(entries[i].name, axis_label_size) + 12;
    }
}

}  // namespace

// Amplitudes of the harmonics that a full-scale sine gains from the shaper, by a direct Fourier
// sum. The sum starts at n = 1, so the constant offset a bias can cause is not reported. Of the
// filters just the tone and presence count here; the low cut and the clean lows have no part in
// it.
std::array<float, shown_harmonics> distortion_harmonics(const DistortionSettings& s) {
    // One cycle of e^(-j 2 pi m / N), shared by every harmonic.
    static const auto turn = [] {
        std::array<std::pair<double, double>, cycle_samples> t{};
        for (std::size_t m = 0; m < cycle_samples; ++m) {
            const double a = 2 * std::numbers::pi * static_cast<double>(m) / cycle_samples;
            t[m] = {std::cos(a), -std::sin(a)};
        }
        return t;
    }();
    std::array<float, cycle_samples> cycle{};
    for (std::size_t k = 0; k < cycle_samples; ++k)
        cycle[k] = shaped(s, std::sin(2 * pi * static_cast<float>(k) / cycle_samples), 1.1f);
    std::array<float, shown_harmonics> out{};
    for (std::size_t n = 1; n <= shown_harmonics; ++n) {
        double re = 0, im = 0;
        for (std::size_t k = 0; k < cycle_samples; ++k) {
            // Whole turns drop out of the angle, so the index can wrap: n = 3 and k = 100 give
            // 300, which reads entry 44. One table thus serves all harmonics.
            const auto [c, sn] = turn[n * k % cycle_samples];
            re += cycle[k] * c;
            im += cycle[k] * sn;
        }
        // The factor 2/N makes this a peak amplitude: an unshaped unit sine sums to 128 over 256
        // samples and yields 1.
        const float magnitude = static_cast<float>(2.0 / cycle_samples * std::hypot(re, im));
        out[n - 1] = magnitude * dorvik::effects::distortion_tone_response(
                                     s.tone, s.presence, static_cast<float>(n) * fundamental_hz, display_rate);
    }
    return out;
}

// Affects the bars' colours and the caption; the amplitudes themselves are computed the same way
// on either side of the threshold.
bool shows_even_harmonics(float bias) { return std::fabs(bias) > 0.01f; }

void DistortionDisplay::paint(const Drawing& ctx) const {
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    panel_background(ctx.r, b);
    // The settings and the accent are handed over as the picture's look, and they are all the
    // drawing functions depend on besides the area; a further input would have to join them. The
    // layout is taken from the rectangle the callback receives, not from b, because the layer can
    // have its own origin.
    ctx.state<DistortionDisplayState>().picture.draw(ctx.r, {settings_, accent_}, b,
                                                     [&](Renderer& layer, const Rectangle& at) {
                                                         const Areas a = areas_of(at);
                                                         draw_transfer(layer, settings_, a, accent_, at);
                                                         draw_in_and_out(layer, settings_, a, accent_, at);
                                                         draw_harmonics(layer, settings_, a, accent_, at);
                                                         draw_filters(layer, settings_, a, accent_, at);
                                                     });
}

}  // namespace velmar::widgets
