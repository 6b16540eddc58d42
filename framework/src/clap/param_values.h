// CLAP shows stepped parameters by their step (0..step count) and floats normalised.
#pragma once

#include "framework/src/params/param.h"

#include <optional>

namespace framework::clap {

[[nodiscard]] double clap_value_of(const params::Param& param, double normalized) noexcept;
// Nothing for a value that is not finite; others are clamped into the range. Kept in double, so
// that a value the plug-in told the host comes back exactly.
[[nodiscard]] std::optional<double> normalized_from_clap_value(const params::Param& param, double value) noexcept;
// A modulation amount in the same units as an offset of the normalised value, clamped to -1..1;
// nothing for an amount that is not finite.
[[nodiscard]] std::optional<float> normalized_offset_from_clap_amount(const params::Param& param,
                                                                      double amount) noexcept;

}  // namespace framework::clap
