// The "Sync" toggle beside a rate or time: switches a free value to quarter notes, and any
// division back to free.
#pragma once

#include <functional>

#include "framework/src/params/enum_param.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::panels {

// For a SyncDivision parameter; a stored value outside the twelve divisions counts as free.
[[nodiscard]] toolkit::widget::Element<widgets::ParamMessage> sync_toggle_row(framework::params::EnumParam& sync);

// The two-way sine / triangle selector of the chorus and flanger sweeps.
[[nodiscard]] toolkit::widget::Element<widgets::ParamMessage> sweep_shape_selector(framework::params::EnumParam& shape);

template <class Mapper>
[[nodiscard]] auto sweep_shape_selector(Mapper mapper, framework::params::EnumParam& shape) {
    return sweep_shape_selector(shape).map(std::move(mapper));
}

}  // namespace velmar::panels
