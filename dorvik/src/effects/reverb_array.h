// Builds a std::array of records that have no default state (their delay lines need a length).
#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace dorvik::effects {

template <std::size_t N, typename Make>
[[nodiscard]] auto reverb_make_array(Make make) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<decltype(make(std::size_t{0})), N>{make(I)...};
    }
    (std::make_index_sequence<N>{});
}

}  // namespace dorvik::effects
