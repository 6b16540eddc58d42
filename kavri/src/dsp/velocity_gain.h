// The velocity response, taken once when a note starts.
#pragma once

namespace kavri::dsp {

// clamp(velocity, 0, 1)^(2^(1.5 · curve)) · sensitivity + (1 − sensitivity): curve 0 is linear,
// -1 makes soft notes louder, +1 softer; sensitivity 0 makes every note full level.
[[nodiscard]] float velocity_gain(float sensitivity, float curve, float velocity) noexcept;

}  // namespace kavri::dsp
