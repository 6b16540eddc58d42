// What the response and shape displays share: the 20 Hz .. 20 kHz log frequency axis, the display
// rate the responses are computed at, the pale columns under a curve and the ringed look of a
// display's single handle.
#pragma once

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/render/renderer.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

// Responses are drawn as they would sound at this rate, whatever the host's.
inline constexpr float display_rate = 48000.0f;

// Where `hz` sits on the three-decade axis from 20 Hz, 0..1 (below 20 Hz at 0).
[[nodiscard]] float log_freq_position(float hz);
// The frequency at fraction `u` of the axis (not clamped).
[[nodiscard]] float log_freq_at(float u);

// A 1-px column at x between y and the reference line in the accent's colour at alpha 0.12;
// nothing when they are 0.5 px apart or closer.
void fill_column(toolkit::render::Renderer& r, float x, float y, float reference, Color accent);

// A display's handle: a dot of radius 5, or 6.5 inside an 11-px ring while active.
void draw_ringed_handle(toolkit::render::Renderer& r, toolkit::core::Point at, bool active, Color accent);

}  // namespace velmar::widgets
