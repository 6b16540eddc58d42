/*
 * Maps frequencies to a logarithmic axis and back, and draws the columns and handles of the plots.
 */
#include "velmar/src/widgets/plot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "velmar/src/widgets/drawing.h"

namespace velmar::widgets {

float log_freq_position(float hz) {
    // A NaN frequency sits at the left end.
    const float f = hz > 20.0f ? hz : 20.0f;
    // The axis spans a ratio of 1000: 200 Hz gives log(10) / log(1000) = 1/3, and anything above
    // 20 kHz stays at 1.
    return std::min(std::log(f / 20.0f) / std::log(1000.0f), 1.0f);
}

float log_freq_at(float u) { return 20.0f * std::pow(1000.0f, u); }

void fill_column(toolkit::render::Renderer& r, float x, float y, float reference, Color accent) {
    const float gap = std::fabs(y - reference);
    // Negated so that a NaN gap draws nothing either.
    if (!(gap > 0.5f)) return;
    fill_quad(r, {x, std::min(y, reference), 1, gap}, accent.with_alpha(0.12f));
}

void draw_ringed_handle(toolkit::render::Renderer& r, toolkit::core::Point at, bool active, Color accent) {
    if (active) stroke_arc(r, at.x, at.y, 11, 0, 2 * std::numbers::pi_v<float>, 1.5f, accent.with_alpha(0.55f));
    const float radius = active ? 6.5f : 5.0f;
    fill_rounded_rect(r, {at.x - radius, at.y - radius, 2 * radius, 2 * radius}, radius, accent);
}

}  // namespace velmar::widgets
