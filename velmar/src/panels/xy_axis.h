// The choices of an XY pad's axis rows: which of the effect's axis controls an axis may take
// (never the one the other axis holds) and the message that stores a pick.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "dorvik/src/params/fx_services.h"
#include "framework/src/params/int_param.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::panels {

// One entry of an axis pick list: the control's short label and its index in the axis list.
struct AxisOption {
    std::string_view label;
    std::size_t index = 0;
    friend bool operator==(const AxisOption&, const AxisOption&) = default;
};

// Every entry in list order except the one at `other`.
[[nodiscard]] std::vector<AxisOption> options_except(std::span<const dorvik::params::FxKnob> list, std::size_t other);

// One complete gesture that stores the option's index in the axis parameter.
[[nodiscard]] widgets::ParamMessage int_param_select(framework::params::IntParam& axis, const AxisOption& option);

}  // namespace velmar::panels
