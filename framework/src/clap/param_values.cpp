/*
 * Converts between normalised values and the host's units, multiplying by the step count one way
 * and dividing by it the other.
 */
#include "framework/src/clap/param_values.h"

#include <algorithm>
#include <cmath>

namespace framework::clap {

double clap_value_of(const params::Param& param, double normalized) noexcept {
    const std::int32_t steps = param.step_count();
    // Rounded to a whole step: with 4 steps, 0.3 gives 1.2 and so 1.
    if (steps > 0) return std::round(normalized * steps);
    return normalized;
}

namespace {

double per_step(const params::Param& param, double value) noexcept {
    const std::int32_t steps = param.step_count();
    // With 4 steps a host value of 3 gives 0.75. A step count of 0 means a continuous parameter
    // and avoids the division.
    return steps > 0 ? value / steps : value;
}

}  // namespace

std::optional<double> normalized_from_clap_value(const params::Param& param, double value) noexcept {
    if (!std::isfinite(value)) return std::nullopt;
    return std::clamp(per_step(param, value), 0.0, 1.0);
}

std::optional<float> normalized_offset_from_clap_amount(const params::Param& param, double amount) noexcept {
    if (!std::isfinite(amount)) return std::nullopt;
    return static_cast<float>(std::clamp(per_step(param, amount), -1.0, 1.0));
}

}  // namespace framework::clap
