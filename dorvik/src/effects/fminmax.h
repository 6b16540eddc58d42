// std::fmax and std::fmin for the per-sample paths, where the library calls cost more than the
// comparison. The results are the library's: a NaN argument gives the other one, and of two
// equal arguments (the two zeros) the second.
#pragma once

namespace dorvik::effects {

[[nodiscard]] inline float fmax_inline(float x, float y) noexcept { return x > y || y != y ? x : y; }

[[nodiscard]] inline float fmin_inline(float x, float y) noexcept { return x < y || y != y ? x : y; }

}  // namespace dorvik::effects
