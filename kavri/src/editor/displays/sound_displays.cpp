/*
 * Paints four sound displays: one formant's grain or pulse train, the summed waveform, the
 * spectrum and a single formant's resonance. Each draw_picture gives its state's pictures a look,
 * the values to compare, and a callback that paints the layer; captions, badges and readouts go
 * straight to the renderer afterwards. The curve functions supply the numbers and the code here
 * maps them to pixels. The grain's layer and its texts both work out their captions from the same
 * snapshot and bounds, so that the trace and the plates agree.
 */
#include "kavri/src/editor/displays/sound_displays.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "kavri/src/dsp/count_cast.h"
#include "kavri/src/editor/displays/sound_curves.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"

namespace kavri::editor::displays {
namespace {

using toolkit::core::Color;
using toolkit::core::Horizontal;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;
using velmar::widgets::Palette;
namespace draw = velmar::widgets;
namespace fonts = velmar::widgets::fonts;

// How far above the grain display's bottom edge a trace keeps clear of the caption plates: their
// centre line 7 px up, half their 12-px height and a 2-px gap.
constexpr float caption_clearance = 7.0f + 6.0f + 2.0f;

// Points per half pixel across the width: 2·w + 1 of them.
std::size_t half_pixel_count(float width) {
    // The result is the index of the last point, not the number of points: callers loop from 0 to
    // n inclusive and place point i at i / 2 px. The cap bounds their buffers at 65537 points.
    return static_cast<std::size_t>(dsp::floor_count(2.0f * width, 0, 1U << 16));
}
std::size_t pixel_count(float width) { return static_cast<std::size_t>(dsp::floor_count(width, 0, 1U << 16)); }

// The time the grain display spans and where its marker (the rise, or a pulse's width) stands.
struct GrainSpan {
    int pulses = 1;
    float span = 0;
    float marker_x = 0;
};
GrainSpan grain_span(const DisplaySnapshot& s, const Rectangle& b) {
    const dsp::Formant& f1 = s.formants[0];
    GrainSpan g;
    g.pulses = vosim_pulse_count(s, f1.frequency);
    // A pulse train gets a tenth more time than it fills, so the last pulse ends before the right
    // edge: 5 pulses at 500 Hz take 10 ms of an 11 ms span. A FOF grain fills the whole width.
    g.span = s.vosim ? 1.1f * std::max(static_cast<float>(g.pulses) / f1.frequency, 0.001f) : fof_grain_window(s);
    // The rise is capped as in FofShape, so the marker stands where the drawn attack ends. For
    // pulses it is one pulse's width in time: 0.7 of a slot at 500 Hz is 1.4 ms.
    const float marker = s.vosim ? vosim_pulse_width(s) / f1.frequency : std::min(s.rise, 0.5f * g.span);
    g.marker_x = b.x + b.width * std::clamp(g.span > 0 ? marker / g.span : 0.0f, 0.0f, 1.0f);
    return g;
}

// The grain display's captions: the right one always, the marker's name beside the marker where
// it keeps clear of the right one. Each sits on a plate 2 px wider than its text on either side.
struct GrainCaptions {
    std::string right;
    const char* marker = "";
    float y = 0, right_left = 0, right_width = 0, marker_left = 0, marker_width = 0;
    bool marker_shown = false;
};
GrainCaptions grain_captions(const DisplaySnapshot& s, const Rectangle& b, const GrainSpan& g) {
    GrainCaptions c;
    c.y = b.y + b.height - 7;
    c.right = "decay = bandwidth";
    if (s.vosim) {
        const dsp::Formant& f1 = s.formants[0];
        char buffer[64];
        // The same ratio from pulse to pulse that formant_wave applies, so the caption describes
        // the drawn train: 80 Hz of bandwidth at 800 Hz reads 0.73.
        const double decay = std::exp(-std::numbers::pi * f1.bandwidth / std::max(f1.frequency, 1.0f));
        std::snprintf(buffer, sizeof buffer, g.pulses == 1 ? "%d pulse · b %.2f" : "%d pulses · b %.2f", g.pulses,
                      decay);
        c.right = buffer;
    }
    c.right_width = draw::measure_text(c.right, fonts::mono, 10);
    c.right_left = b.x + b.width - 8 - c.right_width;
    c.marker = s.vosim ? "width" : "rise";
    c.marker_width = draw::measure_text(c.marker, fonts::mono, 10);
    c.marker_left = g.marker_x + 4;
    // A wide pulse puts the marker under the right caption: its name gives way.
    c.marker_shown = c.marker_left + c.marker_width + 6 <= c.right_left;
    return c;
}

// Whether `x` lies over a caption's plate or within 2 px of its sides, where a trace's slope could
// still reach its corner.
bool over_a_plate(const GrainCaptions& c, float x) {
    const auto over = [x](float left, float width) { return left - 4 <= x && x <= left + width + 4; };
    return over(c.right_left, c.right_width) || (c.marker_shown && over(c.marker_left, c.marker_width));
}

bool same(const dsp::Formant& a, const dsp::Formant& b) {
    return a.frequency == b.frequency && a.bandwidth == b.bandwidth && a.level == b.level;
}

}  // namespace

GrainLook GrainLook::of(const DisplaySnapshot& s) {
    GrainLook look;
    look.vosim = s.vosim;
    look.rise = s.rise;
    look.f1 = s.formants[0];
    // Length and pitch reach a FOF grain through its window alone: at a length of 50 ms, going
    // from 200 to 300 Hz changes neither the window nor the look. A pulse train needs both, since
    // its pulse count comes from them.
    if (s.vosim) {
        look.pitch = s.pitch;
        look.length = s.length;
    } else {
        look.window = fof_grain_window(s);
    }
    return look;
}

bool operator==(const GrainLook& a, const GrainLook& b) {
    return a.vosim == b.vosim && a.rise == b.rise && a.window == b.window && a.pitch == b.pitch &&
           a.length == b.length && same(a.f1, b.f1);
}

bool operator==(const SpectrumLook& a, const SpectrumLook& b) {
    for (std::size_t k = 0; k < dsp::formant_count; ++k)
        if (!same(a.formants[k], b.formants[k])) return false;
    return a.focused == b.focused;
}

bool operator==(const FormantPlotLook& a, const FormantPlotLook& b) {
    return same(a.formant, b.formant) && a.highlighted == b.highlighted;
}

void GrainShapeView::draw_picture(Renderer& r, const GrainState& state, const Rectangle& b) const {
    state.picture.draw(r, GrainLook::of(*snapshot_), b,
                       [&](Renderer& layer, const Rectangle& at) { draw_layer(layer, at); });
    paint_texts(r, b);
}

void WaveformView::draw_picture(Renderer& r, const WaveformState& state, const Rectangle& b) const {
    // The whole snapshot is the look, since the preview depends on pitch, rise, length, octave and
    // all the formants.
    state.picture.draw(r, *snapshot_, b, [&](Renderer& layer, const Rectangle& at) { draw_layer(layer, at); });
}

void FormantPlot::draw_picture(Renderer& r, const FormantPlotState& state, const Rectangle& b) const {
    state.picture.draw(r, FormantPlotLook{*formant_, highlighted_}, b,
                       [&](Renderer& layer, const Rectangle& at) { draw_layer(layer, at); });
    paint_texts(r, b);
}

void SpectrumView::draw_picture(Renderer& r, const SpectrumState& state, const Rectangle& b) const {
    const SpectrumLook look{snapshot_->formants, focused_};
    // The stored look's own focus is put into the comparison, so only the formants decide: moving
    // the focus keeps the peak and saves its 500 envelope evaluations. This step comes first
    // because the harmonics, envelope and badges below are measured against state.peak.
    if (!state.peak_of || !(*state.peak_of == SpectrumLook{look.formants, state.peak_of->focused})) {
        state.peak = spectrum_peak(look.formants);
        state.peak_of = look;
    }
    state.grid.draw(r, {}, b, [&](Renderer& layer, const Rectangle& at) { paint_grid(layer, at); });
    // Painted between the two pictures, so the bars lie over the grid and under the envelope. They
    // follow the pitch, which the look does not carry.
    paint_harmonics(r, b, state.peak);
    state.envelope.draw(r, look, b,
                        [&](Renderer& layer, const Rectangle& at) { paint_envelope(layer, at, state.peak); });
    paint_texts(r, b, state.peak);
}

void GrainShapeView::draw_layer(Renderer& r, const Rectangle& b) const {
    const DisplaySnapshot& s = *snapshot_;
    const dsp::Formant& f1 = s.formants[0];
    const float yc = b.y + 0.5f * b.height;
    draw::fill_hline(r, b.x, yc, b.width, Palette::surface_4);

    const GrainSpan g = grain_span(s, b);
    draw::fill_vline(r, g.marker_x, b.y + 4, b.height - 8, Palette::surface_5);

    // At least 1, since the sample times below divide by n even when the width is under half a
    // pixel.
    const std::size_t n = std::max<std::size_t>(half_pixel_count(b.width), 1);
    std::vector<WaveSample> samples(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
        samples[i] = formant_wave(s, f1, static_cast<float>(i) / static_cast<float>(n) * g.span);
    const float clear = b.y + b.height - caption_clearance;
    float k = 0.4f * b.height;
    // A grain still loud where a caption sits (a long rise puts its peak there) is drawn lower, so
    // that its troughs keep above the plates as a pulse train's tails do; any other keeps its height.
    if (!s.vosim) {
        const GrainCaptions captions = grain_captions(s, b, g);
        float loudest = 0;
        for (std::size_t i = 0; i <= n; ++i)
            if (over_a_plate(captions, b.x + 0.5f * static_cast<float>(i)))
                loudest = std::max(loudest, samples[i].envelope);
        // At a height of 100, yc is 50, clear 85 and k 40. An envelope of 1 over a plate would
        // reach 90, so k drops to 35; one of 0.8 reaches 82 and leaves k alone.
        if (yc + k * loudest > clear) k = std::max(clear - yc, 0.0f) / loudest;
    }
    // A pulse train stands on its zero line, which stays clear of the caption plates below it, so
    // that the pulses' tails do not run behind them.
    const float zero = std::min(yc + k, clear);
    std::vector<Point> wave, upper, lower;
    wave.reserve(n + 1);
    upper.reserve(n + 1);
    if (!s.vosim) lower.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i) {
        const WaveSample& w = samples[i];
        const float x = b.x + 0.5f * static_cast<float>(i);
        if (s.vosim) {
            // Scaled so that a value of 1 reaches yc − k wherever the zero line stands: at a
            // height of 100, from 85 up to 10. Pulse values are not negative, so the train stays
            // above its line.
            wave.push_back({x, zero - (zero - yc + k) * w.value});
            upper.push_back({x, zero - (zero - yc + k) * w.envelope});
        } else {
            wave.push_back({x, yc - k * w.value});
            upper.push_back({x, yc - k * w.envelope});
            lower.push_back({x, yc + k * w.envelope});
        }
    }
    draw::stroke_dashed_polyline(r, upper, 3, 3, 1, Palette::line, b);
    if (!s.vosim) draw::stroke_dashed_polyline(r, lower, 3, 3, 1, Palette::line, b);
    draw::stroke_polyline(r, std::move(wave), 1.5f, Palette::accent);
}

void GrainShapeView::paint_texts(Renderer& r, const Rectangle& b) const {
    // These must be the captions draw_layer used when it lowered the trace to clear the plates; a
    // change of placement has to reach both.
    const GrainCaptions c = grain_captions(*snapshot_, b, grain_span(*snapshot_, b));
    // Each caption on a plate, as the formant readout: the pulse train's zero line runs along them.
    const auto plate = [&](float left, float width) {
        draw::fill_rounded_rect(r, {left - 2, c.y - 6, width + 4, 12}, 3, Palette::surface_4.with_alpha(0.85f));
    };
    if (c.marker_shown) {
        plate(c.marker_left, c.marker_width);
        draw::draw_text(r, c.marker, fonts::mono, 10, c.marker_left, c.y, Horizontal::Left, Palette::text_muted, b);
    }
    plate(c.right_left, c.right_width);
    draw::draw_text(r, c.right, fonts::mono, 10, b.x + b.width - 8, c.y, Horizontal::Right, Palette::text_muted, b);
}

void WaveformView::draw_layer(Renderer& r, const Rectangle& b) const {
    const DisplaySnapshot& s = *snapshot_;
    const PreviewSetup setup = preview_setup(s);
    // One line for each period that starts inside the window: 110 Hz gives ceil(4.4) = 5, from 0
    // to 36.4 ms. The cap is reached at 10 kHz.
    const std::uint32_t lines =
        std::min<std::uint32_t>(dsp::floor_count(std::ceil(preview_seconds / setup.period), 0), 400);
    for (std::uint32_t i = 0; i < lines; ++i)
        draw::fill_vline(r, b.x + static_cast<float>(i) * setup.period / preview_seconds * b.width, b.y + 4,
                         b.height - 8, Palette::surface_5);

    const std::size_t n = half_pixel_count(b.width);
    std::vector<float> samples(n + 1);
    // The trace is scaled to its own loudest finite sample, so it shows shape and not level.
    // Starting above 0 lets silence draw as a flat line instead of dividing by 0.
    float peak = 1e-6f;
    for (std::size_t i = 0; i <= n; ++i) {
        samples[i] = waveform_preview(i, n, setup.period, setup.window, s, setup.amplitudes);
        if (std::isfinite(samples[i])) peak = std::max(peak, std::fabs(samples[i]));
    }
    // Summed pulses do not go below 0, so their base line lies 6 px above the bottom and they use
    // all but 12 px of the height. FOF grains swing both ways around the middle.
    const float yc = s.vosim ? b.y + b.height - 6 : b.y + 0.5f * b.height;
    const float k = s.vosim ? b.height - 12 : 0.4f * b.height;
    std::vector<Point> points;
    points.reserve(n + 1);
    for (std::size_t i = 0; i <= n; ++i)
        points.push_back({b.x + 0.5f * static_cast<float>(i), yc - samples[i] / peak * k});
    draw::stroke_polyline(r, std::move(points), 1.25f, Palette::accent);
}

// Depends on the bounds alone, hence the empty look it is drawn with. The uprights stand at 1, 2,
// 3 and 4 kHz, in line with the labels of paint_texts.
void SpectrumView::paint_grid(Renderer& r, const Rectangle& b) {
    const SpectrumBand band = SpectrumBand::of(b);
    draw::fill_hline(r, b.x, band.bottom, b.width, Palette::surface_4);
    for (const float k : {0.2f, 0.4f, 0.6f, 0.8f})
        draw::fill_vline(r, b.x + k * b.width, b.y + 8, band.bottom - (b.y + 8), Palette::surface_4);
}

void SpectrumView::paint_harmonics(Renderer& r, const Rectangle& b, float peak) const {
    const Formants& formants = snapshot_->formants;
    const SpectrumBand band = SpectrumBand::of(b);
    for (const float hz : spectrum_harmonics(snapshot_->pitch)) {
        const float x = b.x + hz / spectrum_top_hz * b.width;
        const float y = band.y_of_depth(spectrum_depth(formants, peak, hz));
        // The bar runs from the envelope down to the band's foot; a harmonic 54 dB or more below
        // the peak has depth 1 and so no height.
        draw::fill_quad(r, {x - 1, y, 2, std::max(band.bottom - y, 0.0f)}, Palette::text.with_alpha(0.32f));
    }
}

void SpectrumView::paint_envelope(Renderer& r, const Rectangle& b, float peak) const {
    const Formants& formants = snapshot_->formants;
    const SpectrumBand band = SpectrumBand::of(b);
    const std::size_t columns = pixel_count(b.width);
    std::vector<Point> curve;
    curve.reserve(columns + 1);
    for (std::size_t i = 0; i <= columns; ++i) curve.push_back(spectrum_curve(i, band, formants, peak));
    // The fill must come before the stroke, which takes the points with std::move.
    draw::fill_under_curve(r, curve, band.bottom, Palette::accent.with_alpha(0.08f), b);
    draw::stroke_polyline(r, std::move(curve), 1.5f, Palette::accent);
}

void SpectrumView::paint_texts(Renderer& r, const Rectangle& b, float peak) const {
    const Formants& formants = snapshot_->formants;
    const SpectrumBand band = SpectrumBand::of(b);
    static constexpr const char* numbers[] = {"1", "2", "3", "4", "5"};
    for (std::size_t j = 0; j < dsp::formant_count; ++j) {
        const auto at = spectrum_badge(band, formants, peak, j);
        if (!at) continue;
        // Two discs make the ring: the inner one covers all but 1.2 px of the outer, whose colour
        // marks the focused formant.
        draw::fill_dot(r, at->x, at->y, spectrum_badge_radius, j == focused_ ? Palette::accent : Palette::line);
        draw::fill_dot(r, at->x, at->y, spectrum_badge_inner_radius, Palette::surface_2);
        draw::draw_text(r, numbers[j], fonts::mono, 10, at->x, at->y, Horizontal::Center, Palette::text, b);
    }

    static constexpr const char* labels[] = {"0", "1k", "2k", "3k", "4k", "5k"};
    // std::clamp needs its limits in order, so hi is held at lo when the plot is narrower than 8
    // px.
    const float lo = b.x + 4, hi = std::max(b.x + b.width - 4, lo);
    for (int k = 0; k <= 5; ++k) {
        const float x = std::clamp(b.x + static_cast<float>(k) / 5 * b.width, lo, hi);
        const Horizontal align = k == 0 ? Horizontal::Left : k == 5 ? Horizontal::Right : Horizontal::Center;
        draw::draw_text(r, labels[k], fonts::mono, 9.5f, x, b.y + b.height - 7, align, Palette::text_dim, b);
    }
}

void FormantPlot::draw_layer(Renderer& r, const Rectangle& b) const {
    const Color line = highlighted_ ? Palette::accent : Palette::text_secondary;
    const Color fill = highlighted_ ? Palette::accent.with_alpha(0.18f) : Palette::text_secondary.with_alpha(0.08f);
    const dsp::Formant& formant = *formant_;
    const float peak = formant_plot_peak(formant);
    const std::size_t columns = pixel_count(b.width);
    std::vector<Point> curve;
    curve.reserve(columns + 1);
    for (std::size_t i = 0; i <= columns; ++i) curve.push_back(formant_plot_curve(i, b, formant, peak));
    draw::fill_under_curve(r, curve, b.y + b.height, fill, b);
    draw::stroke_polyline(r, std::move(curve), 1.25f, line);
}

void FormantPlot::paint_texts(Renderer& r, const Rectangle& b) const {
    // The readout keeps clear of the peak: at the right where it fits there, else on the side away
    // from the peak in the longest form that fits beside it, else as it is at the right.
    const float peak_x = b.x + formant_->frequency / spectrum_top_hz * b.width;
    // Both rooms are 2 px tighter than the text positions used below, which leaves place for the
    // plate's margin: a readout that just fits ends its plate 3 px from the peak.
    const float right_room = b.x + b.width - 8 - (peak_x + 3), left_room = peak_x - 3 - (b.x + 8);
    // formant_plot_readout takes 10 px off the width it is given, so adding 10 lets the text fill
    // the whole room.
    const auto fitting = [&](float room) { return formant_plot_readout(*formant_, std::min(room + 10, b.width)); };
    auto readout = formant_plot_readout(*formant_, b.width);
    if (!readout) return;
    bool left = false;
    if (draw::measure_text(*readout, fonts::mono, 9) > right_room) {
        // In a width of 120, a formant at 3750 Hz peaks at 90 px, leaving 19 px on the right and
        // 79 on the left, so the readout goes left. At 1250 Hz the rooms are swapped and it stays
        // right.
        const bool away_left = peak_x > b.x + b.width / 2;
        // When even the bare frequency is too long for that side, the readout chosen for the full
        // width stays at the right.
        if (auto shorter = fitting(away_left ? left_room : right_room)) {
            readout = std::move(shorter);
            left = away_left;
        }
    }
    const float tw = draw::measure_text(*readout, fonts::mono, 9);
    const float text_x = left ? b.x + 6 : b.x + b.width - 6;
    draw::fill_rounded_rect(r, {left ? text_x - 2 : text_x - tw - 2, b.y + 2, tw + 4, 12}, 3,
                            Palette::surface_4.with_alpha(0.85f));
    draw::draw_text(r, *readout, fonts::mono, 9, text_x, b.y + 8, left ? Horizontal::Left : Horizontal::Right,
                    Palette::text_muted, b);
}

}  // namespace kavri::editor::displays
