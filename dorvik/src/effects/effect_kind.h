// The eight effects in their fixed numbering, which also indexes the XY pads and the
// effect panels; the chain's order slots hold this value plus one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace dorvik::effects {

enum class EffectKind : std::uint8_t {
    Filter = 0,
    Distortion = 1,
    Chorus = 2,
    Flanger = 3,
    Delay = 4,
    Reverb = 5,
    EQ = 6,
    Rotary = 7,
};

inline constexpr std::size_t effect_count = 8;

inline constexpr std::array<EffectKind, effect_count> all_effect_kinds{
    EffectKind::Filter, EffectKind::Distortion, EffectKind::Chorus, EffectKind::Flanger,
    EffectKind::Delay,  EffectKind::Reverb,     EffectKind::EQ,     EffectKind::Rotary,
};

[[nodiscard]] constexpr std::size_t effect_index(EffectKind kind) { return static_cast<std::size_t>(kind); }

// Anything outside 0..7 is no effect.
[[nodiscard]] constexpr std::optional<EffectKind> effect_kind_from_index(int index) {
    if (index < 0 || index >= static_cast<int>(effect_count)) return std::nullopt;
    return static_cast<EffectKind>(index);
}

}  // namespace dorvik::effects
