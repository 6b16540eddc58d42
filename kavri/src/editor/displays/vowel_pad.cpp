/*
 * Draws the two-dimensional vowel control and turns the pointer's place on it into two parameter
 * values. Drawing and input both derive the same inner rectangle from the widget's bounds, so the
 * dot for a value lies where a press would set that value. The widget keeps no position of its
 * own: an event pushes parameter messages through the shell, and a later paint reads the
 * parameters back. Painting runs from back to front, so the set point's dot covers the guides,
 * path, trail and letters beneath it.
 */
#include "kavri/src/editor/displays/vowel_pad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"

namespace kavri::editor::displays {
namespace {

using toolkit::core::Color;
using toolkit::core::Cursor;
using toolkit::core::Horizontal;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;
using velmar::widgets::Palette;
namespace draw = velmar::widgets;

// Paired by index with dsp::vowel_positions, so the order here must follow the order of the
// positions there.
constexpr std::array<const char*, 5> vowel_letters = {"i", "e", "a", "o", "u"};
constexpr float letter_size = 13.0f;
constexpr float axis_size = 9.5f;

// NaN fails the comparison and gives 0, so the result is within 0..1 for every input.
float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

// A 1-px guide from `from` to `to` along x (or along y when `vertical`), broken where it would run
// through one of the letters' boxes.
void fill_guide(Renderer& r, float at, float from, float to, bool vertical, std::array<Rectangle, 5> letters,
                Color color) {
    // The sweep below only moves forward, so the boxes must come in order of their start along the
    // guide. The array is a copy, which leaves the caller's order, paired with the vowels, as it
    // was.
    std::sort(letters.begin(), letters.end(),
              [&](const Rectangle& a, const Rectangle& b) { return vertical ? a.y < b.y : a.x < b.x; });
    // Empty and reversed pieces vanish here, so the sweep need not test for boxes that overlap or
    // lie beyond an end.
    const auto segment = [&](float a, float b) {
        if (b <= a) return;
        if (vertical)
            draw::fill_vline(r, at, a, b - a, color);
        else
            draw::fill_hline(r, a, at, b - a, color);
    };
    for (const Rectangle& l : letters) {
        const float across_lo = vertical ? l.x : l.y, across_hi = vertical ? l.right() : l.bottom();
        // The guide counts as 1 px wide around `at`, and a box it merely touches does not break
        // it: a box ending at 52 leaves a guide at 52.5 whole.
        if (at + 0.5f <= across_lo || at - 0.5f >= across_hi) continue;
        const float lo = vertical ? l.y : l.x, hi = vertical ? l.bottom() : l.right();
        if (hi <= from) continue;
        // For a guide from 10 to 100 and a box at 40..52, this draws 10..40 and the last call
        // draws 52..100. A box at 120..132 draws 10..100 here, then puts `from` past the end, so
        // the last call draws nothing.
        segment(from, std::min(lo, to));
        from = std::max(from, hi);
    }
    segment(from, to);
}

}  // namespace

// Each pair of margins and its extent add up to the whole (2 × 0.0875 + 0.825 = 1), so one
// fraction cannot change alone. A widget 400 wide has margins of 35 and a pad of 330.
Rectangle pad_rect(const Rectangle& b) noexcept {
    return {b.x + 0.0875f * b.width, b.y + 0.1125f * b.height, 0.825f * b.width, 0.775f * b.height};
}

Point pad_to_screen(const Rectangle& pad, PadPoint p) noexcept {
    return {pad.x + p.x * pad.width, pad.y + p.y * pad.height};
}

void vowel_pad_set_from_point(framework::params::FloatParam& x, framework::params::FloatParam& y,
                              toolkit::widget::Shell<ParamMessage>& out, const Rectangle& bounds, float px, float py) {
    const Rectangle pad = pad_rect(bounds);
    // A pad without width gives 0 instead of a division by zero. With the pad at 35 and 330 wide,
    // a pointer at 200 gives 0.5 and one at 20 is held at 0.
    const float u = pad.width > 0 ? clamp01((px - pad.x) / pad.width) : 0.0f;
    const float v = pad.height > 0 ? clamp01((py - pad.y) / pad.height) : 0.0f;
    // Both axes are linear 0..1 without a step: the pad unit is the normalised value.
    velmar::widgets::push_set_float(out, x, u);
    velmar::widgets::push_set_float(out, y, v);
}

void VowelPad::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<VowelPadState>();
    const Rectangle pad = pad_rect(b);
    const Color accent = Palette::accent;
    draw::panel_background(r, b);

    for (int i = 0; i <= 4; ++i) {
        const float k = static_cast<float>(i) / 4;
        const Color c = i == 2 ? Palette::surface_5 : Palette::surface_4;
        draw::fill_vline(r, pad.x + k * pad.width, pad.y, pad.height, c);
        draw::fill_hline(r, pad.x, pad.y + k * pad.height, pad.width, c);
    }

    // The unmodulated values, so that the handle stays where it was set while modulation moves the
    // sound; the sounding voice has its own marker below.
    const Point set_point = pad_to_screen(pad, {x_.unmodulated_value(), y_.unmodulated_value()});
    // The glow is cut by the pad's edge, not the grid's: at the grid's top it still fades out.
    r.with_layer(b, [&] {
        draw::fill_dot(r, set_point.x, set_point.y, state.dragging ? 39.0f : 30.0f, accent.with_alpha(0.05f));
        draw::fill_dot(r, set_point.x, set_point.y, state.dragging ? 26.0f : 20.0f, accent.with_alpha(0.08f));
    });
    const auto vowels = dsp::vowel_positions(table_);
    std::array<Point, 5> path{};
    for (std::size_t i = 0; i < vowels.size(); ++i) path[i] = pad_to_screen(pad, vowels[i]);
    // The guides give way to the letters they would run through.
    std::array<Rectangle, 5> letters{};
    for (std::size_t i = 0; i < vowels.size(); ++i) {
        // Two pixels of air on each side of the letter keep the broken guide from touching it.
        const float w = draw::measure_text(vowel_letters[i], draw::fonts::mono, letter_size) + 4;
        letters[i] = {path[i].x - w / 2, path[i].y - 6, w, 12};
    }
    const Color guide = accent.with_alpha(0.45f);
    fill_guide(r, set_point.y, pad.x, set_point.x, false, letters, guide);
    fill_guide(r, set_point.x, set_point.y, pad.bottom(), true, letters, guide);
    draw::stroke_dashed_polyline(r, path, 3, 3, 1, Palette::line, b);

    if (trail_ != nullptr && trail_->size() >= 2) {
        std::vector<Point> points;
        points.reserve(trail_->size());
        for (const VowelPoint& p : trail_->points()) points.push_back(pad_to_screen(pad, {p.x, p.y}));
        draw::stroke_polyline(r, std::move(points), 1.5f, accent.with_alpha(0.45f));
    }

    for (std::size_t i = 0; i < vowels.size(); ++i)
        draw::draw_text(r, vowel_letters[i], draw::fonts::mono, letter_size, path[i].x, path[i].y, Horizontal::Center,
                        Palette::text_secondary, b);

    if (sounding_ != nullptr && sounding_->active) {
        const Point p = pad_to_screen(pad, {sounding_->pad_x, sounding_->pad_y});
        // A voice that modulation leaves within 2 px of the set point gets no marker of its own.
        // One 3 px across and 4 px down is 5 px away and gets one.
        if (std::hypot(p.x - set_point.x, p.y - set_point.y) > 2.0f) {
            draw::fill_dot(r, p.x, p.y, 4.5f, accent);
            // The smaller dot in the background colour leaves a ring, which tells this marker from
            // the filled set point.
            draw::fill_dot(r, p.x, p.y, 3.0f, Palette::bg_1);
        }
    }

    // Dragging is tested too, so the ring stays when a drag takes the pointer outside the widget.
    if (state.dragging || ctx.cursor.is_over(b))
        draw::stroke_arc(r, set_point.x, set_point.y, 13.5f, 0, 2 * std::numbers::pi_v<float>, 1.5f,
                         accent.with_alpha(state.dragging ? 0.85f : 0.5f));
    draw::fill_dot(r, set_point.x, set_point.y, state.dragging ? 7.5f : 6.0f, accent);

    draw::draw_text(r, "F2 ›", draw::fonts::mono, axis_size, b.right() - 8, b.bottom() - 6, Horizontal::Right,
                    Palette::text_dim, b);
    draw::draw_text(r, "F1 ↓", draw::fonts::mono, axis_size, b.x + 6, b.bottom() - 6, Horizontal::Left,
                    Palette::text_dim, b);
}

void VowelPad::on_event(const Input& ctx) {
    auto& cursor = ctx.cursor;
    auto& state = ctx.state<VowelPadState>();
    const Rectangle b = ctx.bounds();
    const auto step = state.update(ctx.event, cursor, b, ctx.shell, x_, y_, true);
    // Only these two steps place the set point. A drag past the edge goes on, with the value held
    // at that edge.
    if (step == VowelPadState::Step::start || step == VowelPadState::Step::move)
        vowel_pad_set_from_point(x_, y_, ctx.shell, b, cursor.position->x, cursor.position->y);
}

toolkit::core::MouseInteraction VowelPad::interaction(const Pointing& ctx) const {
    return ctx.cursor.is_over(ctx.bounds()) ? MouseInteraction::Crosshair : MouseInteraction::None;
}

}  // namespace kavri::editor::displays
