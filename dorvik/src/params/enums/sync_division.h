// Free rate (index 0) or a note length at the host's tempo.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::params {

enum class SyncDivision : std::uint8_t {
    Off,
    Bars4,
    Bars2,
    Bar,
    Half,
    Quarter,
    QuarterTriplet,
    EighthDotted,
    Eighth,
    EighthTriplet,
    Sixteenth,
    SixteenthTriplet,
    ThirtySecond,
};

template <>
struct EnumTraits<SyncDivision> {
    static constexpr std::array<std::string_view, 13> ids = {
        "off", "4", "2", "1", "1_2", "1_4", "1_4t", "1_8d", "1_8", "1_8t", "1_16", "1_16t", "1_32",
    };
    // "Hz" for index 0: the rate or time in its own unit applies.
    static constexpr std::array<std::string_view, 13> displays = {
        "Hz", "4/1", "2/1", "1/1", "1/2", "1/4", "1/4T", "1/8D", "1/8", "1/8T", "1/16", "1/16T", "1/32",
    };
    static constexpr std::array<std::string_view, 13> texts = {
        "Off",          "Bars4",         "Bars2",          "Bar",
        "Half",         "Quarter",       "QuarterTriplet", "EighthDotted",
        "Eighth",       "EighthTriplet", "Sixteenth",      "SixteenthTriplet",
        "ThirtySecond",
    };
};

// Length of a division in quarter-note beats, as 32-bit floats; empty for Off and for
// out-of-range values.
[[nodiscard]] constexpr std::optional<float> sync_division_beats(std::size_t index) {
    constexpr std::array<float, 13> beats = {0.0f,  16.0f, 8.0f,        4.0f,  2.0f,        1.0f,  0.6666667f,
                                             0.75f, 0.5f,  0.33333334f, 0.25f, 0.16666667f, 0.125f};
    if (index == 0 || index >= beats.size()) return std::nullopt;
    return beats[index];
}

}  // namespace dorvik::params
