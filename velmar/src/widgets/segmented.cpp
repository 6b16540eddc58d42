/*
 * Turns one parameter into a row of clickable segments and publishes a gesture when another one is
 * pressed. segment() is the single source of geometry: hit_test() and paint() both call it, so
 * what is drawn and what reacts to the cursor stay aligned. Hover is the widget's one piece of
 * state, written by on_event() and read by paint(). steps() ties the two directions together:
 * current() scales the parameter value by it and select() limits the pressed index to it.
 */
#include "velmar/src/widgets/segmented.h"

#include <algorithm>
#include <cmath>

#include "velmar/src/widgets/drawing.h"

namespace velmar::widgets {
namespace {

using toolkit::core::Cursor;
using toolkit::core::Point;
using toolkit::core::Rectangle;

// Both the outer margin and the gap between neighbours, so segment() takes it off the width n + 1
// times.
constexpr float inset = 2.0f;
constexpr int icon_pieces = 48;

}  // namespace

Segmented::Segmented(framework::params::EnumParam& param, std::vector<SegmentOption> options)
    : param_(param), options_(std::move(options)) {}
Segmented::Segmented(framework::params::IntParam& param, std::vector<SegmentOption> options)
    : param_(param), options_(std::move(options)) {}
Segmented::Segmented(framework::params::BoolParam& param, std::vector<SegmentOption> options)
    : param_(param), options_(std::move(options)) {}

toolkit::layout::Sizing Segmented::size() const { return {width_, toolkit::layout::px(height_)}; }

toolkit::layout::Node Segmented::layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) {
    return toolkit::layout::Node(limits.resolve(width_, toolkit::layout::px(height_), {0, 0}));
}

Rectangle Segmented::segment(const Rectangle& b, std::size_t i) const {
    const float n = static_cast<float>(std::max<std::size_t>(options_.size(), 1));
    // For 200 px and three options s = (200 - 4 - 4) / 3 = 64, so the segments start at 2, 68 and
    // 134 and the last ends at 198. The max above keeps an empty option list from dividing by
    // zero.
    const float s = (b.width - 2 * inset - inset * (n - 1)) / n;
    return {b.x + inset + static_cast<float>(i) * (s + inset), b.y + inset, s, b.height - 2 * inset};
}

std::optional<std::size_t> Segmented::hit_test(const Rectangle& bounds, Point p) const {
    // Written as a negated range test so that a NaN coordinate also counts as a miss.
    if (!(p.y >= bounds.y + inset && p.y < bounds.bottom() - inset)) return std::nullopt;
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const Rectangle r = segment(bounds, i);
        if (p.x >= r.x && p.x < r.right()) return i;
    }
    return std::nullopt;
}

int Segmented::steps() const {
    // The floor of 1 matters because select() divides by this: a single variant would otherwise
    // give 0.
    if (auto* e = param_.as_enum()) return std::max(e->variant_count() - 1, 1);
    if (auto* n = param_.as_int()) return std::max(n->range().step_count(), 1);
    return 1;
}

std::size_t Segmented::current() const {
    const float x = param_->normalized_value();
    // A boolean flips at the halfway point: 0.5 rounds to 1 and shows as on, 0.49 as off.
    if (param_.as_bool()) return std::round(x) >= 1.0f ? 1 : 0;
    const float s = static_cast<float>(steps());
    // With four variants s is 3, so a value of 0.67 gives 2.01 and selects segment 2. A NaN fails
    // the test below and falls back to 0.
    const float c = std::round(s * x);
    return c > 0.0f ? static_cast<std::size_t>(std::min(c, s)) : 0;
}

void Segmented::select(toolkit::widget::Shell<ParamMessage>& shell, std::size_t i) const {
    shell.publish(ParamMessage::begin_set(param_));
    const int s = steps();
    const int index = static_cast<int>(std::min<std::size_t>(i, static_cast<std::size_t>(s)));
    if (auto* e = param_.as_enum()) {
        // An index past the variants would stand for the first one.
        auto variant = [&](int v) { return v < e->variant_count() ? v : 0; };
        const int choice =
            variant(static_cast<int>(e->preview_plain(static_cast<float>(index) / static_cast<float>(s))));
        // Compares with the unmodulated value, whereas on_event() compares with current(). The two
        // can differ under modulation, so a press may publish just the begin and end pair.
        if (choice != variant(e->unmodulated_index()))
            shell.publish(ParamMessage::set_normalized(param_, e->preview_normalized(choice)));
    } else if (auto* n = param_.as_int()) {
        const int value = n->range().min + index;
        if (value != n->unmodulated_value())
            shell.publish(ParamMessage::set_normalized(param_, n->range().normalize(value)));
    } else if (auto* b = param_.as_bool()) {
        const bool on = i != 0;
        if (on != b->unmodulated_value()) shell.publish(ParamMessage::set_normalized(param_, on ? 1.0f : 0.0f));
    }
    shell.publish(ParamMessage::end_set(param_));
}

void Segmented::on_event(const Input& ctx) {
    auto& event = ctx.event;
    auto& shell = ctx.shell;
    auto& state = ctx.state<SegmentedState>();
    const Rectangle bounds = ctx.bounds();
    const bool moved = std::holds_alternative<toolkit::core::CursorMoved>(event) ||
                       std::holds_alternative<toolkit::core::CursorLeft>(event);
    // Without a cursor position hit is empty, which makes the branch below clear the hover.
    const std::optional<std::size_t> hit = ctx.cursor.position ? hit_test(bounds, *ctx.cursor.position) : std::nullopt;
    if (moved) {
        if (hit != state.hovered && (hit || state.hovered)) {
            state.hovered = hit;
            shell.request_redraw(bounds);
        }
        return;
    }
    auto* press = std::get_if<toolkit::core::ButtonPressed>(&event);
    if (press && press->button == toolkit::core::MouseButton::Left && hit) {
        // Pressing the selected segment starts no gesture, yet the event is still captured.
        if (*hit != current()) select(shell, *hit);
        shell.capture_event();
    }
}

toolkit::core::MouseInteraction Segmented::interaction(const Pointing& ctx) const {
    const bool over = ctx.cursor.position && hit_test(ctx.bounds(), *ctx.cursor.position);
    return over ? toolkit::core::MouseInteraction::Pointer : toolkit::core::MouseInteraction::Idle;
}

void Segmented::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle bounds = ctx.bounds();
    if (!bounds.intersects(ctx.viewport)) return;
    const auto& state = ctx.state<SegmentedState>();
    const std::size_t selected = current();
    fill_track(r, bounds, 8, 1);
    for (std::size_t i = 0; i < options_.size(); ++i) {
        const Rectangle seg = segment(bounds, i);
        const Point c = seg.center();
        const bool on = i == selected, hovered = state.hovered == i;
        if (on)
            fill_idle_face(r, seg, 6, Palette::surface_6, Palette::surface_3, 1);
        else if (hovered)
            fill_rounded_rect(r, seg, 6, Color::white().with_alpha(0.035f));
        // An icon that holds no function draws nothing, since calling it would throw.
        if (auto* label = std::get_if<std::string_view>(&options_[i])) {
            const toolkit::text::Font font = on ? toolkit::text::Font{"Geist", toolkit::text::Weight::Medium} : font_;
            draw_text(r, *label, font, text_size_, c.x, c.y, toolkit::core::Horizontal::Center,
                      on || hovered ? Palette::text : Palette::text_secondary, seg);
        } else if (auto* icon = std::get_if<SegmentIcon>(&options_[i]); icon && *icon) {
            // A 64 px segment gives the full 22 px, a 20 px one gives 14; the floor of 1 keeps a
            // cramped icon from getting a negative width.
            const float w = std::max(std::min(seg.width - 6, 22.0f), 1.0f);
            const float left = c.x - w / 2;
            std::vector<Point> points;
            points.reserve(icon_pieces + 1);
            for (int k = 0; k <= icon_pieces; ++k) {
                const float u = static_cast<float>(k) / icon_pieces;
                // The last point has u = 1, outside the icon's period, so it is sampled at 0.9999
                // but still placed at the right edge.
                const float v = std::clamp((*icon)(std::min(u, 0.9999f)), -1.0f, 1.0f);
                // A NaN sample lands on the centre line; others reach at most 6 px above or below
                // it.
                points.push_back({left + w * u, c.y - 6 * (std::isnan(v) ? 0.0f : v)});
            }
            // One polyline through the 48 pieces: the same pixels as 48 round-capped lines.
            stroke_polyline(r, std::move(points), 1.5f, on ? accent_ : Palette::text_secondary);
        }
    }
}

}  // namespace velmar::widgets
