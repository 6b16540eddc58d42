// The labelled knob of the panels: Geist 11 under a plain knob in the editor's accent, without
// any modulation decoration.
#pragma once

#include <string>

#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/knob.h"

namespace velmar::panels {

inline constexpr float effect_knob_diameter = 36.0f;

template <class P>
[[nodiscard]] widgets::Knob panel_knob(P& param, std::string label, float diameter = effect_knob_diameter) {
    widgets::Knob knob(param);
    knob.label(std::move(label))
        .label_font(widgets::fonts::regular)
        .text_size(11)
        .accent(widgets::Palette::accent)
        .diameter(diameter);
    return knob;
}

}  // namespace velmar::panels
