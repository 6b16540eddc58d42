// Four-lane vectors of the compiler's vector extension, for the loops that must run as vector
// code whatever the auto-vectoriser decides. Every lane computes exactly what the scalar
// expression would.
#pragma once

#include <cstring>

namespace kavri::dsp {

using f32x4 = float __attribute__((vector_size(16)));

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

}  // namespace kavri::dsp
