// The per-sample snapshot of every effect setting from the effect parameters, with the
// chorus, flanger and delay following the tempo when their sync is set.
#pragma once

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_params.h"

namespace dorvik::params {

// Audio thread, once per sample. Advances the smoother of each of the 49 float parameters by
// exactly one step, reads the choices as they stand (an index the choice does not have reads
// as its first variant) and replaces the rates and the delay time by their tempo-synced
// values when a sync division is set. tempo_bpm is the host's tempo, or 120 without one.
[[nodiscard]] effects::FxSettings fx_params_snapshot(FxParams& fx, float tempo_bpm) noexcept;

}  // namespace dorvik::params
