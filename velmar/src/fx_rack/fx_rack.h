// The effects rack's state the editor owns while its window is open: the hovered row, the accent,
// the pointer's height, the selected effect (whose card the FX page shows) and the dragged one.
// What the rack's messages do to it comes with the FX page.
#pragma once

#include <cstdint>
#include <optional>

#include "dorvik/src/effects/effect_kind.h"
#include "toolkit/src/core/color.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::fx_rack {

struct FxRack {
    std::optional<std::uint8_t> hovered_row;  // chain position 0..7
    toolkit::core::Color accent = widgets::Palette::accent;
    float cursor_y = 0.0f;
    dorvik::effects::EffectKind selected = dorvik::effects::EffectKind::Distortion;
    std::optional<dorvik::effects::EffectKind> dragged;
};

}  // namespace velmar::fx_rack
