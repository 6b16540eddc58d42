// Writing a whole display array at once: slot i gets value i, every slot past the values gets 0.
#pragma once

#include <span>

#include "dorvik/src/shared/shared_floats.h"

namespace kavri::lib {

inline void store_all(dorvik::shared::SharedFloats& array, std::span<const float> values) noexcept {
    for (std::size_t i = 0; i < array.size(); ++i) array.store(i, i < values.size() ? values[i] : 0.0f);
}

}  // namespace kavri::lib
