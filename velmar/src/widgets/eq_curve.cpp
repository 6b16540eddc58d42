/*
 * Draws the equaliser's response as a filled curve with five handles and turns drags back into
 * parameter changes. `handle_params` fixes the band order, and the handles, their lit state and
 * the drag events all index by it; in each entry the frequency comes first and the gain, if there
 * is one, second. `paint` takes the grid and curve from the kept picture, then draws the handles
 * over it from the current values. `on_event` leaves pointer tracking to `update_handles`, whose
 * drag state `paint` and `interaction` read, and converts only the reported position into values.
 */
#include "velmar/src/widgets/eq_curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/src/params/float_range.h"
#include "dorvik/src/effects/eq_design.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/plot.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using framework::params::FloatParam;
using toolkit::core::Horizontal;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;

// The level axis spans ±24 dB: 0 dB halfway down.
constexpr float db_span = 48.0f;

// Fraction of the plot height from the top: +12 dB gives 0.5 - 12 / 48 = 0.25. Levels beyond the
// axis stay on its edge.
float level_of(float db) { return clamp_normalized(0.5f - db / db_span); }

struct GridLine {
    float hz;
    const char* label;
};
constexpr GridLine decades[] = {{100, "100"}, {1000, "1k"}, {10000, "10k"}};

}  // namespace

// The floor of 1 px keeps the divisions by width and height in `draw_response` and `on_event` away
// from zero in tiny bounds.
Rectangle EqCurve::plot(const Rectangle& b) {
    return {b.x + 8, b.y + 8, std::max(b.width - 16, 1.0f), std::max(b.height - 16, 1.0f)};
}

std::array<HandleParams, EqCurve::bands> EqCurve::handle_params() const {
    return {HandleParams(eq_.lcut), HandleParams(eq_.lfreq, eq_.lgain), HandleParams(eq_.mfreq, eq_.mgain),
            HandleParams(eq_.hfreq, eq_.hgain), HandleParams(eq_.hcut)};
}

std::array<Point, EqCurve::bands> EqCurve::handles(const Rectangle& p) const {
    std::array<Point, bands> out;
    const auto params = handle_params();
    for (std::size_t k = 0; k < bands; ++k) {
        const auto own = params[k].params();
        const float gain = own.size() > 1 ? own[1]->value() : 0.0f;
        out[k] = {p.x + log_freq_position(own[0]->value()) * p.width, p.y + level_of(gain) * p.height};
    }
    return out;
}

bool EqCurve::band_active(std::size_t band) const {
    const auto params = handle_params();
    const auto own = params[band].params();
    if (own.size() > 1) return std::fabs(own[1]->value()) > 0.01f;
    // Judged on the position without host modulation, so modulation alone can't light a parked
    // cut; the gain test above does include it.
    const float v = own[0]->unmodulated_normalized_value();
    return v > 0.001f && v < 0.999f;
}

void EqCurve::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle bounds = ctx.bounds();
    if (!bounds.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<EqCurveState>();
    panel_background(r, bounds);
    const dorvik::effects::EqSettings settings{eq_.lcut.value(),  eq_.lfreq.value(), eq_.lgain.value(),
                                               eq_.mfreq.value(), eq_.mgain.value(), eq_.mq.value(),
                                               eq_.hfreq.value(), eq_.hgain.value(), eq_.hcut.value()};
    // The key must hold each value `draw_response` reads, or a change would leave the old picture
    // standing. `mq` belongs in it although no handle sets it, since it shapes the curve.
    state.picture.draw(r, {settings, accent_}, bounds,
                       [&](Renderer& layer, const Rectangle& at) { draw_response(layer, at, settings); });

    const auto& drag = state.drag;
    const auto points = handles(plot(bounds));
    for (std::size_t k = 0; k < bands; ++k) {
        const bool lit = (drag.dragging && drag.drag_index == k) || (drag.hovered && drag.hover_index == k);
        fill_dot(r, points[k].x, points[k].y, lit ? 6.0f : 4.5f, band_active(k) ? accent_ : Palette::line);
    }
}

void EqCurve::draw_response(Renderer& r, const Rectangle& bounds, const dorvik::effects::EqSettings& settings) const {
    const Rectangle p = plot(bounds);
    for (const GridLine& line : decades) {
        const float x = p.x + log_freq_position(line.hz) * p.width;
        fill_vline(r, x, p.y, p.height, Palette::surface_4);
        draw_text(r, line.label, fonts::mono, axis_label_size, x, bounds.y + p.height, Horizontal::Center,
                  Palette::text_dim, bounds);
    }
    for (auto [at, label] : {std::pair{0.25f, "+12"}, std::pair{0.75f, "-12"}}) {
        const float y = p.y + at * p.height;
        fill_hline(r, p.x, y, p.width, Palette::surface_4);
        draw_text(r, label, fonts::mono, axis_label_size, p.x + 4, y - 7, Horizontal::Left, Palette::text_dim, bounds);
    }
    const float zero = p.y + 0.5f * p.height;
    fill_hline(r, p.x, zero, p.width, Palette::surface_5);

    const int columns = static_cast<int>(p.width);
    std::vector<Point> curve;
    curve.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const float hz = log_freq_at(std::min(1.0f, static_cast<float>(i) / p.width));
        const float y = p.y + level_of(dorvik::effects::eq_response(settings, hz, display_rate)) * p.height;
        const float x = p.x + static_cast<float>(i);
        // The fill runs between the curve and the 0 dB line, so a boost is filled from above it
        // and a cut from below.
        fill_column(r, x, y, zero, accent_);
        curve.push_back({x, y});
    }
    stroke_polyline(r, std::move(curve), 1.75f, accent_);
}

void EqCurve::on_event(const Input& ctx) {
    auto& shell = ctx.shell;
    auto& drag = ctx.state<EqCurveState>().drag;
    const Rectangle bounds = ctx.bounds();
    const Rectangle p = plot(bounds);
    const auto points = handles(p);
    const auto params = handle_params();
    const HandleEvent e = update_handles(drag, ctx.event, ctx.cursor, bounds, bounds, points, params, shell);
    if (e.kind != HandleEvent::Kind::Drag || e.index >= bands) return;
    const auto own = params[e.index].params();
    FloatParam& freq = *own[0];
    // Goes through Hz because the parameter's range need not follow the plot's logarithmic axis.
    // The pointer is clamped first, so a drag past a side holds at that end of the axis.
    push_set_float(shell, freq, freq.range().normalize(log_freq_at(clamp_normalized((e.position.x - p.x) / p.width))));
    if (own.size() > 1) {
        FloatParam& gain = *own[1];
        // Inverse of `level_of`: a pointer a quarter of the way down gives (0.5 - 0.25) * 48 = 12
        // dB.
        const float db = (0.5f - clamp_normalized((e.position.y - p.y) / p.height)) * db_span;
        push_set_float(shell, gain, gain.range().normalize(db));
    }
}

toolkit::core::MouseInteraction EqCurve::interaction(const Pointing& ctx) const {
    return handle_drag_interaction(ctx.state<EqCurveState>().drag);
}

}  // namespace velmar::widgets
