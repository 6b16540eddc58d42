#include "velmar/src/panels/xy_axis.h"

#include <algorithm>
#include <limits>

namespace velmar::panels {

std::vector<AxisOption> options_except(std::span<const dorvik::params::FxKnob> list, std::size_t other) {
    std::vector<AxisOption> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i != other) out.push_back({list[i].label, i});
    return out;
}

widgets::ParamMessage int_param_select(framework::params::IntParam& axis, const AxisOption& option) {
    // The lists are short; an index beyond the parameter's range is clamped by the range.
    const auto v =
        static_cast<std::int32_t>(std::min<std::size_t>(option.index, std::numeric_limits<std::int32_t>::max()));
    return widgets::ParamMessage::set(axis, axis.range().normalize(v));
}

}  // namespace velmar::panels
