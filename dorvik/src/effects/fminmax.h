// Library functions in the forms the per-sample paths can afford, with the library's results.
#pragma once

#include <cmath>

namespace dorvik::effects {

// std::fmax and std::fmin, where the library calls cost more than the comparison: a NaN argument
// gives the other one, and of two equal arguments (the two zeros) the second.

[[nodiscard]] inline float fmax_inline(float x, float y) noexcept { return x > y || y != y ? x : y; }

[[nodiscard]] inline float fmin_inline(float x, float y) noexcept { return x < y || y != y ? x : y; }

// x - std::floor(x). A phase already inside (0, 1), as nearly every sample's is, is its own
// fraction; zero goes the long way so that -0 still comes out as +0.
template <typename T>
[[nodiscard]] inline T fraction_of(T x) noexcept {
    if (x > T(0) && x < T(1)) [[likely]]
        return x;
    return x - std::floor(x);
}

}  // namespace dorvik::effects
