// The choices of the effects: filter mode, distortion curve, sweep shape, delay and reverb
// types, rotary speed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::params {

// Ties the effect choices to their spellings: an enumerator's number is its index into the ids,
// displays and texts arrays of its EnumTraits specialisation, and the lookups in enum_table.h cast
// between the two. Enumerators therefore count up from 0 without gaps, and a new one needs an
// entry at the same position in each array. Reordering an enumeration without its tables would
// give values the wrong names.
enum class FilterMode : std::uint8_t { Lowpass, Highpass, Bandpass, Notch };

template <>
struct EnumTraits<FilterMode> {
    static constexpr std::array<std::string_view, 4> ids = {"lp", "hp", "bp", "notch"};
    static constexpr std::array<std::string_view, 4> displays = {"Lowpass", "Highpass", "Bandpass", "Notch"};
    static constexpr std::array<std::string_view, 4> texts = displays;
};

enum class DistortionShape : std::uint8_t { Soft, Hard, Fold };

// The array lengths are written out, so a length raised without a new string leaves an empty last
// entry, which a lookup of an empty name would then match.
template <>
struct EnumTraits<DistortionShape> {
    static constexpr std::array<std::string_view, 3> ids = {"soft", "hard", "fold"};
    static constexpr std::array<std::string_view, 3> displays = {"Soft", "Hard", "Fold"};
    static constexpr std::array<std::string_view, 3> texts = displays;
};

enum class SweepShape : std::uint8_t { Sine, Triangle };

template <>
struct EnumTraits<SweepShape> {
    // The id "tri" is shorter than the display name, so neither spelling can stand in for the
    // other in a lookup.
    static constexpr std::array<std::string_view, 2> ids = {"sine", "tri"};
    static constexpr std::array<std::string_view, 2> displays = {"Sine", "Triangle"};
    static constexpr std::array<std::string_view, 2> texts = displays;
};

enum class DelayType : std::uint8_t { Digital, PingPong, Tape, Bbd };

template <>
struct EnumTraits<DelayType> {
    // Lookups compare bytes exactly: "pingpong" is found among the ids, "PingPong" only among the
    // texts and "Ping-Pong" only among the displays.
    static constexpr std::array<std::string_view, 4> ids = {"digital", "pingpong", "tape", "bbd"};
    static constexpr std::array<std::string_view, 4> displays = {"Digital", "Ping-Pong", "Tape", "BBD"};
    // The clipboard text uses the variant names, which differ from two display names.
    static constexpr std::array<std::string_view, 4> texts = {"Digital", "PingPong", "Tape", "Bbd"};
};

enum class ReverbType : std::uint8_t { Room, Hall, Plate };

template <>
struct EnumTraits<ReverbType> {
    static constexpr std::array<std::string_view, 3> ids = {"room", "hall", "plate"};
    static constexpr std::array<std::string_view, 3> displays = {"Room", "Hall", "Plate"};
    // Copying displays keeps the length equal to that of ids, which enum_text_name and
    // enum_from_text_name check at compile time.
    static constexpr std::array<std::string_view, 3> texts = displays;
};

// Stop is 0, so a value-initialised RotarySpeed means Stop.
enum class RotarySpeed : std::uint8_t { Stop, Slow, Fast };

template <>
struct EnumTraits<RotarySpeed> {
    static constexpr std::array<std::string_view, 3> ids = {"stop", "slow", "fast"};
    static constexpr std::array<std::string_view, 3> displays = {"Stop", "Slow", "Fast"};
    static constexpr std::array<std::string_view, 3> texts = displays;
};

}  // namespace dorvik::params
