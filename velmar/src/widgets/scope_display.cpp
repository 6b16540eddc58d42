/*
 * Draws the ring's samples as a row of one-pixel columns around a centre line, in a display of
 * fixed preferred size. Without a ring only the panel and that line appear.
 */
#include "velmar/src/widgets/scope_display.h"

#include <algorithm>
#include <cmath>

#include "velmar/src/widgets/drawing.h"

namespace velmar::widgets {

toolkit::layout::Node ScopeDisplay::layout(toolkit::widget::Tree&, const toolkit::layout::Limits& limits) {
    return toolkit::layout::Node(
        limits.resolve(toolkit::layout::px(display_width), toolkit::layout::px(display_height), {0, 0}));
}

void ScopeDisplay::paint(const Drawing& ctx) const {
    auto& r = ctx.r;
    const Rectangle b = ctx.bounds();
    if (!b.intersects(ctx.viewport)) return;
    panel_background(r, b);
    const float w = std::max(b.width - 16, 1.0f);
    const float h = std::max(b.height - 16, 1.0f);
    const float centre = b.y + 8 + h / 2;
    fill_hline(r, b.x + 8, centre, w, Palette::surface_4);
    if (!ring_) return;
    const auto samples = ring_->read();
    // The width is at least 1, so there is a column to draw. A 112 px display has 96, and of 1024
    // samples the first column covers 0 to 9.
    const auto columns = static_cast<std::size_t>(std::floor(w));
    for_each_scope_column(samples, columns, centre, h, [&](std::size_t i, ScopeColumn c) {
        fill_quad(r, {b.x + 8 + static_cast<float>(i), c.top, 1, c.height}, color_);
    });
}

}  // namespace velmar::widgets
