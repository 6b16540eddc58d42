/*
 * Implements a horizontal slider that edits one float parameter inside a gesture. on_event maps
 * the pointer to an axis value; press opens the gesture, drag_step writes values and stop closes
 * it. While Shift is held, a drag runs on fine_value and pointer deltas; otherwise the value is
 * the pointer's axis value plus offset, which leave_fine sets on the way out of fine mode. Whether
 * a drag is in progress is read from the gesture itself, so a path that ends a drag has to go
 * through stop.
 */
#include "velmar/src/widgets/amount_bar.h"

#include <algorithm>
#include <cmath>

#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Cursor;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::core::Vector;

// The value axis starts 6 px in from the left and ends 6 px before the right.
constexpr float margin = 6.0f;
// A whole axis of fine travel moves a tenth of the range.
constexpr float fine_span = 0.1f;
// Twice the margin, so on a bar of 13 px or more the handle meets the bar's edge at 0 and 1
// without passing it.
constexpr float handle = 12.0f;

// Maps values to x positions and back: a bar at x = 0 that is 212 px wide has start 6 and length
// 200, so 0.25 lies at x = 56. Positions beyond the ends map to 0 or 1.
struct Axis {
    float start, length;
    [[nodiscard]] float at(float v) const { return start + v * length; }
    [[nodiscard]] float of(float x) const { return clamp_normalized((x - start) / length); }
};
// The length is at least 1 px because Axis::of and drag_step divide by it.
Axis axis_of(const Rectangle& b) { return {b.x + margin, std::max(b.width - 2 * margin, 1.0f)}; }

}  // namespace

toolkit::layout::Node AmountBar::layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) {
    const float h = height_value().kind == toolkit::layout::Length::Kind::Fixed ? height_value().value : default_height;
    const toolkit::core::Size size = limits.resolve(width_value(), toolkit::layout::px(h), {0, 0});
    return toolkit::layout::Node({size.width, std::min(h, limits.max().height)});
}

void AmountBar::begin_fine(AmountBarState& state, Point p) const {
    // Emptied first, because emplace would destroy an old lock only after begin had made the new
    // one.
    state.fine.reset();
    state.fine.emplace(PointerLock::begin(p, true));
    // Drag steps are written back to the parameter, so they start from the unmodulated value; a
    // modulated one would end up stored as the setting.
    state.fine_value = DragValue(param_.unmodulated_normalized_value());
}

void AmountBar::leave_fine(AmountBarState& state, float t) const {
    // Does nothing in absolute mode, so an offset already in use survives the call drag_step makes
    // on each plain move.
    if (!state.fine) return;
    // A fine value of 0.45 with the pointer at 0.60 gives an offset of -0.15, so a move to 0.62
    // continues at 0.47.
    state.offset = state.fine_value.value() - t;
    state.fine.reset();
}

// Ends the gesture in progress: EndSet, the cursor back, absolute mode.
void AmountBar::stop(AmountBarState& state, Shell& shell) const {
    state.gesture.end(shell);
    state.fine.reset();
    state.offset = 0.0f;
}

void AmountBar::press(AmountBarState& state, Point p, float t, Shell& shell) const {
    state.fine.reset();
    state.offset = 0.0f;
    state.gesture.begin(shell, param_);
    if (state.modifiers.shift)
        begin_fine(state, p);  // the value does not jump
    else
        push_set_float(shell, param_, t);
}

void AmountBar::drag_step(AmountBarState& state, Point p, float t, float length, std::optional<Vector> raw,
                          Shell& shell) const {
    float value = 0.0f;
    if (state.modifiers.shift) {
        if (!state.fine) begin_fine(state, p);
        const float dx = raw ? state.fine->raw_delta(*raw).x : state.fine->delta(p).x;
        // On a 200 px axis one pixel is worth 0.0005, so 20 px of travel move the value by 0.01.
        value = state.fine_value.add(dx, fine_span / length);
    } else {
        leave_fine(state, t);
        value = clamp_normalized(t + state.offset);
    }
    push_set_float(shell, param_, value);
}

void AmountBar::on_event(const Input& ctx) {
    auto& event = ctx.event;
    auto& shell = ctx.shell;
    auto& state = ctx.state<AmountBarState>();
    const Rectangle bounds = ctx.bounds();
    const Axis axis = axis_of(bounds);
    const Point p = ctx.cursor.position.value_or(Point{});
    const float t = axis.of(p.x);
    const bool over = ctx.cursor.is_over(bounds);
    if (disabled_) {
        // A bar disabled in mid-drag closes its gesture at the next event it gets, as the release
        // that would end it is ignored from here on.
        if (state.dragging()) stop(state, shell);
        if (std::exchange(state.hovered, false)) shell.request_redraw(bounds);
        return;
    }
    if (auto* m = std::get_if<toolkit::core::ModifiersChanged>(&event)) {
        state.modifiers = m->modifiers;
        // Letting go of Shift turns the fine value into an offset at once; pressing it during a
        // drag takes effect at the next drag step.
        if (!state.modifiers.shift) leave_fine(state, t);
    } else if (std::holds_alternative<toolkit::core::CursorMoved>(event) ||
               std::holds_alternative<toolkit::core::CursorLeft>(event)) {
        if (std::exchange(state.hovered, over) != over) shell.request_redraw(bounds);
        if (state.dragging()) {
            // A held pointer's motion comes as raw deltas: its moves only send it back.
            if (state.fine && state.fine->locked() && state.modifiers.shift)
                (void)state.fine->delta(p);
            else
                drag_step(state, p, t, axis.length, std::nullopt, shell);
            shell.request_redraw(bounds);
            shell.capture_event();
        }
    } else if (auto* raw = std::get_if<toolkit::core::PointerDelta>(&event)) {
        if (state.dragging() && state.fine && state.fine->locked()) {
            drag_step(state, p, t, axis.length, raw->delta, shell);
            shell.request_redraw(bounds);
            shell.capture_event();
        }
    } else if (auto* pr = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (pr->button != toolkit::core::MouseButton::Left || !over) return;
        // A press after a lost release ends the gesture that was left open.
        if (state.dragging()) stop(state, shell);
        state.last_click = toolkit::core::Click::make(p, pr->button, state.last_click);
        // A reset leaves state.gesture closed, so moving on with the button held does not drag.
        if (state.modifiers.control || state.last_click->kind() == toolkit::core::Click::Kind::Double)
            push_reset_float(shell, param_);
        else
            press(state, p, t, shell);
        shell.request_redraw(bounds);
        shell.capture_event();
    } else if (auto* rl = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        // A left release ends the drag wherever the pointer is; without a drag the event is not
        // captured.
        if (rl->button != toolkit::core::MouseButton::Left || !state.dragging()) return;
        stop(state, shell);
        state.hovered = over;
        shell.request_redraw(bounds);
        shell.capture_event();
    }
}

toolkit::core::MouseInteraction AmountBar::interaction(const Pointing& ctx) const {
    const auto& state = ctx.state<AmountBarState>();
    if (disabled_) return MouseInteraction::Idle;
    if (state.fine && state.fine->locked()) return MouseInteraction::Hidden;
    if (state.dragging() || ctx.cursor.is_over(ctx.bounds())) return MouseInteraction::Pointer;
    return MouseInteraction::Idle;
}

void AmountBar::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<AmountBarState>();
    const Axis axis = axis_of(b);
    const float v = clamp_normalized(param_.normalized_value());
    const float e = axis.at(v);
    const float s = bipolar_ ? axis.at(0.5f) : axis.start;
    const bool hovered = ctx.cursor.is_over(b);
    const bool enabled = !disabled_;
    const bool dragging = state.dragging();
    const bool active = enabled && (hovered || dragging);
    const float alpha = enabled ? 1.0f : 0.4f;
    Color fill = enabled ? color_ : Palette::line;
    if (hovered && enabled && !dragging) fill = lerp_color(fill, Color::white(), 0.2f);

    fill_track(r, {b.x + 3, b.bottom() - 9, axis.length + 6, 6}, 3, alpha);
    // A fill that would show less than 3 px beside the handle reaches past the handle's far edge
    // instead, so a small amount still shows which way it goes; its near end then stays under the
    // handle rather than showing a sliver on the other side too.
    float from = std::min(s, e) - 2, to = std::max(s, e) + 2;
    // The fill starts 2 px before s and the handle hides the last 6 px before e, so d - 4 px show,
    // which reaches 3 at d = 7. With s = 100 and e = 105 the fill becomes 99 to 114 under a handle
    // from 99 to 111. When s and e coincide, the fill stays hidden under the handle.
    if (const float d = std::fabs(e - s); d > 0.01f && d < handle / 2 + 1) {
        if (e > s) {
            to = e + handle / 2 + 3;
            from = std::max(from, e - handle / 2);
        } else {
            from = e - handle / 2 - 3;
            to = std::min(to, e + handle / 2);
        }
    }
    fill_rounded_rect(r, {from, b.bottom() - 8, to - from, 4}, 2, fill);
    const float k = active ? 0.08f : 0.0f;
    const Rectangle knob{e - handle / 2, b.bottom() - handle, handle, handle};
    fill_idle_face(r, knob, 6, lerp_color(Color::hex(0xA4AAB1), Color::white(), k),
                   lerp_color(Color::hex(0x80868E), Color::white(), k), alpha);
    if (active) {
        const toolkit::render::Border ring{color_.with_alpha(dragging ? 0.6f : 0.35f), 1, 6};
        r.fill_quad(toolkit::render::Quad(knob, ring, {}, false), Color::transparent());
    }
}

}  // namespace velmar::widgets
