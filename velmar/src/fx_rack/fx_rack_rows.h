// The "Chain" card of the FX page: one row per chain position with the effect's switch, its mix
// and a grip to drag it by, the empty slot of the dragged effect and the ghost that follows the
// pointer while it is dragged.
#pragma once

#include "dorvik/src/params/fx_params.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/fx_rack/fx_rack.h"

namespace velmar::fx_rack {

using RackElement = toolkit::widget::Element<FxRackMessage>;

inline constexpr float fx_row_height = 30.0f;
inline constexpr float fx_chain_card_width = 240.0f;

// GUI thread, as every view below.
[[nodiscard]] RackElement fx_slot_row_view(const FxRack& rack, std::size_t position, EffectKind kind,
                                           dorvik::params::FxParams& fx);
[[nodiscard]] RackElement fx_drag_ghost_view(const FxRack& rack, EffectKind kind, dorvik::params::FxParams& fx);
// The rows in the order the slot parameters hold now, the hint and, while dragging, the ghost;
// pointer movement over it reports its height within it.
[[nodiscard]] RackElement fx_chain_body(const FxRack& rack, dorvik::params::FxParams& fx);

}  // namespace velmar::fx_rack
