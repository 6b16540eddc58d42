// Four-lane vectors of the compiler's vector extension, for loops the auto-vectoriser will not
// take (selects between values it would otherwise sink into branches). Every lane computes
// exactly what the scalar expression would.
#pragma once

#include <cstdint>
#include <cstring>

namespace kavri::dsp {

using f32x4 = float __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));
using i32x4 = std::int32_t __attribute__((vector_size(16)));

template <typename V, typename T>
[[nodiscard]] inline V load4(const T* p) noexcept {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V, typename T>
inline void store4(T* p, const V& v) noexcept {
    std::memcpy(p, &v, sizeof v);
}

// True when any lane of a comparison mask is set.
template <typename M>
[[nodiscard]] inline bool any_lane(const M& mask) noexcept {
    static_assert(sizeof mask == 16);
    std::uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    return (half[0] | half[1]) != 0;
}

}  // namespace kavri::dsp
