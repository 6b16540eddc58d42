// The little waveforms of the LFO-shape and sweep-shape selectors.
#pragma once

#include <cstddef>
#include <vector>

#include "velmar/src/widgets/segmented.h"

namespace velmar::panels {

// One cycle (t in 0..1) of LfoShape `shape`, -1..1: sine, triangle, saw, reverse saw, square and
// four fixed sample-and-hold steps; any other shape is a sine.
[[nodiscard]] float lfo_icon_curve(int shape, float t);

// SweepShape `shape` at any x (one cycle per unit): the triangle for 1, else a sine.
[[nodiscard]] float sweep_shape_icon(int shape, float x);

// Icon segments for shapes first .. end - 1 (an index past the six shapes draws the sine); empty
// when end <= first.
[[nodiscard]] std::vector<widgets::SegmentOption> lfo_shape_options(std::size_t first, std::size_t end);

}  // namespace velmar::panels
