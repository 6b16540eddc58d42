// Parameters of the instrument's own choices for the widget tests.
#pragma once

#include <string>

#include "dorvik/src/params/enums/enum_table.h"
#include "framework/src/params/enum_param.h"

namespace velmar::testing {

// An enumerated parameter over the display names and ids of the choice E.
template <class E>
[[nodiscard]] framework::params::EnumParam enum_param(std::string name, int index) {
    using Traits = dorvik::params::EnumTraits<E>;
    return framework::params::EnumParam(std::move(name), index, Traits::displays, Traits::ids);
}

}  // namespace velmar::testing
