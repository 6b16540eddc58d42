/*
 * Draws and runs a button bound to one boolean parameter. A press publishes a whole gesture at
 * once, so nothing is left open for the release, which just clears the pressed look. Hover and
 * press live in the widget's state and the value is read from the parameter at each paint, so the
 * face can light up before the parameter changes.
 */
#include "velmar/src/widgets/power_toggle.h"

#include "toolkit/src/render/frame.h"
#include "velmar/src/widgets/drawing.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Cursor;
using toolkit::core::Rectangle;
using toolkit::render::Path;
using toolkit::render::Stroke;

// The symbol's arc leaves the top open: 0.11 to 0.89 of a turn from straight up.
constexpr float arc_from = 0.69115f;
// In radians: 0.89 · 2π = 5.592 and 0.11 · 2π = 0.691, which leaves a gap of 0.22 of a turn, about
// 79 degrees.
constexpr float arc_to = 5.59204f;

}  // namespace

toolkit::layout::Sizing PowerToggle::size() const {
    return {toolkit::layout::px(extent().width), toolkit::layout::px(extent().height)};
}

toolkit::layout::Node PowerToggle::layout(toolkit::widget::Tree&, const toolkit::layout::Limits&) {
    return toolkit::layout::Node(extent());
}

void PowerToggle::on_event(const Input& ctx) {
    auto& event = ctx.event;
    auto& shell = ctx.shell;
    auto& state = ctx.state<PowerToggleState>();
    const Rectangle bounds = ctx.bounds();
    const bool over = ctx.cursor.is_over(bounds);
    if (std::holds_alternative<toolkit::core::CursorMoved>(event) ||
        std::holds_alternative<toolkit::core::CursorLeft>(event)) {
        // The exchange stores the new hover and yields the old one, so a redraw is asked for on a
        // change and not on every move.
        if (std::exchange(state.hovered, over) != over) shell.request_redraw(bounds);
    } else if (auto* p = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (p->button != toolkit::core::MouseButton::Left || !over) return;
        shell.publish(ParamMessage::begin_set(param_));
        const bool on = param_.normalized_value() > 0.5f;
        // The target is the opposite of the state shown. A set goes out just where the unmodulated
        // value differs from it; the begin and end are published either way.
        if (!on != param_.unmodulated_value()) shell.publish(ParamMessage::set_normalized(param_, on ? 0.0f : 1.0f));
        shell.publish(ParamMessage::end_set(param_));
        state.pressed = true;
        shell.request_redraw(bounds);
        shell.capture_event();
    } else if (auto* r = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        // The pointer's place does not matter here: a release outside the button must also end the
        // pressed look.
        if (r->button == toolkit::core::MouseButton::Left && std::exchange(state.pressed, false))
            shell.request_redraw(bounds);
    }
}

toolkit::core::MouseInteraction PowerToggle::interaction(const Pointing& ctx) const {
    return ctx.cursor.is_over(ctx.bounds()) ? toolkit::core::MouseInteraction::Pointer
                                            : toolkit::core::MouseInteraction::Idle;
}

void PowerToggle::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<PowerToggleState>();
    const bool on = param_.normalized_value() > 0.5f;
    const bool lit = on || state.pressed;
    const float k = state.hovered ? 0.08f : 0.0f;
    const float f = compact_ ? 18.0f : 22.0f;
    // A full-size toggle sinks into the spare pixel of its height while lit.
    const float top = lit && !compact_ ? b.y + 1 : b.y;
    const Rectangle face{b.x, top, b.width, f};
    const float radius = compact_ ? 4.0f : 5.0f;
    const Color light = lerp_color(Palette::surface_6, Color::white(), k);
    const Color dark = lerp_color(Palette::surface_3, Color::white(), k);
    if (lit)
        fill_active_face(r, face, radius, light, dark, 1);
    else
        fill_idle_face(r, face, radius, light, dark, 1);

    // The symbol scales with the face: at 22 px the radius is 5.28. Its centre sits 0.08 of that
    // (0.42 px) low, since the stem reaches 1.15 radii up while the arc reaches one radius down.
    const float rr = 0.24f * f;
    const float cx = b.x + b.width / 2, cy = top + f / 2 + 0.08f * rr;
    const Path arc = arc_path(cx, cy, rr, arc_from, arc_to);
    const Path stem = Path::line({cx, cy - 1.15f * rr}, {cx, cy - 0.05f * rr});
    // Follows `on` rather than `lit`: a press on a switch that is off lights the face while the
    // symbol stays grey.
    const Color color = on ? color_ : state.hovered ? Palette::text_secondary : Palette::text_muted;
    // From the stem's top to the arc's bottom is 1.15 + 1 = 2.15 radii; the 3 px margin holds the
    // widest stroke, which reaches 2 px past its path.
    const Rectangle area{cx - rr - 3, cy - 1.15f * rr - 3, 2 * rr + 6, 2.15f * rr + 6};
    toolkit::render::Frame frame(area.size());
    // The paths are in the widget's coordinates while the frame starts at zero, so they are
    // shifted back by the area's origin, which is added again when the geometry is drawn.
    frame.translate({-area.x, -area.y}, [&](toolkit::render::Frame& fr) {
        auto stroke = [](Color c, float w) {
            return Stroke(c, w, toolkit::render::LineCap::Round, toolkit::render::LineJoin::Round);
        };
        // The wide, faint strokes form a glow and go first, so that the sharp lines lie on top.
        if (on) {
            fr.stroke(arc, stroke(color_.with_alpha(0.1f), 4));
            fr.stroke(stem, stroke(color_.with_alpha(0.1f), 4));
        }
        fr.stroke(arc, stroke(color, 1.6f));
        fr.stroke(stem, stroke(color, 1.6f));
    });
    r.draw_geometry(frame.into_geometry(), {area.x, area.y});
}

}  // namespace velmar::widgets
