/*
 * Draws a filter's response in one mode and lets a single handle edit its cutoff and resonance.
 * `filter_curve_magnitude` gives the gain at a frequency and `level_y` its height; the curve and
 * the handle both use this pair, so the handle sits on the curve. The drawn values come from the
 * constructor, while edits go to the parameters, so a drag shows only once the widget is given new
 * values. Without a cutoff parameter no handle is drawn and events are ignored.
 */
#include "velmar/src/widgets/filter_curve.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "framework/src/params/float_range.h"
#include "dorvik/src/effects/svf.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/plot.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;

// A full range of resonance per 160 px of vertical travel.
constexpr float resonance_travel = 160.0f;

}  // namespace

// Works on the ratio b of `hz` to the cutoff, with d as the size of the shared denominator. At the
// cutoff b = 1 and d = 1 / q, so lowpass, highpass and bandpass all give q and the notch gives 0.
// An octave above, with q = 1, d = sqrt(4 + 9) = 3.61 and the lowpass gives 0.28, about -11 dB.
float filter_curve_magnitude(std::uint8_t mode, float cutoff_hz, float resonance, float hz) {
    namespace svf_mode = dorvik::effects::svf_mode;
    const float b = hz / std::max(cutoff_hz, 20.0f);
    const float q = 1.0f / dorvik::effects::Svf::damping(resonance);
    const float c = 1.0f - b * b;
    const float d = std::sqrt((b / q) * (b / q) + c * c);
    // Written as a negation so that NaN ends here too, along with a denominator too small to
    // divide by.
    if (!(d >= 1e-9f)) return 0.0f;
    switch (mode) {
    case svf_mode::highpass: return b * b / d;
    // The filter's band output peaks at q, not at 1.
    case svf_mode::bandpass: return b / d;
    case svf_mode::notch: return std::fabs(c) / d;
    default: return 1.0f / d;
    }
}

Rectangle FilterCurve::plot(const Rectangle& b) {
    return {b.x + 8, b.y + 8, std::max(b.width - 16, 1.0f), std::max(b.height - 16, 1.0f)};
}

// Unity gain lands at 12 / 60 = 0.2 of the height, where `draw_response` puts its horizontal line.
// The floor of 1e-9 keeps the logarithm finite at zero: -180 dB, 3.2 heights below the top.
float FilterCurve::level_y(const Rectangle& p, float magnitude) {
    return p.y + p.height * (-20.0f * std::log10(std::max(magnitude, 1e-9f)) + 12.0f) / 60.0f;
}

Point FilterCurve::handle(const Rectangle& p) const {
    // Kept on the plot, where the curve is drawn: a notch's floor lies several plot heights below
    // it and a strong resonance's peak above the display, out of the pointer's reach.
    return {p.x + log_freq_position(cutoff_) * p.width,
            std::clamp(level_y(p, filter_curve_magnitude(mode_, cutoff_, resonance_, cutoff_)), p.y, p.bottom())};
}

void FilterCurve::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle bounds = ctx.bounds();
    if (!bounds.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<FilterCurveState>();
    panel_background(r, bounds);
    // `draw_response` reads just these four members; another one read there must join the key, or
    // the kept picture goes stale.
    state.picture.draw(r, {cutoff_, resonance_, mode_, accent_}, bounds,
                       [&](Renderer& layer, const Rectangle& at) { draw_response(layer, at); });
    if (cutoff_param_)
        draw_ringed_handle(r, handle(plot(bounds)), state.drag.dragging || state.drag.hovered, accent_);
}

void FilterCurve::draw_response(Renderer& r, const Rectangle& bounds) const {
    const Rectangle p = plot(bounds);
    fill_hline(r, p.x, p.y + 0.2f * p.height, p.width, Palette::surface_4);
    fill_vline(r, p.x + log_freq_position(cutoff_) * p.width, p.y, p.height, Palette::surface_5);

    const int columns = static_cast<int>(p.width);
    std::vector<Point> curve;
    curve.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const float hz = log_freq_at(static_cast<float>(i) / p.width);
        const float y = std::clamp(level_y(p, filter_curve_magnitude(mode_, cutoff_, resonance_, hz)), p.y, p.bottom());
        const float x = p.x + static_cast<float>(i);
        fill_column(r, x, y, p.bottom(), accent_);
        curve.push_back({x, y});
    }
    stroke_polyline(r, std::move(curve), 1.75f, accent_);
}

void FilterCurve::on_event(const Input& ctx) {
    auto& cursor = ctx.cursor;
    auto& shell = ctx.shell;
    if (!cutoff_param_) return;
    auto& state = ctx.state<FilterCurveState>();
    const Rectangle bounds = ctx.bounds();
    const Rectangle p = plot(bounds);
    const Point points[] = {handle(p)};
    const HandleParams params[] = {HandleParams(*cutoff_param_, resonance_param_)};
    const HandleEvent e = update_handles(state.drag, ctx.event, cursor, p, bounds, points, params, shell);
    if (e.kind == HandleEvent::Kind::Press) {
        // The resonance is measured from the press, so both values must be stored before the first
        // drag event. The start leaves out host modulation, which would otherwise be written into
        // the parameter.
        state.press_y = cursor.position ? cursor.position->y : 0.0f;
        state.start_resonance = resonance_param_.unmodulated_normalized_value();
    } else if (e.kind == HandleEvent::Kind::Drag) {
        const float hz = log_freq_at(clamp_normalized((e.position.x - p.x) / p.width));
        push_set_float(shell, *cutoff_param_, cutoff_param_->range().normalize(hz));
        // Relative to the press, unlike the cutoff, which follows the pointer: from 0.5, moving 40
        // px up gives 0.5 + 40 / 160 = 0.75.
        push_set_float(shell, resonance_param_,
                       clamp_normalized(state.start_resonance + (state.press_y - e.position.y) / resonance_travel));
    }
}

toolkit::core::MouseInteraction FilterCurve::interaction(const Pointing& ctx) const {
    return handle_drag_interaction(ctx.state<FilterCurveState>().drag);
}

}  // namespace velmar::widgets
