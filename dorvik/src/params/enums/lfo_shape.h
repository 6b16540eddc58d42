// The LFO waveforms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::params {

enum class LfoShape : std::uint8_t { Sine, Triangle, Saw, ReverseSaw, Square, SampleAndHold };

// The three tables run parallel to the enumerators: position i holds the strings for value i, so
// SampleAndHold, value 5, is "sh", "S&H" and "SampleAndHold". Reordering or inserting a shape
// means changing all of them in step.
template <>
struct EnumTraits<LfoShape> {
    static constexpr std::array<std::string_view, 6> ids = {"sine", "tri", "saw", "rsaw", "sq", "sh"};
    static constexpr std::array<std::string_view, 6> displays = {"Sine", "Tri", "Saw", "Rsaw", "Square", "S&H"};
    static constexpr std::array<std::string_view, 6> texts = {"Sine",       "Triangle", "Saw",
                                                              "ReverseSaw", "Square",   "SampleAndHold"};
};

}  // namespace dorvik::params
