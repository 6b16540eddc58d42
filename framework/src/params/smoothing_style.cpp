#include "framework/src/params/smoothing_style.h"

#include <cmath>

namespace framework::params {

std::int32_t SmoothingStyle::step_count(float sample_rate) const noexcept {
    if (kind == Kind::None) return 1;
    const float steps = std::round(sample_rate * milliseconds / 1000.0f);
    // Also keeps NaN and huge products away from the integer conversion.
    if (!(steps > 0.0f)) return 0;
    if (steps > 1.0e9f) return 1'000'000'000;
    return static_cast<std::int32_t>(steps);
}

}  // namespace framework::params
