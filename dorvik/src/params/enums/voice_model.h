// The synthesis model and the formant table of a voice.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::params {

enum class VoiceModel : std::uint8_t { Fof, Vosim };

// Strings by enumerator value, Fof at 0 and Vosim at 1. Display and text forms are spelled alike;
// only the ids are lower case.
template <>
struct EnumTraits<VoiceModel> {
    static constexpr std::array<std::string_view, 2> ids = {"fof", "vosim"};
    static constexpr std::array<std::string_view, 2> displays = {"Fof", "Vosim"};
    static constexpr std::array<std::string_view, 2> texts = {"Fof", "Vosim"};
};

enum class VowelTable : std::uint8_t { Bass, Tenor, Alto, Soprano };

// Laid out the same way, from Bass at 0 to Soprano at 3. Position is the only link between a value
// and its strings.
template <>
struct EnumTraits<VowelTable> {
    static constexpr std::array<std::string_view, 4> ids = {"bass", "tenor", "alto", "soprano"};
    static constexpr std::array<std::string_view, 4> displays = {"Bass", "Tenor", "Alto", "Soprano"};
    static constexpr std::array<std::string_view, 4> texts = {"Bass", "Tenor", "Alto", "Soprano"};
};

}  // namespace dorvik::params
