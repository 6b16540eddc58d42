// Lane masks and the choices made with them: which lanes are finite, normal or tiny, and keeping,
// clearing or picking lanes by a mask. A mask lane is all ones where its test holds, as the
// vector comparisons give it.
#pragma once

#include <cstdint>
#include <limits>

// With the SSE2 intrinsics, which it brings once the baseline holds.
#include "dorvik/src/lanes/vector.h"

namespace dorvik::lanes {

[[nodiscard, gnu::always_inline]] inline i32x4 bits(f32x4 v) noexcept { return reinterpret_cast<i32x4>(v); }

// v where the mask is set, +0 elsewhere.
[[nodiscard, gnu::always_inline]] inline f32x4 keep_where(i32x4 mask, f32x4 v) noexcept {
    return reinterpret_cast<f32x4>(mask & bits(v));
}

// +0 where the mask is set, v elsewhere.
[[nodiscard, gnu::always_inline]] inline f32x4 clear_where(i32x4 mask, f32x4 v) noexcept {
    return reinterpret_cast<f32x4>(~mask & bits(v));
}

// Lane by lane, `mask ? a : b`.
[[nodiscard, gnu::always_inline]] inline f32x4 pick(i32x4 mask, f32x4 a, f32x4 b) noexcept {
    return reinterpret_cast<f32x4>((mask & bits(a)) | (~mask & bits(b)));
}

// True when every lane's mask is set.
[[nodiscard, gnu::always_inline]] inline bool all_lanes(i32x4 mask) noexcept {
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask)) == 0xf;
}

// Bit k set where lane k's mask is set.
[[nodiscard, gnu::always_inline]] inline int mask_bits(i32x4 mask) noexcept {
    return _mm_movemask_ps(reinterpret_cast<__m128>(mask));
}

// For two pairs laid out as {a0, b0, a1, b1}: lanes 0 and 2 set where both of a's are, 1 and 3
// where both of b's are.
[[nodiscard, gnu::always_inline]] inline i32x4 both_of_pair(i32x4 m) noexcept {
    return m & __builtin_shufflevector(m, m, 2, 3, 0, 1);
}

// For two pairs laid out as {a0, a1, b0, b1}: the same.
[[nodiscard, gnu::always_inline]] inline i32x4 both_of_neighbours(i32x4 m) noexcept {
    return m & __builtin_shufflevector(m, m, 1, 0, 3, 2);
}

[[nodiscard, gnu::always_inline]] inline f32x4 abs_lanes(f32x4 v) noexcept {
    return reinterpret_cast<f32x4>(bits(v) & 0x7fffffff);
}

// Set where the lane is finite.
[[nodiscard, gnu::always_inline]] inline i32x4 finite_lanes(f32x4 v) noexcept {
    return abs_lanes(v) <= std::numeric_limits<float>::max();
}

// For two pairs laid out as {a0, a1, b0, b1}: set in both lanes of a pair where both of its values
// are finite. x - x is +0 exactly for a finite x and NaN otherwise, so a pair's sum of them is 0
// only when both are finite.
[[nodiscard, gnu::always_inline]] inline i32x4 finite_neighbours(f32x4 v) noexcept {
    const f32x4 f = v - v;
    return f + __builtin_shufflevector(f, f, 1, 0, 3, 2) == splat(0.0f);
}

// Set where |v| lies below `below` (a NaN is not tiny): the states an effect flushes to zero.
[[nodiscard, gnu::always_inline]] inline i32x4 tiny_lanes(f32x4 v, float below) noexcept {
    return abs_lanes(v) < below;
}

// Lane by lane, `a > b ? a : b` and `a < b ? a : b`: a NaN in a gives b, as the vector maximum and
// minimum do.
[[nodiscard, gnu::always_inline]] inline f32x4 above_or(f32x4 a, f32x4 b) noexcept {
    return _mm_max_ps(a, b);
}

[[nodiscard, gnu::always_inline]] inline f32x4 below_or(f32x4 a, f32x4 b) noexcept {
    return _mm_min_ps(a, b);
}

// std::clamp(v, lo, hi) lane by lane: `v < lo ? lo : v`, then `hi < v ? hi : v`, so that signed
// zeros and NaN come out as std::clamp gives them.
[[nodiscard, gnu::always_inline]] inline f32x4 clamp_lanes(f32x4 v, f32x4 lo, f32x4 hi) noexcept {
    return below_or(hi, above_or(lo, v));
}

[[nodiscard, gnu::always_inline]] inline f32x4 clamp_lanes(f32x4 v, float lo, float hi) noexcept {
    return clamp_lanes(v, splat(lo), splat(hi));
}

// `v > lo ? (v < hi ? v : hi) : lo` lane by lane (lo below hi): a NaN lands on the lower end.
[[nodiscard, gnu::always_inline]] inline f32x4 clamp_or_low_lanes(f32x4 v, float lo, float hi) noexcept {
    return below_or(above_or(v, splat(lo)), splat(hi));
}

// Lane by lane, x where it is a normal number, else 0, as normal_or_zero does for one value:
// by the exponent bits, so the floating-point modes cannot change the answer.
[[nodiscard, gnu::always_inline]] inline f32x4 normal_or_zero(f32x4 x) noexcept {
    // The exponent field plus one lies above 1 only for normal numbers: zero and subnormals give
    // 1, infinities and NaN wrap around to the sign bit.
    const u32x4 raised = (reinterpret_cast<u32x4>(x) & 0x7f800000u) + 0x00800000u;
    const i32x4 normal = reinterpret_cast<i32x4>(raised) > 0x00800000;
    return keep_where(normal, x);
}

// Lane by lane, x where it is finite, else 0.
[[nodiscard, gnu::always_inline]] inline f32x4 finite_or_zero(f32x4 x) noexcept {
    const i32x4 finite = (bits(x) & 0x7fffffff) < 0x7f800000;
    return keep_where(finite, x);
}

// Bit k set where lane k of a and b holds the same bits (NaNs with the same bits included).
[[nodiscard, gnu::always_inline]] inline int same_bits_lanes(f32x4 a, f32x4 b) noexcept {
    return mask_bits(bits(a) == bits(b));
}

// Double lanes. Their masks are double vectors too, all ones where the test holds, as the
// comparisons below give them.

[[nodiscard, gnu::always_inline]] inline f64x2 mask_and(f64x2 a, f64x2 b) noexcept {
    return _mm_and_pd(a, b);
}

// `~mask & v`.
[[nodiscard, gnu::always_inline]] inline f64x2 mask_and_not(f64x2 mask, f64x2 v) noexcept {
    return _mm_andnot_pd(mask, v);
}

[[nodiscard, gnu::always_inline]] inline f64x2 mask_or(f64x2 a, f64x2 b) noexcept {
    return _mm_or_pd(a, b);
}

// Set where a < b, and where a == b.
[[nodiscard, gnu::always_inline]] inline f64x2 less_lanes(f64x2 a, f64x2 b) noexcept {
    return _mm_cmplt_pd(a, b);
}

[[nodiscard, gnu::always_inline]] inline f64x2 equal_lanes(f64x2 a, f64x2 b) noexcept {
    return _mm_cmpeq_pd(a, b);
}

// True when both lanes' mask is set.
[[nodiscard, gnu::always_inline]] inline bool all_lanes(f64x2 mask) noexcept {
    return _mm_movemask_pd(mask) == 0x3;
}

[[nodiscard, gnu::always_inline]] inline f64x2 abs_lanes(f64x2 v) noexcept { return mask_and_not(splat(-0.0), v); }

// Whether both lanes of a pair of second-order sections stepped as they stand: the output y and
// the states s1 and s2 finite, and the states not both below `tiny` in magnitude. Where this does
// not hold the caller looks at each lane on its own.
[[nodiscard, gnu::always_inline]] inline bool plain_lanes(f64x2 y, f64x2 s1, f64x2 s2, double tiny) noexcept {
    const f64x2 m1 = abs_lanes(s1);
    const f64x2 m2 = abs_lanes(s2);
    // The sum is not a finite number when one of the magnitudes is not (or, harmlessly, when it
    // overflows: the caller decides); the maximum then sees numbers only.
    const f64x2 sum = (abs_lanes(y) + m1) + m2;
    constexpr double inf = std::numeric_limits<double>::infinity();
    // As the lanes that fail, so that each test overwrites a value it has finished with.
    const __m128d fail =
        _mm_or_pd(_mm_cmpnlt_pd(sum, _mm_set1_pd(inf)), _mm_cmplt_pd(_mm_max_pd(m1, m2), _mm_set1_pd(tiny)));
    return _mm_movemask_pd(fail) == 0;
}

}  // namespace dorvik::lanes
