/*
 * Draws a preview of an LFO's waveform and lets the pointer edit its speed on the same area.
 * Painting samples the shape once per pixel column, over a number of cycles that grows with the
 * rate. Events enter through on_event, which hands presses, motion and wheel turns to helpers that
 * send parameter changes through the shell: to the sync division when one is chosen, otherwise to
 * the free rate. The widget's state in the tree carries the open drag, the last click and the
 * modifiers from one event to the next. Without a rate parameter the display only draws.
 */
#include "velmar/src/widgets/lfo_shape_display.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/plot.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Cursor;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Rectangle;

// A synced LFO moves one division per 24 px; a free rate falls by its whole range over 300 px to
// the right. Shift makes both five times finer.
constexpr float division_travel = 24.0f;
constexpr float rate_travel = -300.0f;
constexpr float fine = 0.2f;
// Wheel steps: of the normalised rate per line; pixel deltas count a line per 20 px.
constexpr float wheel_step = 0.02f;
constexpr float pixels_per_line = 20.0f;

// The cycle index as an unsigned 32-bit number, saturating.
std::uint32_t cycle_index(float p) {
    const float k = std::floor(p);
    // The negated comparison sends NaN to 0 too, along with zero and negative positions.
    if (!(k > 0.0f)) return 0;
    // As a float the literal rounds up to 4294967296, so the largest float below it, 4294967040,
    // still converts; casting anything larger would be undefined.
    return k >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(k);
}

}  // namespace

float lfo_preview_value(int shape, float p) {
    const float f = p - std::floor(p);
    switch (shape) {
    // The three pieces meet: f = 0.25 gives 1, 0.5 gives 0 and 0.75 gives -1.
    case 1: return f < 0.25f ? 4 * f : f < 0.75f ? 2 - 4 * f : 4 * f - 4;
    case 2: return 2 * f - 1;
    case 3: return 1 - 2 * f;
    case 4: return f < 0.5f ? 1.0f : -1.0f;
    case 5: {
        // Only the cycle's index enters the hash, so the level holds for a whole cycle and is the
        // same at every repaint. Cycle 0 hashes to 0 and sits at -1.
        const std::uint32_t k = cycle_index(p);
        std::uint32_t h = (k * 0x9E3779B9u) ^ (k * 0xEF372000u);
        h ^= h >> 17;
        h ^= h << 5;
        return static_cast<float>(2.0 * h / 4294967296.0 - 1.0);
    }
    default: return std::sin(2 * std::numbers::pi_v<float> * f);
    }
}

float lfo_preview_cycles(float rate_hz) {
    // 1 Hz shows 3 cycles and 4 Hz shows 5; 0.5 Hz and below stay at 2, 32 Hz and above at 8. The
    // inner floor keeps zero and negative rates out of the logarithm.
    return std::min(8.0f, std::max(2.0f, std::log2(std::max(rate_hz, 0.05f)) + 3.0f));
}

bool LfoShapeDisplay::synced() const { return sync_param_ && sync_choice(sync_param_->index()) != 0; }

void LfoShapeDisplay::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    panel_background(r, b);
    const float half = std::max(b.height - 16, 1.0f) / 2;
    const float cy = b.y + 8 + half;
    const float pw = std::max(b.width - 16, 1.0f);
    fill_hline(r, b.x + 8, cy, pw, Palette::surface_4);

    const float cycles = lfo_preview_cycles(rate_hz_);
    const float scale = half * std::clamp(amount_, 0.0f, 1.0f) * (polarity_ < 0 ? -1.0f : 1.0f);
    // pw is at least 1, so the division by columns below is never by zero. With 300 columns and 3
    // cycles, column 50 samples p = 0.5.
    const int columns = static_cast<int>(pw);
    std::vector<Point> curve;
    curve.reserve(static_cast<std::size_t>(columns));
    for (int i = 0; i < columns; ++i) {
        const float p = static_cast<float>(i) / static_cast<float>(columns) * cycles;
        const Point at{b.x + 8 + static_cast<float>(i), cy - lfo_preview_value(shape_, p) * scale};
        fill_column(r, at.x, at.y, cy, accent_);
        curve.push_back(at);
    }
    stroke_polyline(r, std::move(curve), 1.75f, accent_);
}

void LfoShapeDisplay::press(LfoShapeDisplayState& state, Point at, Shell& shell) const {
    // A press without a release before it ends that drag first (and shows the pointer again).
    if (state.drag) state.drag->gesture.end(shell);
    state.drag.reset();
    // The previous click goes in so that the new one can be recognised as a double, which resets
    // the rate and starts no drag.
    state.last_click = toolkit::core::Click::make(at, toolkit::core::MouseButton::Left, state.last_click);
    if (state.last_click->kind() == toolkit::core::Click::Kind::Double) {
        push_reset_float(shell, *rate_param_);
        return;
    }
    const bool sync = synced();
    // The mode is stored with the drag, so a drag keeps editing the parameter it started on even
    // if the sync choice changes meanwhile.
    auto& drag = state.drag.emplace(
        LfoShapeDisplayState::Drag{PointerLock::begin(at, true), sync, 0.0f, DragValue(0.0f), OpenGesture{}});
    if (sync) {
        drag.division = static_cast<float>(sync_param_->index());
    } else {
        drag.rate = DragValue(rate_param_->unmodulated_normalized_value());
        drag.gesture.begin(shell, *rate_param_);
    }
}

void LfoShapeDisplay::drag_step(LfoShapeDisplayState& state, float dx, Shell& shell) const {
    auto& drag = *state.drag;
    const float f = state.modifiers.shift ? fine : 1.0f;
    if (drag.synced) {
        // The unrounded sum is kept so that small moves add up: from index 4, 10 px gives 4.42 and
        // still sends 4, 13 px gives 4.54 and sends 5.
        drag.division += f * dx / division_travel;
        push_sync_index(shell, *sync_param_, std::round(drag.division));
    } else {
        push_set_float(shell, *rate_param_, drag.rate.add(dx, f / rate_travel));
    }
}

void LfoShapeDisplay::wheel(const toolkit::core::WheelScrolled& w, Shell& shell) const {
    const float lines = w.unit == toolkit::core::ScrollUnit::Pixels ? w.y / pixels_per_line : w.y;
    // NaN would pass through the clamp below, and in sync mode it would count as a downward step.
    if (std::isnan(lines)) return;
    if (synced()) {
        // Up is the next longer division, down the next shorter; no movement moves nothing.
        if (lines == 0.0f) return;
        const int current = sync_param_->index();
        push_sync_index(shell, *sync_param_, static_cast<float>(lines > 0 ? current - 1 : current + 1));
        return;
    }
    // Each wheel event is a complete edit of its own, opened and closed here. It starts from the
    // unmodulated value, so modulation is not written into the parameter; 60 px of scroll is 3
    // lines, or +0.06.
    shell.publish(ParamMessage::begin_set(*rate_param_));
    push_set_float(shell, *rate_param_,
                   std::clamp(rate_param_->unmodulated_normalized_value() + wheel_step * lines, 0.0f, 1.0f));
    shell.publish(ParamMessage::end_set(*rate_param_));
}

void LfoShapeDisplay::on_event(const Input& ctx) {
    auto& event = ctx.event;
    auto& cursor = ctx.cursor;
    auto& shell = ctx.shell;
    if (!rate_param_) return;
    auto& state = ctx.state<LfoShapeDisplayState>();
    const Rectangle bounds = ctx.bounds();
    if (auto* m = std::get_if<toolkit::core::ModifiersChanged>(&event)) {
        state.modifiers = m->modifiers;
    } else if (std::holds_alternative<toolkit::core::CursorMoved>(event)) {
        if (!state.drag || !cursor.position) return;
        // A held pointer's motion comes as raw deltas; its moves only send it back.
        const bool locked = state.drag->lock.locked();
        const float dx = state.drag->lock.delta(*cursor.position).x;
        if (!locked) drag_step(state, dx, shell);
        shell.capture_event();
    } else if (auto* raw = std::get_if<toolkit::core::PointerDelta>(&event)) {
        // Raw deltas count only while the pointer is held and cursor moves only while it is not,
        // so no motion is applied twice.
        if (!state.drag || !state.drag->lock.locked()) return;
        drag_step(state, state.drag->lock.raw_delta(raw->delta).x, shell);
        shell.capture_event();
    } else if (auto* p = std::get_if<toolkit::core::ButtonPressed>(&event)) {
        if (p->button != toolkit::core::MouseButton::Left || !cursor.is_over(bounds)) return;
        press(state, *cursor.position, shell);
        shell.request_redraw(bounds);
        shell.capture_event();
    } else if (auto* rel = std::get_if<toolkit::core::ButtonReleased>(&event)) {
        // The cursor's place is not checked: a drag released outside the bounds must end too.
        if (rel->button != toolkit::core::MouseButton::Left || !state.drag) return;
        state.drag->gesture.end(shell);
        state.drag.reset();
        shell.request_redraw(bounds);
        shell.capture_event();
    } else if (auto* w = std::get_if<toolkit::core::WheelScrolled>(&event)) {
        // Ignored during a drag, whose own edit of the rate may still be open.
        if (state.drag || !cursor.is_over(bounds)) return;
        wheel(*w, shell);
        shell.capture_event();
    }
}

toolkit::core::MouseInteraction LfoShapeDisplay::interaction(const Pointing& ctx) const {
    if (!rate_param_) return MouseInteraction::Idle;
    const auto& state = ctx.state<LfoShapeDisplayState>();
    if (state.drag)
        return state.drag->lock.locked() ? MouseInteraction::Hidden : MouseInteraction::ResizingHorizontally;
    return ctx.cursor.is_over(ctx.bounds()) ? MouseInteraction::ResizingHorizontally : MouseInteraction::Idle;
}

}  // namespace velmar::widgets
