// The filter effect: one state-variable filter per channel in the selected mode, blended
// with the dry signal by its mix.
#pragma once

#include <utility>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/svf.h"

namespace dorvik::effects {

struct FilterFx {
    Svf left;
    Svf right;

    // One stereo sample at the chain's rate; the mix is used as the settings hold it.
    std::pair<float, float> process(const FxSettings& settings, float sample_rate, float in_l, float in_r) noexcept;

    // Clears both filters' signal state; their cached coefficients and mode stay.
    void reset() noexcept {
        left.reset();
        right.reset();
    }
};

}  // namespace dorvik::effects
