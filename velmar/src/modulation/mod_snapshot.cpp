/*
 * Copies the slot parameters into plain records, answers questions about those records and builds
 * the parameter changes that edit routes. Queries read only the records, so they describe the
 * moment of the snapshot; the change builders take the live slots because each change is bound to
 * a parameter. A slot is in use exactly when its destination is not Off, and freeing or finding a
 * slot relies on that.
 */
#include "velmar/src/modulation/mod_snapshot.h"

#include <algorithm>

namespace velmar::modulation {

ModSlotRecords mod_matrix_snapshot(const ModMatrixParams& slots) {
    ModSlotRecords records{};
    for (std::size_t i = 0; i < mod_slot_count; ++i) {
        const ModSlotParams& s = slots.slots[i];
        records[i] = dorvik::params::make_mod_slot_record(s.amt.value(), s.dst.index(), s.via.index(), s.src.index(),
                                                          s.flip.value(), s.byp.value());
    }
    return records;
}

std::vector<ModRoute> routes_to_destinations(const ModSlotRecords& records,
                                             std::span<const DestinationIndex> destinations) {
    std::vector<ModRoute> routes;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ModSlotRecord& r = records[i];
        // Skipping Off first keeps unused slots out even if the caller's list contains 0.
        if (r.destination == destination_off) continue;
        if (std::find(destinations.begin(), destinations.end(), r.destination) == destinations.end()) continue;
        // Records count from 0 but a route's slot number from 1, so record 0 is reported as slot
        // 1.
        routes.push_back({i + 1, r.amount, r.destination, r.source});
    }
    return routes;
}

std::vector<std::size_t> active_slot_indices(const ModSlotRecords& records, std::size_t first, std::size_t last) {
    std::vector<std::size_t> out;
    // The upper bound is clamped to the array, so a `last` past the end is harmless and a `first`
    // at or beyond it gives an empty list.
    for (std::size_t i = first; i < std::min(last, records.size()); ++i)
        if (records[i].destination != destination_off) out.push_back(i);
    return out;
}

// Only an exact match occupies the pair: the same source on another destination, or another source
// on this one, leaves it free. Bypassed slots occupy it too.
std::optional<std::pair<SourceIndex, DestinationIndex>> pair_is_free(const ModSlotRecords& records, SourceIndex source,
                                                                     DestinationIndex destination) {
    for (const ModSlotRecord& r : records)
        if (r.source == source && r.destination == destination) return std::nullopt;
    return std::pair{source, destination};
}

std::vector<DestinationIndex> unrouted_destinations(const ModSlotRecords& records, SourceIndex source) {
    std::vector<DestinationIndex> out;
    for (DestinationIndex d = 1; d <= last_destination; ++d)
        if (pair_is_free(records, source, d)) out.push_back(d);
    return out;
}

// Returns nothing when all the slots are in use, so the caller has to check before indexing.
std::optional<std::size_t> first_free_slot(const ModSlotRecords& records) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].destination == destination_off) return i;
    return std::nullopt;
}

// Setting the destination to Off is enough to free the slot. Its other values stay behind, which
// is why `new_route_batch` resets via, flip and bypass.
ParamChange slot_off_change(ModSlotParams& slot) { return ParamChange::of(slot.dst, destination_off); }

// `records` must be a snapshot of these same `slots`, because record i decides whether slot i is
// switched off. Duplicates of the pair are all removed.
std::vector<ParamChange> route_removal_changes(ModMatrixParams& slots, const ModSlotRecords& records,
                                               SourceIndex source, DestinationIndex destination) {
    std::vector<ParamChange> out;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].source == source && records[i].destination == destination)
            out.push_back(slot_off_change(slots.slots[i]));
    return out;
}

// Via, flip and bypass are left alone, so editing an existing route keeps them.
std::vector<ParamChange> mod_slot_edit_batch(ModSlotParams& slot, SourceIndex source, DestinationIndex destination,
                                             float amount) {
    return {ParamChange::of(slot.src, source), ParamChange::of(slot.dst, destination),
            ParamChange::of(slot.amt, amount)};
}

std::vector<ParamChange> mod_slot_reset_batch(ModSlotParams& slot) {
    return {ParamChange::of(slot.via, 0), ParamChange::of(slot.flip, 0), ParamChange::of(slot.byp, 0)};
}

std::vector<ParamChange> new_route_batch(ModSlotParams& slot, SourceIndex source, DestinationIndex destination,
                                         float amount) {
    std::vector<ParamChange> out = mod_slot_edit_batch(slot, source, destination, amount);
    for (ParamChange& c : mod_slot_reset_batch(slot)) out.push_back(c);
    return out;
}

}  // namespace velmar::modulation
