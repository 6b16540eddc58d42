// CLAP shows stepped parameters by their step (0..step count) and floats normalised.
#pragma once

#include "framework/src/params/param.h"

#include <optional>

namespace framework::clap {

[[nodiscard]] double clap_value_of(const params::Param& param, float normalized) noexcept;
// Nothing for a value that is not finite; others are clamped into the range.
[[nodiscard]] std::optional<float> normalized_from_clap_value(const params::Param& param, double value) noexcept;

}  // namespace framework::clap
