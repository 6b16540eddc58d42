/*
 * Draws a rotor from above with two mirrored microphones and turns a drag of either one into a
 * distance and a spread. rotary_layout fits a scale in pixels per metre to the bounds;
 * rotary_mic_points maps the settings to pixels with it, and rotary_placement maps a pointer back.
 * paint and on_event get their layout through layout_in, which prefers the one frozen in the
 * widget's state. That copy must last from press to release, since the fitted scale depends on the
 * very values a drag changes.
 */
#include "velmar/src/widgets/rotary_mics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Cursor;
using Kind = HandleEvent::Kind;

constexpr float pi = std::numbers::pi_v<float>;
// Metres: the horn's and the drum's reach, the cabinet wall behind the rotor, what the picture
// shows behind the rotor centre and the room kept around the microphones.
constexpr float horn_radius = 0.15f;
constexpr float drum_radius = 0.05f;
constexpr float wall_behind = 0.26f;
constexpr float view_behind = 0.38f;
constexpr float margin = 0.12f;

// Within lo..hi; a value that is not a number takes lo.
float clamp_to(float v, float lo, float hi) { return v > lo ? std::min(v, hi) : lo; }

// The picture's own limits: a distance outside 0.4 to 2 m is drawn at the nearer end.
float distance_of(float distance) { return clamp_to(distance, 0.4f, 2.0f); }
float half_angle_of(float spread) { return clamp_to(spread, 0.0f, 180.0f) / 2 * pi / 180; }

}  // namespace

RotaryLayout rotary_layout(const Rectangle& b, float distance, float spread) {
    const float d = distance_of(distance);
    const float theta = half_angle_of(spread);
    // Metres needed in front of the centre and to either side of it. At 1 m and 90 degrees these
    // are 1.12 and about 0.83.
    const float ex = std::max(d, horn_radius) + margin;
    const float ey = std::max(d * std::sin(theta), horn_radius) + margin;
    const float w = std::max(b.width - 16, 1.0f);
    const float h = std::max(b.height - 16, 1.0f);
    const float across = w / (ex + view_behind);
    const float up = h / (2 * ey);
    // The smaller scale fits both directions. With w = 300 and h = 150 the same example gives 200
    // across and about 91 up, so the height decides.
    const float s = std::isnan(up) ? across : std::min(across, up);
    // The view runs from -0.38 to ex metres, so its middle lies (ex - 0.38) / 2 in front of the
    // rotor; moving the centre left by that much centres the whole view.
    return {b.x + 8 + w / 2 - (ex - view_behind) * s / 2, b.y + 8 + h / 2, s, ey};
}

std::array<Point, 2> rotary_mic_points(const RotaryLayout& l, float distance, float spread) {
    const float d = distance_of(distance) * l.scale;
    const float theta = half_angle_of(spread);
    const float x = l.cx + std::cos(theta) * d;
    // Screen y grows downwards, so adding the sine gives the lower microphone. The order matters:
    // the drag state's indices refer to it.
    return {Point{x, l.cy + std::sin(theta) * d}, Point{x, l.cy - std::sin(theta) * d}};
}

RotaryPlacement rotary_placement(const RotaryLayout& l, Point pointer) {
    const float u = (pointer.x - l.cx) / l.scale;
    const float v = (pointer.y - l.cy) / l.scale;
    // The absolute value lets either microphone be dragged with the same result. At a scale of
    // 100, a pointer 100 px right and 100 px above the centre gives 45 degrees, doubled to 90;
    // behind the rotor the doubled angle passes 180 and is clamped.
    const float degrees = 2 * std::atan2(std::fabs(v), u) * 180 / pi;
    return {std::hypot(u, v), clamp_to(degrees, 0.0f, 180.0f)};
}

void RotaryMics::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<RotaryMicsState>();
    const RotaryLayout l = layout_in(state, b);
    const float s = l.scale;
    panel_background(r, b);
    fill_vline(r, l.cx - wall_behind * s, l.cy - l.half_extent * s, 2 * l.half_extent * s, Palette::line);

    const auto mics = rotary_mic_points(l, distance_, spread_);
    const HandleDrag& drag = state.drag;
    for (std::size_t i = 0; i < mics.size(); ++i) {
        const Point m = mics[i];
        stroke_line(r, l.cx, l.cy, m.x, m.y, 1, accent_.with_alpha(0.25f));
        if (!draggable()) {
            fill_dot(r, m.x, m.y, 4, Palette::text_secondary);
            continue;
        }
        // During a drag only the held microphone is highlighted, even if the pointer passes over
        // the other.
        const bool active = drag.dragging ? drag.drag_index == i : drag.hovered && drag.hover_index == i;
        if (active) stroke_arc(r, m.x, m.y, 9, 0, 2 * pi, 1.5f, accent_.with_alpha(0.6f));
        fill_dot(r, m.x, m.y, 5, accent_);
    }

    stroke_circle(r, l.cx, l.cy, horn_radius * s, 0, 48, 1.5f, accent_.with_alpha(0.8f));
    stroke_circle(r, l.cx, l.cy, drum_radius * s, 0, 48, 1.5f, accent_.with_alpha(0.5f));
    if (rotors_) {
        auto rotor = [&](float turn, float radius, float width, float alpha) {
            // A quarter turn points straight down, so growing turns run clockwise on the screen.
            const float a = 2 * pi * turn;
            const float x = l.cx + std::cos(a) * radius * s, y = l.cy + std::sin(a) * radius * s;
            stroke_line(r, l.cx, l.cy, x, y, width, accent_.with_alpha(alpha));
            fill_dot(r, x, y, 3, accent_.with_alpha(alpha));
        };
        rotor(rotors_->horn, horn_radius, 2.5f, 1.0f);
        rotor(rotors_->drum, drum_radius, 2.0f, 0.7f);
    }
    fill_dot(r, l.cx, l.cy, 2, accent_);
}

void RotaryMics::on_event(const Input& ctx) {
    auto& shell = ctx.shell;
    if (!draggable()) return;
    auto& state = ctx.state<RotaryMicsState>();
    const Rectangle b = ctx.bounds();
    const RotaryLayout l = layout_in(state, b);
    const auto mics = rotary_mic_points(l, distance_, spread_);
    const HandleEvent e = handle_drag_event(state.drag, ctx.event, ctx.cursor, b, mics);
    switch (e.kind) {
    case Kind::None: return;
    case Kind::Press: {
        // Refitting during the drag would feed back: in a view limited by a 300 px width, going
        // from 1 m to 2 m drops the scale from 200 to 120, and a still pointer would then mean
        // another distance.
        state.frozen = l;
        const ParamRef params[] = {*distance_param_, *spread_param_};
        state.drag.begin_gestures(shell, params);
        shell.capture_event();
        break;
    }
    case Kind::Drag: {
        const RotaryPlacement p = rotary_placement(l, e.position);
        // One pointer position sets both parameters, which is why the press opened a gesture for
        // both.
        push_set_float(shell, *distance_param_, distance_param_->range().normalize(p.distance));
        push_set_float(shell, *spread_param_, spread_param_->range().normalize(p.spread));
        shell.capture_event();
        break;
    }
    case Kind::Release:
        // The redraw below then fits the picture to the new placement.
        state.frozen.reset();
        state.drag.end_gestures(shell);
        shell.capture_event();
        break;
    case Kind::DoubleClick:
        push_reset_float(shell, *distance_param_);
        push_reset_float(shell, *spread_param_);
        shell.capture_event();
        break;
    case Kind::HoverChanged: break;
    }
    shell.request_redraw(b);
}

toolkit::core::MouseInteraction RotaryMics::interaction(const Pointing& ctx) const {
    if (!draggable()) return toolkit::core::MouseInteraction::None;
    return handle_drag_interaction(ctx.state<RotaryMicsState>().drag);
}

}  // namespace velmar::widgets
