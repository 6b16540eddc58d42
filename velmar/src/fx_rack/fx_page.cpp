/*
 * Reads the first two published rotor positions, or yields nothing when the array is absent or
 * shorter than two.
 */
#include "velmar/src/fx_rack/fx_page.h"

namespace velmar::fx_rack {

std::optional<widgets::RotorPositions> fx_rotor_positions(const dorvik::params::FxParams& fx) {
    const auto& values = fx.rotor_values;
    if (!values || values->size() < 2) return std::nullopt;
    return widgets::RotorPositions{values->load(0), values->load(1)};
}

}  // namespace velmar::fx_rack
