// The Mod page's routing list, and the destination chips the Main page puts in its card headers
// for the destinations that have no knob of their own.
#pragma once

#include <span>

#include "velmar/src/modulation/modulation_ui.h"

namespace velmar::modulation {

using toolkit::widget::Element;

inline constexpr const char* nothing_routed_text =
    "Nothing routed. Drag a source onto a control, click one to arm it, or Add.";

// The used slots as rows, the first four in one column and the rest beside it; always as high as
// four rows.
[[nodiscard]] Element<ModulationMessage> routing_list_view(const ModulationUi& ui, ModMatrixParams& slots);

// "F2", "Amp", ...: the chip label of a destination that has one, else empty.
[[nodiscard]] std::string_view destination_chip_label(DestinationIndex destination);

// One chip per destination, each a drop and click target showing the routes that reach it.
[[nodiscard]] Element<ModulationMessage> destination_chips_view(const ModulationUi& ui,
                                                                std::span<const DestinationIndex> destinations,
                                                                ModMatrixParams& slots,
                                                                Clock::time_point now = Clock::now());

}  // namespace velmar::modulation
