/*
 * Shows four parameters as an envelope curve and lets three handles edit them. Painting and hit
 * testing both take their points from shape(), so what is drawn is what can be grabbed. A press on
 * a handle opens parameter gestures and records the starting values, moves push new values
 * measured from that start, and the release closes the gestures. Edits leave as messages through
 * the shell, and the curve is built afresh from the parameters whenever it is needed. The optional
 * value row lies below the curve and takes no part in dragging.
 */
#include "velmar/src/widgets/envelope_display.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
using toolkit::core::Rectangle;
using toolkit::render::Renderer;

// Attack, decay and release each take at most this share of the width; the sustain plateau
// always takes 0.22.
constexpr float segment_share = 0.26f;
// Three segments of 0.26 and this plateau add up to 1, so the curve just fills the plot when
// attack, decay and release are all at 1. Changing one share means rebalancing the others.
constexpr float sustain_share = 0.22f;
constexpr float reach_squared = 121.0f;  // 11 px
// Compares the difference of two squared distances, not a distance: at 1 and 2 px from the cursor,
// 4 − 1 = 3 counts as overlapping; at 10 and 10.3 px, about 6 does not.
constexpr float overlap_squared = 4.0f;  // handles closer in squared distance than this overlap
// These index params_, value_names and the recorded start values alike, so all of them must keep
// this order.
constexpr std::size_t attack = 0, decay = 1, sustain = 2, release = 3;
constexpr const char* value_names[] = {"Attack", "Decay", "Sustain", "Release"};

// The shape point each handle sits on.
std::size_t point_of(EnvelopeHandle h) {
    // Points 0 and 3 have no handle: the start is fixed, and the end of the plateau follows the
    // decay corner.
    switch (h) {
    case EnvelopeHandle::AttackPeak: return 1;
    case EnvelopeHandle::DecayCorner: return 2;
    case EnvelopeHandle::ReleaseEnd: return 4;
    }
    return 1;
}

}  // namespace

void envelope_end_gesture(EnvelopeDisplayState& state, toolkit::widget::Shell<ParamMessage>& shell) {
    // Ends every slot, though the attack and release handles open only the first, so end() has to
    // accept a slot that is not open.
    for (OpenGesture& g : state.gestures) g.end(shell);
}

toolkit::layout::Sizing EnvelopeDisplay::size() const {
    toolkit::layout::Length h = height_value();
    // Only a fixed height grows by the row; other kinds of length are passed on as they are.
    if (show_values_ && h.kind == toolkit::layout::Length::Kind::Fixed) h.value += value_row_height;
    return {width_value(), h};
}

toolkit::layout::Node EnvelopeDisplay::layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) {
    toolkit::core::Size s = limits.resolve(width_value(), height_value(), {0, 0});
    if (show_values_) s.height += value_row_height;
    return toolkit::layout::Node(s);
}

float EnvelopeDisplay::shape_height(float height) const {
    // Takes off the row that layout() added, leaving the height of the curve's panel.
    return std::max(show_values_ ? height - value_row_height : height, 0.0f);
}

Rectangle EnvelopeDisplay::plot(const Rectangle& b) const {
    // The 12 px margin holds a handle of radius 6 inside the panel even at the plot's edge. Small
    // bounds give an empty plot, never a negative one.
    return {b.x + 12, b.y + 12, std::max(b.width - 24, 0.0f), std::max(shape_height(b.height) - 24, 0.0f)};
}

std::array<Point, 5> EnvelopeDisplay::shape(const Rectangle& p) const {
    // These are the values as they currently sound, whereas a drag starts from the unmodulated
    // ones.
    const float a = clamp_normalized(params_[attack]->normalized_value());
    const float d = clamp_normalized(params_[decay]->normalized_value());
    const float s = clamp_normalized(params_[sustain]->normalized_value());
    const float r = clamp_normalized(params_[release]->normalized_value());
    // Each x builds on the one before, so the points never run backwards. In a plot 100 wide at x
    // = 0, with attack and decay 0.5 and release 1, they fall at 0, 13, 26, 48 and 74.
    const float x1 = p.x + segment_share * a * p.width;
    const float x2 = x1 + segment_share * d * p.width;
    const float y2 = p.y + (1 - s) * p.height;
    const float x3 = x2 + sustain_share * p.width;
    const float x4 = x3 + segment_share * r * p.width;
    return {Point{p.x, p.bottom()}, Point{x1, p.y}, Point{x2, y2}, Point{x3, y2}, Point{x4, p.bottom()}};
}

std::optional<EnvelopeHandle> EnvelopeDisplay::hit_test(const EnvelopeDisplayState& state, const Rectangle& plot,
                                                        Cursor cursor) const {
    if (!cursor.position) return std::nullopt;
    const auto points = shape(plot);
    struct Near {
        EnvelopeHandle handle;
        float squared;
    };
    // The runner-up is needed for handles that coincide. With decay 0 and sustain 1 the decay
    // corner sits on the attack peak; the peak is tested first and wins the tie, but once it has
    // been dragged the next press takes the corner.
    std::optional<Near> nearest, second;
    for (EnvelopeHandle h : {EnvelopeHandle::AttackPeak, EnvelopeHandle::DecayCorner, EnvelopeHandle::ReleaseEnd}) {
        const Point at = points[point_of(h)];
        const float dx = at.x - cursor.position->x, dy = at.y - cursor.position->y;
        const float squared = dx * dx + dy * dy;
        // Written as a negation so that a distance that is not a number is skipped too.
        if (!(squared <= reach_squared)) continue;
        const Near n{h, squared};
        if (!nearest || squared < nearest->squared) {
            second = nearest;
            nearest = n;
        } else if (!second || squared < second->squared) {
            second = n;
        }
    }
    if (!nearest) return std::nullopt;
    // Coincident handles take turns: the one dragged last gives way.
    if (second && second->squared - nearest->squared < overlap_squared)
        return nearest->handle == state.last_dragged ? second->handle : nearest->handle;
    return nearest->handle;
}

void EnvelopeDisplay::press(EnvelopeDisplayState& state, const Rectangle& plot, Point at, Shell& shell) const {
    // A press that misses the handles returns uncaptured and leaves the state as it was.
    const auto handle = hit_test(state, plot, Cursor::at(at));
    if (!handle) return;
    // A press without a release before it ends the drag it left open.
    envelope_end_gesture(state, shell);
    state.dragged.reset();
    // Built from the previous click, which is how a second press close in time and place becomes a
    // double click.
    state.last_click = toolkit::core::Click::make(at, toolkit::core::MouseButton::Left, state.last_click);
    std::vector<framework::params::FloatParam*> own;
    switch (*handle) {
    case EnvelopeHandle::AttackPeak: own = {params_[attack]}; break;
    case EnvelopeHandle::DecayCorner: own = {params_[decay], params_[sustain]}; break;
    case EnvelopeHandle::ReleaseEnd: own = {params_[release]}; break;
    }
    // Gestures open before any value is pushed, so resets and drags alike lie between a begin and
    // an end. Slot i belongs to own[i]; the decay corner needs two.
    for (std::size_t i = 0; i < own.size(); ++i) state.gestures[i].begin(shell, *own[i]);
    // Control or a double click restores the defaults, for the decay corner both decay and
    // sustain. The gesture closes at once and no drag starts, so the release that follows is
    // ignored.
    if (state.modifiers.control || state.last_click->kind() == toolkit::core::Click::Kind::Double) {
        for (framework::params::FloatParam* p : own) push_set_float(shell, *p, p->default_normalized_value());
        envelope_end_gesture(state, shell);
    } else {
        state.dragged = handle;
        state.press = at;
        state.travelled = false;
        // Unmodulated values, so that a drag does not write the current modulation into the
        // parameter.
        for (std::size_t i = 0; i < params_.size(); ++i) state.start[i] = params_[i]->unmodulated_normalized_value();
    }
    shell.request_redraw();
    shell.capture_event();
}

void EnvelopeDisplay::drag_to(EnvelopeDisplayState& state, const Rectangle& plot, Point at, Shell& shell) const {
    // Stays set once reached, even if the pointer returns to where it was pressed.
    if (at.distance(state.press) >= toolkit::core::Click::distance) state.travelled = true;
    const float span = segment_share * plot.width;
    // A plot without width or height has no scale to drag by, and the divisions below would fail.
    if (!(span > 0 && plot.height > 0)) return;
    // Travel as a share of the segment's full width, so the handle keeps pace with the pointer: in
    // a plot 100 px wide, 13 px is half the range.
    const float dx = (at.x - state.press.x) / span;
    switch (*state.dragged) {
    case EnvelopeHandle::AttackPeak:
        // Counted from the press rather than from the last move, so rounding does not build up.
        // Past an end the value stays clamped until the pointer has come back over the excess.
        push_set_float(shell, *params_[attack], clamp_normalized(state.start[attack] + dx));
        break;
    case EnvelopeHandle::DecayCorner:
        push_set_float(shell, *params_[decay], clamp_normalized(state.start[decay] + dx));
        // Subtracted because y grows downwards: 20 px up in a plot 80 px high adds 0.25 to
        // sustain.
        push_set_float(shell, *params_[sustain],
                       clamp_normalized(state.start[sustain] - (at.y - state.press.y) / plot.height));
        break;
    case EnvelopeHandle::ReleaseEnd:
        push_set_float(shell, *params_[release], clamp_normalized(state.start[release] + dx));
        break;
    }
}

void EnvelopeDisplay::on_event(const Input& ctx) {
    auto& event = ctx.event;
    auto& cursor = ctx.cursor;
    auto& shell = ctx.shell;
    auto& state = ctx.state<EnvelopeDisplayState>();
    const Rectangle p = plot(ctx.bounds());
    if (auto* m = std::get_if<toolkit::core::ModifiersChanged>(&event)) {
        // Remembered here because press() needs the control key and the modifiers arrive as an
        // event of their own.
        state.modifiers = m->modifiers;
    } else if (std::holds_alternative<toolkit::core::CursorMoved>(event)) {
        if (state.dragged) {
            if (cursor.position) drag_to(state, p, *cursor.position, shell);
            // Captured even when the cursor has no position, so that other widgets do not react to
            // moves during a drag.
            shell.capture_event();
        } else if (const auto h = hit_test(state, p, cursor); h != state.hovered) {
            state.hovered = h;
            // Only a change of handle asks for a redraw; moving about within one handle's reach
            // costs none.
            shell.request_redraw();
        }
    } else if (auto* pr = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (pr->button == toolkit::core::MouseButton::Left && cursor.position) press(state, p, *cursor.position, shell);
    } else if (auto* rel = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        // The cursor's position is not checked, so a release outside the widget ends the drag as
        // well.
        if (rel->button != toolkit::core::MouseButton::Left || !state.dragged) return;
        envelope_end_gesture(state, shell);
        // Remembering the handle lets hit_test() offer the other one next time when two overlap.
        state.last_dragged = std::exchange(state.dragged, std::nullopt);
        // A click right after a drag never completes a double click; a press and release that
        // stayed put was a click and may.
        if (state.travelled) state.last_click.reset();
        shell.request_redraw();
        shell.capture_event();
    }
}

toolkit::core::MouseInteraction EnvelopeDisplay::interaction(const Pointing& ctx) const {
    const auto& state = ctx.state<EnvelopeDisplayState>();
    // Tested before the hit, so the grabbing cursor stays while the pointer is away from the
    // handle.
    if (state.dragged) return MouseInteraction::Grabbing;
    const auto h = hit_test(state, plot(ctx.bounds()), ctx.cursor);
    if (!h) return MouseInteraction::Idle;
    // The decay corner moves on both axes, the other two only sideways.
    return *h == EnvelopeHandle::DecayCorner ? MouseInteraction::Crosshair : MouseInteraction::ResizingHorizontally;
}

void EnvelopeDisplay::draw_values(Renderer& r, const Rectangle& b, float shape_h) const {
    // Four cells with three gaps of 4 px: a width of 212 gives cells of 50, starting at 0, 54, 108
    // and 162 and ending at 212.
    const float cell = (b.width - 12) / 4;
    for (std::size_t i = 0; i < params_.size(); ++i) {
        // The 10 px gap and the 26 px box take 36 px below the curve's panel, which the value row
        // has to provide.
        const Rectangle box{b.x + static_cast<float>(i) * (cell + 4), b.y + shape_h + 10, cell, 26};
        fill_rounded_rect(r, box, 6, Palette::surface_4);
        const float y = box.y + box.height / 2;
        draw_text(r, value_names[i], fonts::regular, value_row_size, box.x + 8, y, Horizontal::Left,
                  Palette::text_muted, box);
        const auto& p = *params_[i];
        draw_text(r, p.normalized_value_to_string(p.normalized_value(), true), fonts::mono, value_row_size,
                  box.right() - 8, y, Horizontal::Right, Palette::text, box);
    }
}

void EnvelopeDisplay::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<EnvelopeDisplayState>();
    const float shape_h = shape_height(b.height);
    const Rectangle p = plot(b);
    panel_background(r, {b.x, b.y, b.width, shape_h});
    fill_hline(r, p.x, p.y, p.width, Palette::surface_4);
    fill_hline(r, p.x, p.bottom(), p.width, Palette::surface_5);

    const auto points = shape(p);
    const Color wash = accent_.with_alpha(0.12f);
    for (std::size_t s = 0; s + 1 < points.size(); ++s) {
        const Point a = points[s];
        const Point z = points[s + 1];
        const float span = z.x - a.x;
        // Skips segments too narrow to see, such as an attack of 0, which would also divide by a
        // span of zero below.
        if (!(span >= 0.5f)) continue;
        for (float x = a.x; x < z.x; x += 1.0f) {
            // The last column is cut to what remains: the wash is translucent, so an overlap with
            // the next segment would show as a darker or brighter stripe.
            const float step = std::min(1.0f, z.x - x);
            // The height is taken at the column's middle: from (0, 100) to (10, 0) the first
            // column starts at y = 95. Columns on the base line have no height and are left out.
            const float y = a.y + (z.y - a.y) * ((x + step / 2 - a.x) / span);
            // Unsnapped, so that the columns of one segment meet exactly.
            if (y < p.bottom()) fill_rounded_rect(r, {x, y, step, p.bottom() - y}, 0, wash);
        }
    }
    stroke_polyline(r, {points.begin(), points.end()}, 2, accent_);

    // The dragged handle stays lit wherever the pointer is; otherwise the current cursor decides.
    const auto lit = state.dragged ? state.dragged : hit_test(state, p, ctx.cursor);
    for (EnvelopeHandle h : {EnvelopeHandle::AttackPeak, EnvelopeHandle::DecayCorner, EnvelopeHandle::ReleaseEnd}) {
        const Point at = points[point_of(h)];
        const float radius = lit == h ? 6.0f : 4.5f;
        // The ring has the panel's own fill colour, which sets the dot off from the curve running
        // beneath it. This is why the handles are drawn after the stroke.
        r.fill_quad(toolkit::render::Quad({at.x - radius, at.y - radius, 2 * radius, 2 * radius},
                                          toolkit::render::Border{Palette::bg_1, 2, radius}, {}, false),
                    accent_);
    }
    if (show_values_) draw_values(r, b, shape_h);
}

}  // namespace velmar::widgets
