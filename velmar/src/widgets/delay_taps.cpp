/*
 * Draws a delay's echoes as bars on a time axis, with an optional loop filter plot below, and
 * turns drags of its points into parameter changes. Painting and event handling both build on
 * geometry() and handles(), so a point is grabbed where it is drawn, and on_event() inverts the
 * mappings handles() uses. The echoes come from the time and feedback given at construction, which
 * a drag leaves as they are; the strip reads the cut parameters' current values and is drawn
 * through a kept picture in the state.
 */
#include "velmar/src/widgets/delay_taps.h"

#include <algorithm>
#include <cmath>

#include "framework/src/params/float_range.h"
#include "dorvik/src/effects/delay_fx_cut.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/plot.h"

namespace velmar::widgets {
namespace {

using framework::params::clamp_normalized;
using toolkit::core::Horizontal;
using toolkit::core::Rectangle;
using toolkit::render::Renderer;

constexpr Color three_pass_color = Color::hex(0x6A9DEA);
// Bounds the train when the decay is slow: at a feedback of 0.99 an echo loses just 0.087 dB, so
// reaching -48 dB would take about 550 repeats.
constexpr int max_taps = 64;
// The echo bars span 48 dB; the loop strip runs from +6 dB at its top to -36 dB at its bottom.
constexpr float echo_range_db = 48.0f;
constexpr float strip_top_db = 6.0f;
constexpr float strip_range_db = 42.0f;

float at_least(float v, float floor) { return v > floor ? v : floor; }  // NaN gives the floor

// The height of an echo of linear level k within the 48-dB range, 0..1.
float echo_level(float k) { return clamp_normalized(20.0f * std::log10(k) / echo_range_db + 1.0f); }

struct GridLine {
    float hz;
    const char* label;
};
constexpr GridLine decades[] = {{100, "100"}, {1000, "1k"}, {10000, "10k"}};

}  // namespace

float DelayTaps::longest_time() const { return time_param_ ? time_param_->preview_value(1.0f) : 0.0f; }

// The floors of 1 keep later divisions by w away from zero. With the strip, bounds 300 high give h
// = 284, an echo area of 165 and, 32 below it, a strip of 83. Without it, strip_top and
// strip_height stay 0 from the initialiser.
DelayTaps::Geometry DelayTaps::geometry(const Rectangle& b) const {
    Geometry g{};
    g.x0 = b.x + 8;
    g.y0 = b.y + 8;
    g.w = std::max(b.width - 16, 1.0f);
    g.h = std::max(b.height - 16, 1.0f);
    g.strip = low_cut_param_ != nullptr;
    if (g.strip) {
        g.echo_height = std::round(0.58f * g.h);
        g.strip_top = g.y0 + g.echo_height + 32;
        g.strip_height = std::max(g.h - g.echo_height - 36, 1.0f);
    } else {
        g.echo_height = g.h;
    }
    g.base = g.y0 + g.echo_height;
    // With a time parameter the axis spans its whole range, so it does not stretch while the echo
    // point is dragged. Otherwise it follows the time: 0.5 s gives 3.25 s, 0.05 s is raised to 0.6
    // s and 2 s is held at 8 s.
    if (time_param_) {
        g.span = std::max(longest_time(), 0.6f);
    } else {
        g.span = std::min(std::max(0.6f, 6.5f * at_least(time_, 0.001f)), 8.0f);
    }
    return g;
}

// Needs the low cut parameter. Passes in series multiply their gains, so their decibels add: a
// response of -3 dB lies 9/42 down the strip after one pass and 15/42 after three. The floor of
// 1e-6 keeps zero out of the logarithm.
float DelayTaps::strip_level(const Geometry& g, float hz, float passes) const {
    const auto coeffs =
        dorvik::effects::one_pole_cut_coeffs(low_cut_param_->value(), high_cut_param_.value(), display_rate);
    const float db =
        20.0f * std::log10(std::max(dorvik::effects::cut_filter_response(coeffs, hz, display_rate), 1e-6f));
    return g.strip_top + clamp_normalized((strip_top_db - passes * db) / strip_range_db) * g.strip_height;
}

std::vector<DelayTaps::Handle> DelayTaps::handles(const Geometry& g) const {
    std::vector<Handle> out;
    if (time_param_) {
        const float t = at_least(time_, 0.001f);
        // Held to the range taps() uses, so the point sits on top of the first repeat whenever
        // that one is drawn. Zero feedback takes level 0 without passing through the logarithm.
        const float f = std::clamp(feedback_, 0.0f, 0.99f);
        const float m = f > 0.0f ? echo_level(f) : 0.0f;
        out.push_back(
            {{g.x0 + t / std::max(longest_time(), 0.6f) * g.w, g.base - std::max(0.9f * g.echo_height * m, 1.0f)},
             Role::Echo,
             HandleParams(*time_param_, feedback_param_)});
    }
    if (g.strip) {
        for (auto [param, role] :
             {std::pair{low_cut_param_, Role::LowCut}, std::pair{&high_cut_param_, Role::HighCut}}) {
            const float hz = param->value();
            out.push_back({{g.x0 + log_freq_position(hz) * g.w, strip_level(g, hz, 1)}, role, HandleParams(*param)});
        }
    }
    return out;
}

// The band is measured against the three decades from 20 Hz to 20 kHz. Cuts at those ends give
// 0.12, cuts at 200 Hz and 2 kHz about 0.45, and cuts that meet or cross 0.62.
float DelayTaps::tap_shade() const {
    if (!low_cut_param_) return 0.12f;
    const float band = std::log(high_cut_param_.value() / at_least(low_cut_param_->value(), 20.0f)) / std::log(1000.0f);
    return clamp_normalized(1.0f - band) * 0.5f + 0.12f;
}

std::vector<DelayTaps::Tap> DelayTaps::taps(const Geometry& g) const {
    const float gain = std::min(at_least(feedback_, 0.0f), 0.99f);
    const float t = at_least(time_, 0.001f);
    std::vector<Tap> out;
    float level = 1.0f;
    // At a feedback of 0.5 an echo drops 6.02 dB, so repeat 7 still has level 0.12 and repeat 8,
    // at -48.2 dB, ends the train. Zero feedback, or NaN, which at_least() turns into zero, leaves
    // just the dry bar.
    for (int j = 0; j < max_taps; ++j, level *= gain) {
        if (!(level > 0.0f)) break;
        const float x = g.x0 + t * static_cast<float>(j) / g.span * g.w;
        if (x > g.x0 + g.w) break;
        const float m = echo_level(level);
        if (!(m > 0.0f)) break;
        out.push_back({x, g.base - std::max(0.9f * g.echo_height * m, 1.0f), m});
    }
    return out;
}

void DelayTaps::draw_echoes(Renderer& r, const Geometry& g) const {
    // Quarter seconds, whole ones stronger.
    for (int k = 1; 0.25f * static_cast<float>(k) < g.span; ++k) {
        const float x = g.x0 + 0.25f * static_cast<float>(k) / g.span * g.w;
        fill_vline(r, x, g.y0, g.echo_height, k % 4 == 0 ? Palette::surface_5 : Palette::surface_4);
    }
    fill_quad(r, {g.x0, g.base - 1, g.w, 1}, Palette::surface_5);

    const float shade = tap_shade();
    std::vector<Point> envelope;
    const std::vector<Tap> train = taps(g);
    for (std::size_t j = 0; j < train.size(); ++j) {
        const Tap& tap = train[j];
        Color c = Palette::text_secondary;
        // The dry sound keeps the text colour and stays out of the envelope. The alpha of a repeat
        // starts from 0.35, so the faintest bars still show.
        if (j > 0) {
            c = lerp_color(accent_, three_pass_color, 0.4f * static_cast<float>(j) * shade)
                    .with_alpha(0.35f + 0.65f * tap.level);
            envelope.push_back({tap.x, tap.top});
        }
        fill_rounded_rect(r, {tap.x - 1.5f, tap.top, 3, g.base - tap.top}, 1.5f, c);
        fill_rounded_rect(r, {tap.x - 3, tap.top - 3, 6, 6}, 3, c);
    }
    if (envelope.size() >= 2) stroke_polyline(r, std::move(envelope), 1, accent_.with_alpha(0.5f));
}

void DelayTaps::draw_strip(Renderer& r, const Geometry& g) const {
    const Rectangle clip{g.x0 - 8, g.y0 - 8, g.w + 16, g.h + 16};
    const float caption_y = g.strip_top - 14;
    draw_text(r, "Feedback loop filter", fonts::mono, axis_label_size, g.x0, caption_y, Horizontal::Left,
              Palette::text_muted, clip);
    draw_text(r, "three passes", fonts::mono, axis_label_size, g.x0 + g.w, caption_y, Horizontal::Right,
              three_pass_color, clip);
    draw_text(r, "one pass", fonts::mono, axis_label_size,
              g.x0 + g.w - text_width_estimate("three passes", axis_label_size) - 12, caption_y, Horizontal::Right,
              accent_, clip);
    for (const GridLine& line : decades) {
        const float x = g.x0 + log_freq_position(line.hz) * g.w;
        fill_vline(r, x, g.strip_top, g.strip_height, Palette::surface_4);
        draw_text(r, line.label, fonts::mono, axis_label_size, x, g.strip_top + g.strip_height + 8, Horizontal::Center,
                  Palette::text_dim, clip);
    }
    // The 0 dB line: 6 dB down a 42 dB range is a seventh of the height.
    fill_quad(r, {g.x0, g.strip_top + g.strip_height / 7 - 0.5f, g.w, 1}, Palette::surface_5);

    // The same mapping as strip_level(), with the coefficients worked out once for all columns.
    // Change both together, or the cut points leave the one-pass curve.
    const auto coeffs =
        dorvik::effects::one_pole_cut_coeffs(low_cut_param_->value(), high_cut_param_.value(), display_rate);
    const int columns = static_cast<int>(g.w);
    std::vector<Point> one, three;
    one.reserve(static_cast<std::size_t>(columns));
    three.reserve(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const float hz = log_freq_at(static_cast<float>(c) / g.w);
        const float db =
            20.0f * std::log10(std::max(dorvik::effects::cut_filter_response(coeffs, hz, display_rate), 1e-6f));
        const float x = g.x0 + static_cast<float>(c);
        one.push_back({x, g.strip_top + clamp_normalized((strip_top_db - db) / strip_range_db) * g.strip_height});
        three.push_back({x, g.strip_top + clamp_normalized((strip_top_db - 3 * db) / strip_range_db) * g.strip_height});
    }
    stroke_polyline(r, std::move(three), 1.5f, three_pass_color.with_alpha(0.9f));
    stroke_polyline(r, std::move(one), 1.75f, accent_);
}

void DelayTaps::draw_kept_strip(Renderer& r, const DelayTapsState& state, const Rectangle& bounds,
                                const Geometry& g) const {
    // From above the captions to a little below the bounds, where the labels' glyphs end.
    const float top = g.strip_top - bounds.y - 24;
    const toolkit::core::Size size{bounds.width, bounds.height - top + 4};
    // Holds what draw_strip() reads besides the geometry. A new input to the strip belongs here
    // too, or the kept picture would go stale when it changes.
    const DelayTapsState::StripLook look{low_cut_param_->value(), high_cut_param_.value(), accent_};
    state.strip.draw(r, look, {bounds.x, bounds.y + top, size.width, size.height},
                     [&](Renderer& layer, const Rectangle& at) {
                         // The layer can have an origin of its own, so the full bounds are rebuilt
                         // around it. geometry() then gives the same sizes as in paint(), and the
                         // captions land 10 pixels below the layer's upper edge.
                         draw_strip(layer, geometry({at.x, at.y - top, bounds.width, bounds.height}));
                     });
}

void DelayTaps::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle bounds = ctx.bounds();
    if (!bounds.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<DelayTapsState>();
    const HandleDrag& drag = state.drag;
    const Geometry g = geometry(bounds);
    panel_background(r, bounds);
    draw_echoes(r, g);
    if (g.strip) draw_kept_strip(r, state, bounds, g);
    // Drawn last and outside the kept strip, so a change of highlight does not alter that picture.
    const std::vector<Handle> list = handles(g);
    const bool any_active = drag.dragging || drag.hovered;
    const std::size_t active = drag.dragging ? drag.drag_index : drag.hover_index;
    for (std::size_t i = 0; i < list.size(); ++i) draw_ringed_handle(r, list[i].at, any_active && active == i, accent_);
}

void DelayTaps::on_event(const Input& ctx) {
    auto& drag = ctx.state<DelayTapsState>().drag;
    const Rectangle bounds = ctx.bounds();
    const Geometry g = geometry(bounds);
    const std::vector<Handle> list = handles(g);
    std::vector<Point> points;
    std::vector<HandleParams> params;
    for (const Handle& h : list) {
        points.push_back(h.at);
        params.push_back(h.params);
    }
    const HandleEvent e = update_handles(drag, ctx.event, ctx.cursor, bounds, bounds, points, params, ctx.shell);
    if (e.kind != HandleEvent::Kind::Drag || e.index >= list.size()) return;
    const float u = (e.position.x - g.x0) / g.w;
    const auto publish = [&](framework::params::FloatParam& p, float plain) {
        push_set_float(ctx.shell, p, p.range().normalize(plain));
    };
    // Chosen by role because indices shift: without a time parameter the low cut is entry 0. Echo
    // and LowCut are listed only when their pointers are set, so both can be dereferenced here.
    switch (list[e.index].role) {
    case Role::Echo: {
        publish(*time_param_, std::max(u * std::max(longest_time(), 0.6f), 0.0f));
        // Inverts the echo height in handles(): 0.875 of the usable height gives 10^-0.3, a
        // feedback of about 0.5. The clamp limits the result to between 10^-2.4, about 0.004, and
        // 1.
        const float height = clamp_normalized((g.base - e.position.y) / (0.9f * g.echo_height));
        publish(feedback_param_, std::pow(10.0f, (height - 1.0f) * echo_range_db / 20.0f));
        break;
    }
    case Role::LowCut: publish(*low_cut_param_, log_freq_at(clamp_normalized(u))); break;
    case Role::HighCut: publish(high_cut_param_, log_freq_at(clamp_normalized(u))); break;
    }
}

toolkit::core::MouseInteraction DelayTaps::interaction(const Pointing& ctx) const {
    return handle_drag_interaction(ctx.state<DelayTapsState>().drag);
}

}  // namespace velmar::widgets
