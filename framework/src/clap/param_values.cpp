#include "framework/src/clap/param_values.h"

#include <algorithm>
#include <cmath>

namespace framework::clap {

double clap_value_of(const params::Param& param, float normalized) noexcept {
    const std::int32_t steps = param.step_count();
    if (steps > 0) return std::round(static_cast<double>(normalized) * steps);
    return normalized;
}

std::optional<float> normalized_from_clap_value(const params::Param& param, double value) noexcept {
    if (!std::isfinite(value)) return std::nullopt;
    const std::int32_t steps = param.step_count();
    const double normalized = steps > 0 ? value / steps : value;
    return static_cast<float>(std::clamp(normalized, 0.0, 1.0));
}

}  // namespace framework::clap
