/*
 * Shapes velocity into a gain that lower sensitivity pulls toward 1: velocity 0.5, curve 0 and
 * sensitivity 0.5 give 0.75.
 */
#include "kavri/src/dsp/velocity_gain.h"

#include <cmath>

#include "kavri/src/dsp/clamp.h"

namespace kavri::dsp {

float velocity_gain(float sensitivity, float curve, float velocity) noexcept {
    const float v = clamp_low(velocity, 0.0f, 1.0f);
    return std::pow(v, std::exp2(1.5f * curve)) * sensitivity + (1.0f - sensitivity);
}

}  // namespace kavri::dsp
