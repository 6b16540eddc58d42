// Third-order Lagrange interpolation, the kernel of every four-point fractional read: for one
// value, for vector lanes of them, and for two reads paired up in the four lanes.
#pragma once

#include <cstdint>

#include "dorvik/src/lanes/vector.h"

namespace dorvik::lanes {

// Cubic Lagrange interpolation between s0 and s1 at fraction f, sm1 and s2 their outer neighbours;
// the same operations for one value or for vector lanes of them, so both read the same samples.
template <class T>
[[nodiscard, gnu::always_inline]] inline T cubic_lagrange(T f, T sm1, T s0, T s1, T s2) noexcept {
    constexpr float sixth = 0.16666667f;
    constexpr float half = 0.5f;
    const T wm1 = -f * (f - 1.0f) * (f - 2.0f) * sixth;
    const T w0 = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) * half;
    const T w1 = -(f + 1.0f) * f * (f - 2.0f) * half;
    const T w2 = (f + 1.0f) * f * (f - 1.0f) * sixth;
    return ((wm1 * sm1 + w0 * s0) + w1 * s1) + w2 * s2;
}

// cubic_lagrange of two reads, the fractions in lanes 0 and 1 of f and each read's samples in a
// row of ages i + 2, i + 1, i and i - 1; the results come in lanes 0 and 1. With two reads the
// weights pair up in the four lanes: (w0, w-1) share their last two factors, (w2, w1) their first
// two, and each weight still takes cubic_lagrange's operations in its order.
[[nodiscard, gnu::always_inline]] inline f32x4 cubic_lagrange_pair(f32x4 f, f32x4 row_a, f32x4 row_b) noexcept {
    constexpr float sixth = 0.16666667f;
    constexpr float half = 0.5f;
    // Negates the upper two lanes. f is never -0 (it is d less its whole part, d >= 1), so f + 0
    // is f and the negation gives -f.
    const i32x4 negate_high{0, 0, static_cast<std::int32_t>(0x80000000u), static_cast<std::int32_t>(0x80000000u)};
    const f32x4 ff = __builtin_shufflevector(f, f, 0, 1, 0, 1);
    const f32x4 fp1 = ff + 1.0f;
    // (f + 1, -f) (f - 1) (f - 2) (1/2, 1/6): w0 and w-1.
    const f32x4 head =
        reinterpret_cast<f32x4>(reinterpret_cast<i32x4>(ff + f32x4{1.0f, 1.0f, 0.0f, 0.0f}) ^ negate_high);
    const f32x4 w0_wm1 = head * (ff - 1.0f) * (ff - 2.0f) * f32x4{half, half, sixth, sixth};
    // (f + 1, -(f + 1)) f (f - 1, f - 2) (1/6, 1/2): w2 and w1.
    const f32x4 lead = reinterpret_cast<f32x4>(reinterpret_cast<i32x4>(fp1) ^ negate_high);
    const f32x4 w2_w1 = lead * ff * (ff - f32x4{1.0f, 1.0f, 2.0f, 2.0f}) * f32x4{sixth, sixth, half, half};
    // (s0, s-1) and (s2, s1) of both reads, matching the weights.
    const f32x4 s0_sm1 = __builtin_shufflevector(row_a, row_b, 2, 6, 3, 7);
    const f32x4 s2_s1 = __builtin_shufflevector(row_a, row_b, 0, 4, 1, 5);
    const f32x4 p = w0_wm1 * s0_sm1;
    const f32x4 q = w2_w1 * s2_s1;
    f32x4 sum = __builtin_shufflevector(p, p, 2, 3, 2, 3) + p;
    sum += __builtin_shufflevector(q, q, 2, 3, 2, 3);
    return sum + q;
}

}  // namespace dorvik::lanes
