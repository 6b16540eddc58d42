// The modulation slots as the editor reads them: a snapshot of the eight slot groups as plain
// records, the queries every modulation view asks of it, and the change lists that create and
// remove routes. Nothing here sets a parameter; the editor applies the changes. GUI thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "dorvik/src/params/matrix.h"
#include "dorvik/src/params/mod_slot_record.h"
#include "framework/src/param_map/param_change.h"

namespace velmar::modulation {

using dorvik::params::mod_slot_count;
using dorvik::params::ModMatrixParams;
using dorvik::params::ModSlotParams;
using dorvik::params::ModSlotRecord;
using framework::param_map::ParamChange;

using ModSlotRecords = std::array<ModSlotRecord, mod_slot_count>;
using SourceIndex = std::uint8_t;       // ModSource 0 ... 12
using DestinationIndex = std::uint8_t;  // ModDestination 1 ... 37; 0 is Off

inline constexpr std::size_t source_count = 13;
inline constexpr DestinationIndex destination_off = 0;
inline constexpr DestinationIndex last_destination = 37;

[[nodiscard]] constexpr bool is_source(std::size_t s) { return s < source_count; }
[[nodiscard]] constexpr bool is_destination(std::size_t d) { return d >= 1 && d <= last_destination; }

// One used slot that reaches a control.
struct ModRoute {
    std::size_t slot = 1;  // 1 ... 8
    float amount = 0.0f;
    DestinationIndex destination = 0;
    SourceIndex source = 0;
    friend bool operator==(const ModRoute&, const ModRoute&) = default;
};

// The slots' current values, slot 1 first, with out-of-range values read as Off, Env 1 or no via.
[[nodiscard]] ModSlotRecords mod_matrix_snapshot(const ModMatrixParams& slots);

// Every used slot (bypassed ones too) whose destination is in `destinations`, in slot order.
[[nodiscard]] std::vector<ModRoute> routes_to_destinations(const ModSlotRecords& records,
                                                           std::span<const DestinationIndex> destinations);
// The indices in [first, last) of the used slots, ascending.
[[nodiscard]] std::vector<std::size_t> active_slot_indices(const ModSlotRecords& records, std::size_t first = 0,
                                                           std::size_t last = mod_slot_count);
// The pair, when no slot holds exactly this source and destination.
[[nodiscard]] std::optional<std::pair<SourceIndex, DestinationIndex>> pair_is_free(const ModSlotRecords& records,
                                                                                   SourceIndex source,
                                                                                   DestinationIndex destination);
// The destinations 1 ... 37 that no slot routes from `source`, ascending.
[[nodiscard]] std::vector<DestinationIndex> unrouted_destinations(const ModSlotRecords& records, SourceIndex source);
// The lowest slot index whose destination is Off.
[[nodiscard]] std::optional<std::size_t> first_free_slot(const ModSlotRecords& records);

// Dst Off for every slot, in slot order, that holds exactly this source and destination.
[[nodiscard]] std::vector<ParamChange> route_removal_changes(ModMatrixParams& slots, const ModSlotRecords& records,
                                                             SourceIndex source, DestinationIndex destination);
[[nodiscard]] ParamChange slot_off_change(ModSlotParams& slot);
// Exactly Src, Dst and Amt, in that order.
[[nodiscard]] std::vector<ParamChange> mod_slot_edit_batch(ModSlotParams& slot, SourceIndex source,
                                                           DestinationIndex destination, float amount);
// Via none, Flip off and Bypass off: what a removed route may have left in its slot.
[[nodiscard]] std::vector<ParamChange> mod_slot_reset_batch(ModSlotParams& slot);
// A route made afresh in a free slot: the edit batch followed by the resets, so that it starts
// neither bypassed, nor inverted, nor scaled by a stale via.
[[nodiscard]] std::vector<ParamChange> new_route_batch(ModSlotParams& slot, SourceIndex source,
                                                       DestinationIndex destination, float amount);

}  // namespace velmar::modulation
