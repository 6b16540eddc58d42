/*
 * Turns pointer, wheel and modifier events on a round control into parameter messages, and draws
 * the control. The event handler dispatches to the press, drag, release and wheel steps, which
 * share one KnobState. At most one of value drag, ring drag and armed press is active: a press
 * ends what is open before it starts another, and an armed press that travels far enough is
 * replaced by a ring drag. Painting uses a kept face, renewed when its key changes, under an
 * overlay that is built at each paint.
 */
#include "velmar/src/widgets/knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "toolkit/src/render/frame.h"
#include "framework/src/params/float_range.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Cursor;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::core::Vector;
using toolkit::render::Frame;
using toolkit::render::LineCap;
using toolkit::render::LineJoin;
using toolkit::render::Path;
using toolkit::render::PointGradient;
using toolkit::render::Stroke;

constexpr float pi = std::numbers::pi_v<float>;
// 300 px of vertical travel sweep the whole range; Shift makes it five times finer.
constexpr float drag_span = 300.0f;
constexpr float fine = 0.2f;
// An armed press becomes a route drag past this much travel.
constexpr float armed_threshold = 3.0f;
// Taken to both sides of the ring's radius, so the band that can be grabbed is 3 px wide.
constexpr float ring_reach = 1.5f;
// A ring shorter than this, in px along it, could hide under the live dot: its ends get caps that
// reach this far out across the track, past the dot (inward they would read as the pointer).
constexpr float ring_capped_length = 11.0f;
constexpr float ring_cap_reach = 3.5f;

// The knob's angle of a normalised value: from the top, clockwise; 0 lower left, 1 lower right.
float theta(float v) { return 5 * pi / 4 + v * 3 * pi / 2; }
// Angles run clockwise from the top while y grows downwards, hence sine for x and minus cosine for
// y: angle 0 lies straight above c, pi / 2 to its right.
Point at_angle(Point c, float angle, float radius) {
    return {c.x + radius * std::sin(angle), c.y - radius * std::cos(angle)};
}

struct Geometry {
    Point centre;
    Rectangle square;  // the knob, at the top of the bounds
    // d is the diameter, the others are radii about the centre: for d = 40 the track is at 17, the
    // face ends at 11.5, the ring is at 14 and the outline at 19.5.
    float d, track, face, ring, outline;
};
// The hit test passes window bounds and the drawing passes bounds at the origin. Both get their
// radii here, so the ring is grabbed where it is drawn.
Geometry geometry_of(const Rectangle& b, float d) {
    const Point c{b.x + b.width / 2, b.y + d / 2};
    return {c, {c.x - d / 2, b.y, d, d}, d, d / 2 - 3, d / 2 - 8.5f, d / 2 - 6, d / 2 - 0.5f};
}

Stroke round(Color c, float w) { return Stroke(c, w, LineCap::Round, LineJoin::Round); }
Path arc_between(Point c, float radius, float a, float b) { return arc_path(c.x, c.y, radius, a, b); }
Path disc(Point c, float radius) { return Path().circle(c, radius); }
// A gradient from straight above the centre to straight below it.
toolkit::render::Fill vertical(Point c, float half, std::initializer_list<std::pair<float, Color>> stops) {
    PointGradient g{{c.x, c.y - half}, {c.x, c.y + half}, {}};
    for (const auto& [o, col] : stops) g.add_stop(o, col);
    return toolkit::render::Fill(g);
}

// A route change as the complete gesture a widget publishes.
ParamMessage set_message(const ParamChange& change) {
    return ParamMessage::set(change.param, change.param->preview_normalized(change.plain));
}

}  // namespace

// The 18 px for text match the painting, which puts a 15 px box 3 px below the knob; change them
// together.
toolkit::layout::Sizing Knob::size() const {
    const float w = has_text() ? diameter_ + 12 : diameter_;
    const float h = has_text() ? diameter_ + 18 : diameter_;
    return {toolkit::layout::px(w), toolkit::layout::px(h)};
}

// The limits are ignored: the knob keeps its fixed size however little room there is.
toolkit::layout::Node Knob::layout(toolkit::widget::Tree&, const toolkit::layout::Limits&) {
    const auto s = size();
    return toolkit::layout::Node({s.width.value, s.height.value});
}

bool Knob::ring_hit(const Rectangle& bounds, Cursor cursor) const {
    if (disabled_ || !ring_ || !ring_amount_ || !cursor.position) return false;
    const Geometry g = geometry_of(bounds, diameter_);
    return std::fabs(cursor.position->distance(g.centre) - g.ring) <= ring_reach;
}

// kind_ must agree with the type of param_, since it alone decides which typed pointer is
// dereferenced, here and in push_reset and wheel_changes.
void Knob::push_set(Shell& shell, float x) const {
    switch (kind_) {
    case Kind::Float: push_set_float(shell, *param_.as_float(), x); break;
    case Kind::Int: push_set_int(shell, *param_.as_int(), x); break;
    case Kind::Sync: push_set_sync(shell, *param_.as_enum(), x); break;
    }
}

void Knob::push_reset(Shell& shell) const {
    switch (kind_) {
    case Kind::Float: push_reset_float(shell, *param_.as_float()); break;
    case Kind::Int: push_reset_int(shell, *param_.as_int()); break;
    case Kind::Sync: push_reset_sync(shell, *param_.as_enum()); break;
    }
}

// Compares in the parameter's own values, not normalised ones, so a target that lands on the value
// already held counts as no change. For Sync both sides go through sync_choice: an index of 14 and
// one of 0 are both Off and therefore equal.
bool Knob::wheel_changes(float target) const {
    switch (kind_) {
    case Kind::Float: return param_.as_float()->preview_value(target) != param_.as_float()->unmodulated_value();
    case Kind::Int: return param_.as_int()->preview_value(target) != param_.as_int()->unmodulated_value();
    case Kind::Sync: {
        const auto& p = *param_.as_enum();
        return sync_choice(static_cast<int>(p.preview_plain(target))) != sync_choice(p.unmodulated_index());
    }
    }
    return false;
}

// Every gesture in progress ends: its EndSet is pushed and its cursor comes back.
void Knob::end_gestures(KnobState& state, Shell& shell) const {
    if (state.value_drag) state.value_drag->gesture.end(shell);
    if (state.ring_drag) state.ring_drag->gesture.end(shell);
    state.value_drag.reset();
    state.ring_drag.reset();
    // An armed press has begun no gesture, so dropping it needs no message.
    state.armed_press.reset();
}

void Knob::drag_step(KnobState& state, Vector d, Shell& shell) const {
    const float f = state.modifiers.shift ? fine : 1.0f;
    if (state.armed_press && armed_) {
        // This sums the path, sideways motion included, rather than the net distance: steps of (2,
        // 0) and (1, -1) make 4 and pass the threshold of 3.
        state.armed_press->travelled += std::fabs(d.x) + std::fabs(d.y);
        // With no amount to drag the press stays armed however far it travels, and its release
        // still counts as a click.
        if (state.armed_press->travelled > armed_threshold && armed_->amount) {
            // The changes that create the route go out first, each a whole gesture, so that they
            // come before the amount's own BeginSet.
            for (const ParamChange& c : armed_->create) shell.publish(set_message(c));
            framework::params::FloatParam& amount = *armed_->amount;
            // After a creation the drag starts from the normalised position of plain 0, not from
            // what the amount holds at this moment. An existing route continues from its present
            // amount, without host modulation.
            const float start =
                armed_->create.empty() ? amount.unmodulated_normalized_value() : amount.range().normalize(0.0f);
            state.ring_drag.reset();
            // The lock moves over from the armed press, so the pointer is not let go between the
            // two. The armed press may be reset only after this move.
            state.ring_drag.emplace(
                KnobState::RingDrag{std::move(state.armed_press->lock), DragValue(start), &amount, OpenGesture{}});
            state.ring_drag->gesture.begin(shell, amount);
            state.armed_press.reset();
        }
    }
    // Upward travel (negative y) increases.
    if (state.ring_drag) {
        // The step that crossed the threshold also moves the new ring drag, as its motion is
        // applied here. The amount is published at each step, changed or not, while the value drag
        // goes through push_set, which leaves out unchanged values.
        auto& ring = *state.ring_drag;
        shell.publish(ParamMessage::set_normalized(*ring.param, ring.amount.add(d.y, -f / drag_span)));
    }
    // A motion of 30 px upwards has d.y = -30, and times -1 / 300 that is +0.1 of the range, or
    // +0.02 with Shift.
    if (state.value_drag) push_set(shell, state.value_drag->running.add(d.y, -f / drag_span));
}

// The order of the cases sets the priority: an armed knob takes the whole press, then the ring
// wins over the face it lies around, and only then does the press concern the value.
void Knob::press(KnobState& state, const Rectangle& bounds, Point at, Shell& shell) const {
    const Cursor cursor = Cursor::at(at);
    const bool inside = bounds.contains(at);
    const bool on_ring = ring_hit(bounds, cursor);
    if (armed_ && (inside || on_ring)) {
        end_gestures(state, shell);
        // Nothing is sent yet: the travel in drag_step or the release decides between a route drag
        // and a click.
        state.armed_press.emplace(KnobState::ArmedPress{PointerLock::begin(at, true), 0.0f});
        shell.request_redraw(bounds);
        shell.capture_event();
        return;
    }
    if (!armed_ && on_ring) {
        end_gestures(state, shell);
        // The drag starts from the amount without host modulation, so modulation is not written
        // into the parameter.
        state.ring_drag.emplace(KnobState::RingDrag{PointerLock::begin(at, true),
                                                    DragValue(ring_amount_->unmodulated_normalized_value()),
                                                    ring_amount_, OpenGesture{}});
        state.ring_drag->gesture.begin(shell, *ring_amount_);
        shell.request_redraw(bounds);
        shell.capture_event();
        return;
    }
    if (!inside) return;
    end_gestures(state, shell);
    // Only presses meant for the value are recorded, so a press on the ring or on an armed knob
    // can't become the first half of a double click.
    state.last_click = toolkit::core::Click::make(at, toolkit::core::MouseButton::Left, state.last_click);
    // A reset is a whole gesture and leaves no drag behind, so the release that follows it finds
    // nothing to end.
    if (state.modifiers.control || state.last_click->kind() == toolkit::core::Click::Kind::Double) {
        push_reset(shell);
    } else {
        state.value_drag.emplace(KnobState::ValueDrag{
            PointerLock::begin(at, true), DragValue(param_->unmodulated_normalized_value()), OpenGesture{}});
        state.value_drag->gesture.begin(shell, param_);
    }
    shell.request_redraw(bounds);
    shell.capture_event();
}

void Knob::release(KnobState& state, const Rectangle& bounds, Cursor cursor, Shell& shell) const {
    if (state.ring_drag || state.armed_press) {
        if (state.ring_drag) {
            state.ring_drag->gesture.end(shell);
            state.ring_drag.reset();
        } else {
            state.armed_press.reset();
            // An armed press that is still here never became a drag, so it counts as a click. The
            // knob may have stopped being armed since the press, hence the test.
            if (armed_)
                for (const ParamChange& c : armed_->click) shell.publish(set_message(c));
        }
        // The hover is worked out afresh, because no move needs to follow the release.
        state.ring_hovered = ring_hit(bounds, cursor);
    } else if (state.value_drag) {
        state.value_drag->gesture.end(shell);
        state.value_drag.reset();
        state.hovered = cursor.is_over(bounds);
    } else {
        // The release belongs to no press of this knob, so it is neither captured nor followed by
        // a redraw.
        return;
    }
    shell.request_redraw(bounds);
    shell.capture_event();
}

void Knob::wheel(KnobState& state, const toolkit::core::WheelScrolled& w, Shell& shell) const {
    float step = 0.0f;
    if (w.unit == toolkit::core::ScrollUnit::Pixels) {
        // Pixel scrolling has the scale of a drag: 30 px make 0.1 of the range.
        step = w.y / drag_span * (kind_ == Kind::Float && state.modifiers.shift ? fine : 1.0f);
    } else {
        switch (kind_) {
        case Kind::Float: step = 0.02f * w.y * (state.modifiers.shift ? fine : 1.0f); break;
        case Kind::Int: {
            const auto& range = param_.as_int()->range();
            const int span = range.step_count();
            // One line is one step of the integer: a span of 4 gives 0.25. A range without steps
            // would divide by zero and takes the fixed step instead.
            step = span > 0 ? w.y / static_cast<float>(span) : 0.02f * w.y;
            break;
        }
        // Off and the twelve divisions are thirteen choices with twelve intervals between them, so
        // one line moves by one choice.
        case Kind::Sync: step = w.y / 12.0f; break;
        }
    }
    // Small steps add up until they change the value. On an integer with 4 steps, 30 px of
    // scrolling add 0.1, less than the 0.25 between two values; when that changes nothing, the sum
    // is kept for the next event.
    state.wheel += step;
    const float target = clamp_normalized(param_->unmodulated_normalized_value() + state.wheel);
    if (!wheel_changes(target)) return;
    // A wheel change has no press or release around it, so it brings its own begin and end. The
    // sum is cleared only once the value has been sent.
    shell.publish(ParamMessage::begin_set(param_));
    push_set(shell, target);
    shell.publish(ParamMessage::end_set(param_));
    state.wheel = 0.0f;
}

void Knob::on_event(const Input& ctx) {
    auto& event = ctx.event;
    auto& cursor = ctx.cursor;
    auto& shell = ctx.shell;
    auto& state = ctx.state<KnobState>();
    const Rectangle bounds = ctx.bounds();
    // A knob disabled in the middle of a drag still closes its gesture, at the next event that
    // reaches it.
    if (disabled_) {
        end_gestures(state, shell);
        if (std::exchange(state.hovered, false)) shell.request_redraw(bounds);
        return;
    }
    if (auto* m = std::get_if<toolkit::core::ModifiersChanged>(&event)) {
        state.modifiers = m->modifiers;
    } else if (std::holds_alternative<toolkit::core::CursorMoved>(event) ||
               std::holds_alternative<toolkit::core::CursorLeft>(event)) {
        if (const bool over = cursor.is_over(bounds); over != state.hovered) {
            state.hovered = over;
            shell.request_redraw(bounds);
        }
        if (const bool on = ring_hit(bounds, cursor); on != state.ring_hovered) {
            state.ring_hovered = on;
            shell.request_redraw(bounds);
        }
        // At most one of the three is set, so the order only picks the lock in use; without one, a
        // move affects nothing but the hover.
        PointerLock* lock = state.ring_drag     ? &state.ring_drag->lock
                            : state.armed_press ? &state.armed_press->lock
                            : state.value_drag  ? &state.value_drag->lock
                                                : nullptr;
        if (lock && cursor.position) {
            // A locked drag takes the hand's motion from the raw deltas; a move only warps back.
            const bool locked = lock->locked();
            // Called in the locked case too, for the warp back, with the result then unused. The
            // locked flag is read before it, so it tells the state in which the move arrived.
            const Vector d = lock->delta(*cursor.position);
            if (!locked) drag_step(state, d, shell);
            shell.capture_event();
        }
    } else if (auto* raw = std::get_if<toolkit::core::PointerDelta>(&event)) {
        PointerLock* lock = state.ring_drag     ? &state.ring_drag->lock
                            : state.armed_press ? &state.armed_press->lock
                            : state.value_drag  ? &state.value_drag->lock
                                                : nullptr;
        // Raw motion counts only while locked. Otherwise the cursor moves already carry it, and
        // the same motion would be applied twice.
        if (lock && lock->locked()) {
            drag_step(state, lock->raw_delta(raw->delta), shell);
            shell.capture_event();
        }
    } else if (auto* p = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (p->button == toolkit::core::MouseButton::Left && cursor.position)
            press(state, bounds, *cursor.position, shell);
    } else if (auto* r = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        // Unlike a press, a release needs no pointer position, so a drag ends even when the
        // pointer is not available.
        if (r->button == toolkit::core::MouseButton::Left) release(state, bounds, cursor, shell);
    } else if (auto* w = std::get_if<toolkit::core::WheelScrolled>(&event)) {
        // During a value drag the wheel is left alone: its begin and end would fall inside the
        // gesture already open for the same parameter. Over the knob the event is captured even
        // when the step was too small to change the value.
        if (!state.value_drag && cursor.is_over(bounds)) {
            wheel(state, *w, shell);
            shell.capture_event();
        }
    }
}

toolkit::core::MouseInteraction Knob::interaction(const Pointing& ctx) const {
    auto& cursor = ctx.cursor;
    const auto& state = ctx.state<KnobState>();
    const Rectangle bounds = ctx.bounds();
    if (disabled_) return MouseInteraction::Idle;
    // The ring drag and the armed press come before the hover tests, because the pointer may be
    // outside the bounds while they last.
    if (state.ring_drag)
        return state.ring_drag->lock.locked() ? MouseInteraction::Hidden : MouseInteraction::ResizingVertically;
    if (state.armed_press && state.armed_press->lock.locked()) return MouseInteraction::Hidden;
    if (armed_ && cursor.is_over(bounds)) return MouseInteraction::ResizingVertically;
    if (ring_hit(bounds, cursor)) return MouseInteraction::ResizingVertically;
    if (state.value_drag) return state.value_drag->lock.locked() ? MouseInteraction::Hidden : MouseInteraction::Pointer;
    return cursor.is_over(bounds) ? MouseInteraction::Pointer : MouseInteraction::Idle;
}

// Draws from the key and the diameter alone. Anything else that should affect the face must also
// go into FaceKey, or paint would go on showing the old one.
void Knob::draw_face(Frame& frame, const KnobState::FaceKey& key) const {
    const Geometry g = geometry_of({0, 0, diameter_, diameter_}, diameter_);
    const Point c = g.centre;
    frame.stroke(arc_between(c, g.track, theta(0), theta(1)), round(key.track, 3));
    // A bipolar arc grows from the middle: a value of 0.3 is drawn between 0.5 and 0.3.
    const float start = key.bipolar ? 0.5f : 0.0f;
    // Round caps would make even an arc of almost no length show as a dot, so it is left out at
    // the start value.
    if (std::fabs(key.value - start) > 0.001f)
        frame.stroke(arc_between(c, g.track, theta(start), theta(key.value)),
                     round(key.disabled ? Palette::line : key.accent, 3));
    const float well = g.face + 1.5f;
    frame.fill(disc(c, well), Palette::bg_2);
    frame.fill(disc(c, well), vertical(c, well, {{0, Color::black().with_alpha(0.55f)}, {0.3f, Color::transparent()}}));
    // The shadow 1 px lower is left out during a drag, so the face looks pressed in.
    if (!key.dragging) frame.fill(disc({c.x, c.y + 1}, g.face), Color::black().with_alpha(0.45f));
    const float tint = key.highlighted ? 0.08f : 0.0f;
    frame.fill(disc(c, g.face), vertical(c, g.face,
                                         {{0, lerp_color(Palette::surface_6, Color::white(), tint)},
                                          {1, lerp_color(Palette::surface_3, Color::white(), tint)}}));
    frame.stroke(disc(c, g.face - 0.5f), Stroke(vertical(c, g.face,
                                                         {{0, Color::white().with_alpha(0.07f)},
                                                          {0.5f, Color::transparent()},
                                                          {1, Color::black().with_alpha(0.28f)}})
                                                    .paint,
                                                1));
    const Color pointer = key.disabled ? Palette::text_dim : key.dragging ? key.accent : Palette::text;
    // At 0.5 the angle is 5 pi / 4 + 3 pi / 4 = 2 pi, so the pointer stands straight up.
    frame.stroke(Path::line(c, at_angle(c, theta(key.value), 0.7f * g.face)), round(pointer, 2));
}

// Holds what depends on the ring, the live value and the outline, apart from the face, so that a
// moving live dot does not force the face to be recorded again.
void Knob::draw_overlay(Frame& frame, const KnobState& state) const {
    const Geometry g = geometry_of({0, 0, diameter_, diameter_}, diameter_);
    const Point c = g.centre;
    if (ring_) {
        // With no colour or more than one, the ring takes a neutral tone.
        const Color color = ring_->colors.size() == 1 ? ring_->colors.front() : Palette::text_secondary;
        // A high end that is not a number collapses the ring onto its low end, which is then drawn
        // as a dot.
        const float high = std::isnan(ring_->high) ? ring_->low : ring_->high;
        // The ends may come in either order: 0.7 and 0.4 give an arc from 0.4 to 0.7.
        const float lo = clamp_normalized(std::min(ring_->low, high));
        const float hi = clamp_normalized(std::max(ring_->low, high));
        const bool emphasised = state.ring_drag || state.ring_hovered || (armed_ && state.hovered);
        // The ring thickens under the pointer only when there is something to drag, an amount or
        // an armed route.
        const float width = emphasised && (ring_amount_ || armed_) ? 3.0f : 2.0f;
        // For a diameter of 40 the whole sweep is 14 * 3 pi / 2, about 66 px, so a ring spanning
        // less than about 0.17 of the range is short enough for caps.
        if (hi - lo > 0.001f) {
            frame.stroke(arc_between(c, g.ring, theta(lo), theta(hi)), round(color, width));
            // A short ring ends in a cap out across the track where the routes reach, so that a
            // small amount shows beside the live dot without the arc growing past its true length.
            if ((hi - lo) * g.ring * 3 * pi / 2 < ring_capped_length) {
                // The end at the knob's own value gets no cap: with a value of 0.5 and a ring from
                // 0.5 to 0.6, only 0.6 is marked.
                const float v = clamp_normalized(param_->normalized_value());
                for (const float end : {lo, hi})
                    if (std::fabs(end - v) > 0.001f)
                        frame.stroke(Path::line(at_angle(c, theta(end), g.ring),
                                                at_angle(c, theta(end), g.ring + ring_cap_reach)),
                                     round(color, width));
            }
        }
        else
            frame.fill(disc(at_angle(c, theta(clamp_normalized(lo)), g.ring), 2), color);
        // The live dot comes after the ring so that it lies on top of it.
        if (live_value_)
            frame.fill(disc(at_angle(c, theta(clamp_normalized(*live_value_)), g.ring), 2.5f), Palette::text);
    }
    // The solid highlight and the dashed outline share one radius, so the highlight replaces the
    // other.
    if (highlighted_) {
        frame.stroke(disc(c, g.outline), round(accent_, 1));
    } else if (outline_) {
        Stroke dashed = round(*outline_, 1);
        dashed.dash.segments = {3.0f, 2.5f};
        frame.stroke(disc(c, g.outline), std::move(dashed));
    }
}

void Knob::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const auto& state = ctx.state<KnobState>();
    const Rectangle bounds = ctx.bounds();
    if (!bounds.intersects(ctx.viewport)) return;
    const Geometry g = geometry_of(bounds, diameter_);
    // Only a value drag counts here; a ring drag does not give the face its pressed look.
    const bool dragging = state.value_drag.has_value() && !disabled_;
    const bool highlighted = (state.hovered || dragging) && !disabled_;
    // The face shows the value with host modulation, while drags and the wheel start from the one
    // without it.
    const KnobState::FaceKey key{
        accent_, track_, clamp_normalized(param_->normalized_value()), highlighted, dragging, disabled_, bipolar_};
    // The key is stored together with the clearing, so the next paint with the same look can use
    // the kept face.
    if (state.face_key != key) {
        state.face.clear();
        state.face_key = key;
    }
    const toolkit::render::Geometry face =
        state.face.draw(g.square.size(), [&](Frame& frame) { draw_face(frame, key); });
    r.draw_geometry(face, {g.square.x, g.square.y});

    if (!disabled_ && (ring_ || outline_ || highlighted_)) {
        // The square is large enough for the overlay: the outline at d / 2 - 0.5 with a width of 1
        // just reaches its edge, and the ring's caps end 2.5 px inside it.
        Frame overlay(g.square.size());
        draw_overlay(overlay, state);
        r.draw_geometry(overlay.into_geometry(), {g.square.x, g.square.y});
    }

    // 10.5 is the middle of the 15 px text box that starts 3 px below the knob.
    const float text_y = bounds.y + diameter_ + 10.5f;
    // Twice as wide as the bounds and centred on the knob, so a long value may reach past the
    // sides.
    const Rectangle box{g.centre.x - bounds.width, bounds.y + diameter_ + 3, 2 * bounds.width, 15};
    // A function, so the string is made only in the cases that show it.
    auto value_text = [&] { return param_->normalized_value_to_string(param_->normalized_value(), true); };
    if (label_) {
        // While hovered or dragged, the value takes the label's place. At rest the label appears
        // only if it has a font.
        if ((state.hovered || dragging) && !disabled_) {
            draw_text(r, value_text(), fonts::mono, text_size_, g.centre.x, text_y, toolkit::core::Horizontal::Center,
                      dragging ? accent_ : Palette::text, box);
        } else if (label_font_) {
            draw_text(r, *label_, *label_font_, text_size_, g.centre.x, text_y, toolkit::core::Horizontal::Center,
                      disabled_ ? Palette::text_dim : Palette::text_secondary, box);
        }
    } else if (show_value_) {
        draw_text(r, value_text(), fonts::mono, text_size_, g.centre.x, text_y, toolkit::core::Horizontal::Center,
                  disabled_  ? Palette::text_dim
                  : dragging ? accent_
                             : Palette::text,
                  box);
    }
}

}  // namespace velmar::widgets
