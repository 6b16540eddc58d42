// The two points where the audio road meets the effect parameters: once per block (order, on
// switches) and once per sample (the settings the chain runs with).
#pragma once

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_params.h"

namespace kavri::lib {

// Audio thread, block start.
void fx_block_apply(dorvik::params::FxParams& fx, dorvik::effects::FxChain& chain) noexcept;

// Audio thread, every sample.
[[nodiscard]] dorvik::effects::FxSettings fx_sample_settings(dorvik::params::FxParams& fx, float tempo) noexcept;

}  // namespace kavri::lib
