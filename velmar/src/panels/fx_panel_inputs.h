// What an effect panel reads besides its parameters: the accent, the live (modulated) values of
// the effect's controls, the rotary's rotor positions and the clock its pictures animate on.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "dorvik/src/params/fx_params.h"
#include "framework/src/params/float_param.h"
#include "velmar/src/widgets/animation_clock.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/rotary_mics.h"

namespace velmar::panels {

// The current modulated value of effect control `index` (0..22), normalised, when a route
// reaches it; nothing otherwise.
using LiveValues = std::function<std::optional<float>(std::uint8_t index)>;

struct FxPanelInputs {
    dorvik::params::FxParams& params;
    widgets::Color accent = widgets::Palette::accent;
    LiveValues live_values;
    std::optional<widgets::RotorPositions> rotor;
    const widgets::AnimationClock* clock = &widgets::AnimationClock::steady();

    // The control's live value, if it has a control index and a route reaches it.
    [[nodiscard]] std::optional<float> live(std::uint8_t index) const;
    // The plain value a display draws for a control: the live one unnormalised, else the
    // parameter's own.
    [[nodiscard]] float shown(const framework::params::FloatParam& param, std::uint8_t index) const;
};

}  // namespace velmar::panels
