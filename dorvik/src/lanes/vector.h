// The vector vocabulary that the effects and the voice share: the compiler's vector extension in
// the widths they run, with loads and stores that need no alignment. Code over these types keeps
// each lane to the scalar code's operations in their order, so every lane's value is the scalar
// one bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

// The product ships for x86-64 alone, whose every processor has SSE2: the layer is written for
// that baseline and no other, so a build without it stops here rather than compile code that no
// build tests.
#if !defined(__SSE2__)
#error "dorvik's vector lanes need SSE2: build for x86-64"
#endif

#include <emmintrin.h>

namespace dorvik::lanes {

using f32x2 = float __attribute__((vector_size(8)));
using f32x4 = float __attribute__((vector_size(16)));
using f32x8 = float __attribute__((vector_size(32)));
using i32x4 = std::int32_t __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using f64x2 = double __attribute__((vector_size(16)));
using i64x2 = std::int64_t __attribute__((vector_size(16)));
using u64x2 = std::uint64_t __attribute__((vector_size(16)));
using u16x8 = std::uint16_t __attribute__((vector_size(16)));

[[nodiscard, gnu::always_inline]] inline f32x4 splat(float v) noexcept { return f32x4{v, v, v, v}; }

[[nodiscard, gnu::always_inline]] inline f64x2 splat(double v) noexcept { return f64x2{v, v}; }

// Four floats from memory that need not be aligned.
[[nodiscard, gnu::always_inline]] inline f32x4 load(const float* p) noexcept {
    f32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A float from memory in lane 0, the other lanes 0.
[[nodiscard, gnu::always_inline]] inline f32x4 load_low(const float* p) noexcept { return _mm_load_ss(p); }

// Two neighbouring floats from memory in lanes 0 and 1, lanes 2 and 3 0: one 64-bit load.
[[nodiscard, gnu::always_inline]] inline f32x4 load_low_pair(const float* p) noexcept {
    double both = 0.0;
    std::memcpy(&both, p, sizeof both);
    return _mm_castpd_ps(_mm_set_sd(both));
}

// Any vector from, and to, memory that need not be aligned. By reference: a 256-bit vector passed
// by value would change the calling convention between code built for different processors.
template <typename V, typename T>
[[gnu::always_inline]] inline void load_into(V& v, const T* p) noexcept {
    std::memcpy(&v, p, sizeof v);
}

// The same from memory aligned to the vector's size, so that the load can be an operand of the
// instruction that takes the vector.
template <typename V, typename T>
[[gnu::always_inline]] inline void load_aligned_into(V& v, const T* p) noexcept {
    std::memcpy(&v, __builtin_assume_aligned(p, sizeof v), sizeof v);
}

template <typename V, typename T>
[[gnu::always_inline]] inline void store(T* p, const V& v) noexcept {
    std::memcpy(p, &v, sizeof v);
}

// The square root of each lane, rounded as the scalar root rounds it.
[[nodiscard, gnu::always_inline]] inline f32x4 sqrt_lanes(f32x4 v) noexcept {
    return _mm_sqrt_ps(v);
}

// Lanes 0 and 1 as a (left, right) pair.
[[nodiscard, gnu::always_inline]] inline std::pair<float, float> left_right(f32x4 v) noexcept {
    const float left = v[0];
    const float right = v[1];
    return {left, right};
}

// A (left, right) pair as lanes 0 and 1, lanes 2 and 3 0. A pair comes back from a call in the
// low half of a vector register already; this keeps it there.
[[nodiscard, gnu::always_inline]] inline f32x4 from_left_right(std::pair<float, float> p) noexcept {
    static_assert(sizeof p == sizeof(double));
    double both = 0.0;
    std::memcpy(&both, &p, sizeof both);
    return _mm_castpd_ps(_mm_set_sd(both));
}

// Lanes 0 and 1 of a and b, interleaved: {a0, b0, a1, b1}.
[[nodiscard, gnu::always_inline]] inline f32x4 interleave_low(f32x4 a, f32x4 b) noexcept {
    return _mm_unpacklo_ps(a, b);
}

// Lanes 2 and 3, twice.
[[nodiscard, gnu::always_inline]] inline f32x4 upper(f32x4 v) noexcept {
    return __builtin_shufflevector(v, v, 2, 3, 2, 3);
}

// Lanes 0 and 1 of a, then lanes 0 and 1 of b.
[[nodiscard, gnu::always_inline]] inline f32x4 join(f32x4 a, f32x4 b) noexcept {
    return __builtin_shufflevector(a, b, 0, 1, 4, 5);
}

// Rows of four lanes' values to one vector per position in the rows.
[[nodiscard, gnu::always_inline]] inline std::array<f32x4, 4> transpose(const std::array<f32x4, 4>& r) noexcept {
    const f32x4 t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
    const f32x4 t1 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
    const f32x4 t2 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
    const f32x4 t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
    return {__builtin_shufflevector(t0, t1, 0, 1, 4, 5), __builtin_shufflevector(t0, t1, 2, 3, 6, 7),
            __builtin_shufflevector(t2, t3, 0, 1, 4, 5), __builtin_shufflevector(t2, t3, 2, 3, 6, 7)};
}

}  // namespace dorvik::lanes
