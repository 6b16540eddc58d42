// Modulation sources, and the via choice (no via, or one of the sources).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::params {

enum class ModSource : std::uint8_t {
    Env1,
    Env2,
    Lfo1,
    Lfo2,
    Velocity,
    KeyTrack,
    ModWheel,
    PitchBend,
    Aftertouch,
    Random,
    Breath,
    Pedal,
    PedalLatch,
};

template <>
struct EnumTraits<ModSource> {
    static constexpr std::array<std::string_view, 13> ids = {
        "env1", "env2", "lfo1", "lfo2", "vel", "key", "mw", "bend", "at", "rnd", "breath", "ped", "ped_l",
    };
    static constexpr std::array<std::string_view, 13> displays = {
        "Env 1",      "Env 2",      "LFO 1",  "LFO 2",  "Velocity", "Key track",   "Mod wheel",
        "Pitch bend", "Aftertouch", "Random", "Breath", "Pedal",    "Pedal latch",
    };
    static constexpr std::array<std::string_view, 13> texts = {
        "Env1",      "Env2",       "Lfo1",   "Lfo2",   "Velocity", "KeyTrack",   "ModWheel",
        "PitchBend", "Aftertouch", "Random", "Breath", "Pedal",    "PedalLatch",
    };
};

// The editor labels sources with their display names.
[[nodiscard]] constexpr std::string_view fmt_display(ModSource s) { return enum_display_name(s); }

// Index 0 is "no via"; index k names the source of index k - 1.
enum class ModVia : std::uint8_t {
    None,
    Env1,
    Env2,
    Lfo1,
    Lfo2,
    Velocity,
    KeyTrack,
    ModWheel,
    PitchBend,
    Aftertouch,
    Random,
    Breath,
    Pedal,
    PedalLatch,
};

namespace detail {
template <std::size_t N>
constexpr std::array<std::string_view, N + 1> with_leading(std::string_view first,
                                                           const std::array<std::string_view, N>& rest) {
    std::array<std::string_view, N + 1> out{};
    out[0] = first;
    for (std::size_t i = 0; i < N; ++i) out[i + 1] = rest[i];
    return out;
}
}  // namespace detail

template <>
struct EnumTraits<ModVia> {
    static constexpr std::array<std::string_view, 14> ids = detail::with_leading("none", EnumTraits<ModSource>::ids);
    // The em dash, one character (three bytes of UTF-8).
    static constexpr std::array<std::string_view, 14> displays =
        detail::with_leading("\u2014", EnumTraits<ModSource>::displays);
    // The clipboard text does not carry the via.
    static constexpr std::array<std::string_view, 0> texts = {};
};

// The source a via names; empty for no via or an out-of-range value.
[[nodiscard]] constexpr std::optional<ModSource> via_source(ModVia v) {
    const auto i = static_cast<std::size_t>(v);
    if (i == 0 || i > enum_count<ModSource>) return std::nullopt;
    return static_cast<ModSource>(i - 1);
}

}  // namespace dorvik::params
