// Floats and doubles side by side, for effects that run their channels or taps in vector lanes.
// Every lane takes the scalar code's operations in its order, so each lane's value is the scalar
// one.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace dorvik::effects::lanes {

using f32x4 = float __attribute__((vector_size(16)));
using i32x4 = std::int32_t __attribute__((vector_size(16)));
using u64x2 = std::uint64_t __attribute__((vector_size(16)));
using f64x2 = double __attribute__((vector_size(16)));
using i64x2 = std::int64_t __attribute__((vector_size(16)));

[[nodiscard, gnu::always_inline]] inline f32x4 splat(float v) noexcept { return f32x4{v, v, v, v}; }

// Lane by lane, `mask ? a : b`.
[[nodiscard, gnu::always_inline]] inline f32x4 pick(i32x4 mask, f32x4 a, f32x4 b) noexcept {
    return reinterpret_cast<f32x4>((mask & reinterpret_cast<i32x4>(a)) | (~mask & reinterpret_cast<i32x4>(b)));
}

// Lane by lane, `a > b ? a : b` and `a < b ? a : b`: a NaN in a gives b, as the vector maximum and
// minimum do.
[[nodiscard, gnu::always_inline]] inline f32x4 above_or(f32x4 a, f32x4 b) noexcept {
#if defined(__SSE__)
    return _mm_max_ps(a, b);
#else
    return pick(a > b, a, b);
#endif
}

[[nodiscard, gnu::always_inline]] inline f32x4 below_or(f32x4 a, f32x4 b) noexcept {
#if defined(__SSE__)
    return _mm_min_ps(a, b);
#else
    return pick(a < b, a, b);
#endif
}

// Lanes 0 and 1 as a (left, right) pair.
[[nodiscard, gnu::always_inline]] inline std::pair<float, float> left_right(f32x4 v) noexcept {
    const float left = v[0];
    const float right = v[1];
    return {left, right};
}

// Four floats from memory that need not be aligned.
[[nodiscard, gnu::always_inline]] inline f32x4 load(const float* p) noexcept {
    f32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Lane by lane, x where it is a normal number, else 0, as normal_or_zero does for one value:
// by the exponent bits, so the floating-point modes cannot change the answer.
[[nodiscard, gnu::always_inline]] inline f32x4 normal_or_zero(f32x4 x) noexcept {
    using u32x4 = std::uint32_t __attribute__((vector_size(16)));
    // The exponent field plus one lies above 1 only for normal numbers: zero and subnormals give
    // 1, infinities and NaN wrap around to the sign bit.
    const u32x4 raised = (reinterpret_cast<u32x4>(x) & 0x7f800000u) + 0x00800000u;
    const i32x4 normal = reinterpret_cast<i32x4>(raised) > 0x00800000;
    return reinterpret_cast<f32x4>(normal & reinterpret_cast<i32x4>(x));
}

// Lane by lane, x where it is finite, else 0.
[[nodiscard, gnu::always_inline]] inline f32x4 finite_or_zero(f32x4 x) noexcept {
    const i32x4 finite = (reinterpret_cast<i32x4>(x) & 0x7fffffff) < 0x7f800000;
    return reinterpret_cast<f32x4>(finite & reinterpret_cast<i32x4>(x));
}

// Bit k set where lane k of a and b holds the same bits (NaNs with the same bits included).
[[nodiscard, gnu::always_inline]] inline int same_bits_lanes(f32x4 a, f32x4 b) noexcept {
    const i32x4 eq = reinterpret_cast<i32x4>(a) == reinterpret_cast<i32x4>(b);
#if defined(__SSE__)
    return _mm_movemask_ps(reinterpret_cast<f32x4>(eq));
#else
    return (eq[0] & 1) | (eq[1] & 2) | (eq[2] & 4) | (eq[3] & 8);
#endif
}

}  // namespace dorvik::effects::lanes
