/*
 * Shows two float parameters as a dot in a plot and turns drags and wheel turns into parameter
 * messages. on_event() passes each event to PadDrag, and the step that comes back selects start(),
 * move_to(), the wheel code or nothing. point_at() is the inverse of the absolute mapping in
 * move_to(), and both work on the rectangle from plot(), so drawing and dragging agree. The widget
 * state carries the running position and the last cursor point from one move to the next.
 */
#include "velmar/src/widgets/xy_pad.h"

#include <algorithm>
#include <cmath>

#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Cursor;
using toolkit::core::Horizontal;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;

constexpr Color ghost_color = Color::hex(0xCB63B6);
// A Shift drag across the whole plot moves a tenth of the range.
constexpr float fine = 0.1f;
// Of the wheel parameter's normalised range per line; pixel deltas count a line per 40 px.
constexpr float wheel_step = 0.03f;
constexpr float pixels_per_line = 40.0f;
constexpr float tooltip_text_size = 11.0f;

}  // namespace

Rectangle XyPad::plot(const Rectangle& b) {
    // At least 1 px each way, because move_to() divides by these sizes.
    return {b.x + margin, b.y + margin, std::max(b.width - 2 * margin, 1.0f), std::max(b.height - 2 * margin, 1.0f)};
}

// Screen y grows downwards, so v is flipped: in a 200 px high plot v = 0.25 lies 150 px below the
// top.
Point XyPad::point_at(const Rectangle& p, float u, float v) { return {p.x + p.width * u, p.y + p.height * (1 - v)}; }

std::array<std::string, 2> XyPad::tooltip_lines() const {
    return {x_name_ + "  " + x_.normalized_value_to_string(shown_x(), true),
            y_name_ + "  " + y_.normalized_value_to_string(shown_y(), true)};
}

Rectangle XyPad::tooltip_box(const Rectangle& b, Point at) const {
    const auto lines = tooltip_lines();
    const float w = 16 + std::max(text_width_estimate(lines[0], tooltip_text_size),
                                  text_width_estimate(lines[1], tooltip_text_size));
    float x = at.x + 18;
    // Flips to the left when the right side overflows: in bounds from 0 to 200 with the dot at 150
    // and w = 80, 168 + 80 exceeds 196, so x becomes 52. The clamp after it favours the left edge
    // if neither side fits.
    if (x + w > b.right() - 4) x = at.x - 18 - w;
    x = std::max(x, b.x + 4);
    // The box height of 42 plus a 12 px gap above the dot; too close to the top, the box goes
    // below the dot instead.
    float y = at.y - 54;
    if (y < b.y + 4) y = at.y + 16;
    return {x, y, w, 42};
}

void XyPad::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const PadDrag& state = ctx.state<XyPadState>().drag;
    const Rectangle p = plot(b);
    panel_background(r, b);
    // The grid and the guides stop short of the Y axis labels, which reach into the plot at its
    // left edge.
    const auto y_label = [&](float v, float centre_y) {
        // Measured in the font and size that the label() calls further down draw with. Those calls
        // also repeat the 22 and - 6 positions used below, so change them together.
        const float w = measure_text(y_.normalized_value_to_string(v, true), fonts::mono, axis_label_size);
        return Rectangle{b.x + 4 - 2, centre_y - 7, w + 4, 14};
    };
    const Rectangle top_label = y_label(1, b.y + 22), bottom_label = y_label(0, b.y + margin + p.height - 6);
    for (int i = 0; i <= 4; ++i) {
        const Color c = i == 2 ? Palette::surface_5 : Palette::surface_4;
        const float x = p.x + p.width * static_cast<float>(i) / 4;
        // The top of the part still to draw. A label crossing this column ends one piece and moves
        // from to its lower edge, which needs the labels in top to bottom order. The bottom label
        // reaches 1 px past the plot, so no piece follows it.
        float from = p.y;
        for (const Rectangle& l : {top_label, bottom_label}) {
            if (x + 0.5f <= l.x || x - 0.5f >= l.right() || l.bottom() <= from) continue;
            if (l.y > from) fill_vline(r, x, from, std::min(l.y, p.bottom()) - from, c);
            from = l.bottom();
        }
        if (p.bottom() > from) fill_vline(r, x, from, p.bottom() - from, c);
        fill_hline(r, p.x, p.y + p.height * static_cast<float>(i) / 4, p.width, c);
    }

    const Point at = point_at(p, shown_x(), shown_y());
    r.with_layer(p, [&] {
        fill_dot(r, at.x, at.y, state.dragging ? 39.0f : 30.0f, accent_.with_alpha(0.05f));
        fill_dot(r, at.x, at.y, state.dragging ? 26.0f : 20.0f, accent_.with_alpha(0.08f));
    });
    float guide_left = p.x;
    for (const Rectangle& l : {top_label, bottom_label})
        if (at.y >= l.y && at.y <= l.bottom()) guide_left = std::max(guide_left, l.right());
    float guide_top = at.y, guide_bottom = p.bottom();
    if (at.x >= bottom_label.x && at.x <= bottom_label.right()) {
        if (at.y >= top_label.y && at.y <= top_label.bottom()) guide_top = top_label.bottom();
        // The outer max stops the end from rising above the start when the dot is below the
        // label's top; the length test further down then skips the guide.
        guide_bottom = std::max(std::min(guide_bottom, bottom_label.y), guide_top);
    }
    const Color guide = accent_.with_alpha(0.45f);
    if (at.x > guide_left) fill_hline(r, guide_left, at.y, at.x - guide_left, guide);
    if (guide_bottom > guide_top) fill_vline(r, at.x, guide_top, guide_bottom - guide_top, guide);

    const float own_x = x_.unmodulated_normalized_value(), own_y = y_.unmodulated_normalized_value();
    // Marks the parameters' own values when the displayed point is away from them. In a 300 px
    // plot 0.002 is 0.6 px, so smaller differences draw no ghost.
    if (std::fabs(shown_x() - own_x) > 0.002f || std::fabs(shown_y() - own_y) > 0.002f) {
        const Point own = point_at(p, own_x, own_y);
        stroke_line(r, own.x, own.y, at.x, at.y, 1.5f, ghost_color.with_alpha(0.7f));
        stroke_circle(r, own.x, own.y, 5, 0, 48, 1.5f, Palette::text_secondary);
    }
    const bool touched = state.dragging || state.hovered;
    if (touched) stroke_circle(r, at.x, at.y, 13.5f, 0, 48, 1.5f, accent_.with_alpha(state.dragging ? 0.85f : 0.5f));
    fill_dot(r, at.x, at.y, state.dragging ? 7.5f : 6.0f, accent_);

    auto label = [&](const framework::params::FloatParam& param, float v, float lx, float ly, Horizontal align) {
        draw_text(r, param.normalized_value_to_string(v, true), fonts::mono, axis_label_size, lx, ly, align,
                  Palette::text_dim, b);
    };
    label(x_, 0, b.x + margin, b.bottom() - 8, Horizontal::Left);
    label(x_, 1, b.x + margin + p.width, b.bottom() - 8, Horizontal::Right);
    label(y_, 1, b.x + 4, b.y + 22, Horizontal::Left);
    label(y_, 0, b.x + 4, b.y + margin + p.height - 6, Horizontal::Left);

    // Drawn last so that the tooltip covers the dot, guides and labels.
    if (touched) {
        const Rectangle box = tooltip_box(b, at);
        fill_rounded_rect(r, box, 6, Palette::surface_4.with_alpha(0.96f));
        const auto lines = tooltip_lines();
        draw_text(r, lines[0], fonts::mono_medium, tooltip_text_size, box.x + 8, box.y + 13, Horizontal::Left,
                  Palette::text, box);
        draw_text(r, lines[1], fonts::mono_medium, tooltip_text_size, box.x + 8, box.y + 29, Horizontal::Left,
                  Palette::text, box);
    }
}

void XyPad::start(XyPadState& state, const Rectangle& bounds, Point at, Shell& shell) const {
    state.last_cursor = at;
    // With Shift the press moves nothing: it records the parameters' own values as the base for
    // relative moves. Otherwise the dot jumps to the cursor at once.
    if (state.drag.modifiers.shift) {
        state.start_x = x_.unmodulated_normalized_value();
        state.start_y = y_.unmodulated_normalized_value();
    } else {
        move_to(state, plot(bounds), at, shell);
    }
}

void XyPad::move_to(XyPadState& state, const Rectangle& p, Point at, Shell& shell) const {
    if (state.drag.modifiers.shift) {
        // Relative and slowed: 30 px in a 300 px plot adds 0.1 * 30 / 300 = 0.01. Clamping the
        // running value on each move means that reversing at an edge responds immediately.
        state.start_x = clamp_normalized(state.start_x + fine * (at.x - state.last_cursor.x) / p.width);
        state.start_y = clamp_normalized(state.start_y - fine * (at.y - state.last_cursor.y) / p.height);
    } else {
        state.start_x = clamp_normalized((at.x - p.x) / p.width);
        state.start_y = clamp_normalized(1 - (at.y - p.y) / p.height);
    }
    // Updated in both modes, so pressing Shift during a drag continues from the current point
    // without a jump.
    state.last_cursor = at;
    push_set_float(shell, x_, state.start_x);
    push_set_float(shell, y_, state.start_y);
}

void XyPad::on_event(const Input& ctx) {
    auto& cursor = ctx.cursor;
    auto& shell = ctx.shell;
    auto& state = ctx.state<XyPadState>();
    const Rectangle b = ctx.bounds();
    switch (state.drag.update(ctx.event, cursor, b, shell, x_, y_, false)) {
    // This step and the next dereference cursor.position, so PadDrag may return them only when
    // there is one.
    case PadDrag::Step::start: start(state, b, *cursor.position, shell); return;
    case PadDrag::Step::move: move_to(state, plot(b), *cursor.position, shell); return;
    case PadDrag::Step::none: break;
    case PadDrag::Step::reset:
    case PadDrag::Step::end: return;
    }
    if (auto* w = std::get_if<toolkit::core::WheelScrolled>(&ctx.event)) {
        // Without a wheel parameter, during a drag or off the pad, the event is left uncaptured.
        if (!wheel_ || state.drag.dragging || !cursor.is_over(b)) return;
        const float lines = w->unit == toolkit::core::ScrollUnit::Pixels ? w->y / pixels_per_line : w->y;
        if (std::isnan(lines)) return;
        shell.publish(ParamMessage::begin_set(*wheel_));
        // Builds on the unmodulated value, so modulation is not written back into the parameter.
        // Two lines up from 0.97 give 1.03, clamped to 1.
        push_set_float(shell, *wheel_, clamp_normalized(wheel_->unmodulated_normalized_value() + wheel_step * lines));
        shell.publish(ParamMessage::end_set(*wheel_));
        shell.capture_event();
    }
}

toolkit::core::MouseInteraction XyPad::interaction(const Pointing& ctx) const {
    // Tested first so that the grabbing cursor stays when a drag leaves the bounds.
    if (ctx.state<XyPadState>().drag.dragging) return MouseInteraction::Grabbing;
    return ctx.cursor.is_over(ctx.bounds()) ? MouseInteraction::Crosshair : MouseInteraction::Idle;
}

}  // namespace velmar::widgets
