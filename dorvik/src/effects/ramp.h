// The effects' linear crossfades and level ramps.
#pragma once

#include <algorithm>

namespace dorvik::effects {

// One step of at most `step` from `value` towards `target`, landing on it exactly.
[[nodiscard]] inline float ramp_toward(float value, float target, float step) noexcept {
    return target > value ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace dorvik::effects
