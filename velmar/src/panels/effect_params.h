// Per effect, the parameters the rack and the panels reach by kind: its switch, its mix and its
// display name.
#pragma once

#include <array>
#include <string_view>

#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/params/fx_params.h"

namespace velmar::panels {

inline constexpr std::array<std::string_view, dorvik::effects::effect_count> effect_names{
    "Filter", "Distortion", "Chorus", "Flanger", "Delay", "Reverb", "EQ", "Rotary"};

// A kind outside the effects names the rotary, the last one.
[[nodiscard]] std::string_view effect_name(dorvik::effects::EffectKind kind);
[[nodiscard]] framework::params::BoolParam& effect_on(dorvik::params::FxParams& fx, dorvik::effects::EffectKind kind);
[[nodiscard]] framework::params::FloatParam& effect_mix(dorvik::params::FxParams& fx, dorvik::effects::EffectKind kind);

}  // namespace velmar::panels
