// A clamp that is defined for every float: not a number gives the lower bound, and bounds that
// cross give the lower bound too (std::clamp is undefined there and passes NaN through).
#pragma once

namespace kavri::dsp {

[[nodiscard]] constexpr float clamp_low(float x, float lo, float hi) noexcept {
    if (!(x > lo)) return lo;
    if (x > hi) return hi > lo ? hi : lo;
    return x;
}

}  // namespace kavri::dsp
