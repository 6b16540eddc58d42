// Skew factors shared by the parameter ranges. A factor below 1 gives the low end of a range
// more of the knob's travel.
#pragma once

namespace dorvik::params {

inline constexpr float skew_steep = 0.35355338f;  // 2^-1.5 as a 32-bit float
inline constexpr float skew_half = 0.5f;
inline constexpr float skew_quarter = 0.25f;

}  // namespace dorvik::params
