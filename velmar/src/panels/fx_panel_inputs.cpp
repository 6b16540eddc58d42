#include "velmar/src/panels/fx_panel_inputs.h"

#include <cmath>

#include "dorvik/src/params/fx_services.h"

namespace velmar::panels {

std::optional<float> FxPanelInputs::live(std::uint8_t index) const {
    if (index >= dorvik::params::fx_mod_index_count || !live_values) return std::nullopt;
    const auto v = live_values(index);
    // A provider that hands back a broken value shows the parameter's own instead.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

float FxPanelInputs::shown(const framework::params::FloatParam& param, std::uint8_t index) const {
    const auto v = live(index);
    return v ? static_cast<float>(param.preview_plain(*v)) : param.value();
}

}  // namespace velmar::panels
