/*
 * Draws a reverb's answer to one click as mirrored left and right level bars, and lets the
 * pre-delay be dragged along the same time axis. The settings become a quantised key; paint hands
 * it to the cache in the widget's state, which simulates or returns the kept pattern, and the bars
 * are scaled to that pattern's loudest bin. on_event asks for the redraw or tick that brings a
 * late pattern in, then turns handle events into parameter changes. Both take the plot area and
 * handle position from the same helpers, so the handle is grabbed where it is drawn.
 */
#include "velmar/src/widgets/reverb_echo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Cursor;
using toolkit::core::Horizontal;
using Kind = HandleEvent::Kind;

// The levels shown: 54 dB below the loudest bin.
constexpr float level_range_db = 54.0f;
constexpr float bar_alpha = 0.85f;

// The plot area inside the 8 px margin; time runs from 0 at its left edge to 2 s at its right.
Rectangle inner_of(const Rectangle& b) {
    // At least 1 px each way, because the drag handler divides by this width.
    return {b.x + 8, b.y + 8, std::max(b.width - 16, 1.0f), std::max(b.height - 16, 1.0f)};
}
float centre_of(const Rectangle& inner) { return inner.y + inner.height / 2; }

Point handle_of(const Rectangle& inner, float predelay) {
    // A pre-delay of 0.5 s lands a quarter of the way across; beyond 2 s the handle stays at the
    // right edge.
    return {inner.x + inner.width * clamp_normalized(predelay / echo_seconds), centre_of(inner)};
}

// 0 for no level, 1 for the loudest bin; nothing that is not a number gets through.
float level_of(float v, float peak) {
    if (!(peak > 0.0f) || !(v > 0.0f)) return 0.0f;
    // A tenth of the peak is -20 dB, so -20 / 54 + 1 gives about 0.63; levels below -54 dB come
    // out negative and are clamped to 0.
    return clamp_normalized(20.0f * std::log10(v / peak) / level_range_db + 1.0f);
}

void draw_axis(Renderer& r, const Rectangle& b, const Rectangle& inner) {
    for (const float f : {0.25f, 0.5f, 0.75f}) {
        const float x = inner.x + f * inner.width;
        fill_vline(r, x, inner.y, inner.height, Palette::surface_4);
        char label[16];
        std::snprintf(label, sizeof label, "%.1f s", static_cast<double>(f * echo_seconds));
        draw_text(r, label, fonts::mono, axis_label_size, x, inner.bottom() - 8, Horizontal::Center, Palette::text_dim,
                  b);
    }
    fill_hline(r, inner.x, centre_of(inner), inner.width, Palette::surface_5);
}

}  // namespace

void draw_echo_levels(Renderer& r, const Rectangle& inner, const EchoBins& bins, Color left, Color right) {
    // One peak serves both channels, so a quieter side also looks quieter.
    float peak = 0.0f;
    // A value that is not a number fails the comparison and is skipped.
    for (const EchoPeak& bin : bins) {
        if (bin.left > peak) peak = bin.left;
        if (bin.right > peak) peak = bin.right;
    }
    // Negative in a plot less than 12 px high; the bars then fail the 0.5 px tests and none is
    // drawn.
    const float reach = inner.height / 2 - 6;
    const float middle = centre_of(inner);
    const auto columns = static_cast<std::size_t>(std::max(std::floor(inner.width), 0.0f));
    for (std::size_t j = 0; j < columns; ++j) {
        // Multiplying before the integer division spreads the bins over the width: with 960
        // columns each bin fills two, with 240 column 1 reads bin 2.
        const EchoPeak& bin = bins[std::min(j * echo_bin_count / columns, echo_bin_count - 1)];
        const float x = inner.x + static_cast<float>(j);
        const float up = level_of(bin.left, peak) * reach;
        const float down = level_of(bin.right, peak) * reach;
        if (up > 0.5f) fill_quad(r, {x, middle - up, 1, up}, left.with_alpha(bar_alpha));
        if (down > 0.5f) fill_quad(r, {x, middle, 1, down}, right.with_alpha(bar_alpha));
    }
}

ReverbEchoKey ReverbEcho::key() const {
    const ReverbEchoSettings& s = settings_;
    return reverb_echo_key(s.size, s.damp, s.width, s.predelay, s.type);
}

void ReverbEcho::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<ReverbEchoState>();
    const Rectangle inner = inner_of(b);
    panel_background(r, b);
    draw_axis(r, b, inner);

    // This call may run the simulation, so the viewport test above also spares that work for a
    // display out of view.
    draw_echo_levels(r, inner, state.cache.bins_for(key(), clock_->now()), left_, right_);

    const float label_x = inner.right() - 4;
    draw_text(r, "L", fonts::mono, axis_label_size, label_x, inner.y + 8, Horizontal::Right, left_, b);
    draw_text(r, "R", fonts::mono, axis_label_size, label_x, inner.bottom() - 22, Horizontal::Right, right_, b);

    const Point handle = handle_of(inner, settings_.predelay);
    // The marker line needs no parameter; only the handle below does.
    fill_vline(r, handle.x, inner.y, inner.height, Palette::text_secondary.with_alpha(0.5f));
    if (!predelay_) return;
    const bool active = state.drag.dragging || state.drag.hovered;
    if (active) {
        stroke_arc(r, handle.x, handle.y, 11, 0, 2 * std::numbers::pi_v<float>, 1.5f, left_.with_alpha(0.55f));
        fill_dot(r, handle.x, handle.y, 6.5f, left_);
    } else {
        fill_dot(r, handle.x, handle.y, 5, left_);
    }
}

void ReverbEcho::on_event(const Input& ctx) {
    auto& shell = ctx.shell;
    auto& state = ctx.state<ReverbEchoState>();
    const Rectangle b = ctx.bounds();
    // A picture out of date is drawn again by the first ctx.event after the simulations' interval,
    // and waits for ticks until then.
    if (state.cache.due(key(), clock_->now()))
        shell.request_redraw(b);
    else if (state.cache.stale(key()))
        shell.request_tick();
    // Tested after the refresh requests, so that a display without a handle still catches up with
    // its settings.
    if (!predelay_) return;
    const Rectangle inner = inner_of(b);
    const Point handles[] = {handle_of(inner, settings_.predelay)};
    const HandleEvent e = handle_drag_event(state.drag, ctx.event, ctx.cursor, b, handles);
    switch (e.kind) {
    case Kind::None: return;
    case Kind::Press: {
        const ParamRef params[] = {*predelay_};
        // Opened here and closed on Release, so the values pushed by Drag fall inside one gesture.
        state.drag.begin_gestures(shell, params);
        shell.capture_event();
        break;
    }
    case Kind::Drag: {
        const float u = (e.position.x - inner.x) / inner.width;
        // A pointer a quarter of the way across gives 0.5 s, and one left of the plot gives 0. The
        // parameter's own range then normalises the seconds, as it need not match the axis.
        push_set_float(shell, *predelay_, predelay_->range().normalize(std::max(echo_seconds * u, 0.0f)));
        shell.capture_event();
        break;
    }
    case Kind::Release:
        state.drag.end_gestures(shell);
        shell.capture_event();
        break;
    case Kind::DoubleClick:
        push_reset_float(shell, *predelay_);
        shell.capture_event();
        break;
    case Kind::HoverChanged: break;
    }
    shell.request_redraw(b);
}

toolkit::core::MouseInteraction ReverbEcho::interaction(const Pointing& ctx) const {
    if (!predelay_) return toolkit::core::MouseInteraction::None;
    return handle_drag_interaction(ctx.state<ReverbEchoState>().drag);
}

}  // namespace velmar::widgets
