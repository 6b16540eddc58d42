// How far the routes that reach a control can move it: the ring's ends in modulation units, and the
// ways a Main-page destination turns an offset in those units into its own.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "velmar/src/modulation/mod_snapshot.h"

namespace velmar::modulation {

// The sum over the slots whose destination is `destination` of the least and most each can add;
// a bypassed slot adds nothing but still makes the ring present. None when no slot reaches it.
// Never allocates.
[[nodiscard]] std::optional<std::pair<float, float>> mod_ring_extent(std::span<const ModSlotRecord> records,
                                                                     DestinationIndex destination);

// The plain value of a Main-page destination's parameter at `plain` moved by `offset` modulation
// units (Grain Decay doubles per half unit, Vibrato Depth moves 100 cents a unit, ...).
[[nodiscard]] float main_modulated_value(DestinationIndex destination, float plain, float offset);

}  // namespace velmar::modulation
