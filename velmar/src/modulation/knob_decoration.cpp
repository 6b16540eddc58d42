/*
 * Works out what a destination knob shows and what it edits, then copies that onto the knob.
 * `knob_decoration` takes one snapshot of the slots and derives routes, ring and click action from
 * it, while the amounts it hands out point into the live slots. An armed source narrows the ring
 * to its own routes and adds the click or drag action. `decorate` then sets the fields that hold
 * something.
 */
#include "velmar/src/modulation/knob_decoration.h"

#include <algorithm>

#include "velmar/src/modulation/mod_ring.h"
#include "velmar/src/modulation/mod_texts.h"
#include "velmar/src/modulation/source_color.h"

namespace velmar::modulation {
namespace {

// The first slot holding the armed pair, else the first free one.
std::optional<std::size_t> target_slot(const ModSlotRecords& records, SourceIndex a, DestinationIndex d) {
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].source == a && records[i].destination == d) return i;
    // Also empty when no slot is free, in which case the knob offers no action.
    return first_free_slot(records);
}

// If the pair is already routed, a click switches that slot off, or does nothing for a fixed
// route. Otherwise both batches set up the free slot, the click's with `drop_amount` and the
// drag's with zero.
std::optional<widgets::ArmedSource> route_action(const ModulationUi& ui, ModMatrixParams& slots,
                                                 const ModSlotRecords& records, DestinationIndex d) {
    if (!ui.armed_source) return std::nullopt;
    const SourceIndex a = *ui.armed_source;
    const std::optional<std::size_t> j = target_slot(records, a, d);
    if (!j) return std::nullopt;
    ModSlotParams& slot = slots.slots[*j];
    widgets::ArmedSource action;
    // Points into `slots`, which must therefore outlive the knob that receives it.
    action.amount = &slot.amt;
    // The index alone does not tell a matching slot from a free one, so the record is compared
    // again.
    if (records[*j].source == a && records[*j].destination == d) {
        // Only this slot is switched off, even when another holds the same pair.
        if (!ui.is_fixed_route(a, d)) action.click.push_back(slot_off_change(slot));
    } else {
        action.click = new_route_batch(slot, a, d, drop_amount);
        action.create = new_route_batch(slot, a, d, drag_created_amount);
    }
    return action;
}

}  // namespace

KnobDecoration knob_decoration(const ModulationUi& ui, ModMatrixParams& slots,
                               const framework::params::FloatParam& param, DestinationIndex destination,
                               const ModulatedValue& scale, Clock::time_point now) {
    KnobDecoration out;
    const ModSlotRecords records = mod_matrix_snapshot(slots);
    const DestinationIndex wanted[] = {destination};
    out.routes = routes_to_destinations(records, wanted);
    const float plain = param.value();
    // The offset is applied to the plain value and only then normalised, so ring ends and live
    // value follow the parameter's own curve. If `scale` merely added, plain 0.5 with offset 0.2
    // would give the knob position of 0.7.
    const auto at = [&](float offset) { return param.preview_normalized(scale(plain, offset)); };

    // While a source is armed only its slots count.
    if (const auto ext = mod_ring_extent(routes_of_armed_source(records, ui), destination)) {
        // The colours start empty and are filled below; the two numbers are the ends of the arc as
        // normalised positions.
        widgets::KnobRing ring{{}, at(ext->first), at(ext->second)};
        for (const ModRoute& r : out.routes) {
            if (ui.armed_source && r.source != *ui.armed_source) continue;
            const Color c = source_color(r.source);
            // Each colour is listed once, so two slots with the same source add a single colour.
            if (std::find(ring.colors.begin(), ring.colors.end(), c) == ring.colors.end()) ring.colors.push_back(c);
        }
        out.ring = std::move(ring);
    }
    out.route_action = route_action(ui, slots, records, destination);
    // A dragged source tints the knob ahead of an armed one. An armed source tints it only when
    // there is an action, so not when the matrix has no slot to give.
    if (ui.dragged_source)
        out.highlight_color = source_color(*ui.dragged_source);
    else if (ui.armed_source && out.route_action)
        out.highlight_color = source_color(*ui.armed_source);
    if (!out.routes.empty()) {
        const ModRoute& first = out.routes.front();
        // Slots in a route count from 1, so slot 1 is element 0 of the array. While a source is
        // armed this stays null, and the amount to edit is the one in `route_action`.
        if (!ui.armed_source) out.ring_amount = &slots.slots[first.slot - 1].amt;
        out.tooltip = "Drag the ring: " + std::string(mod_source_name(first.source)) + " amount";
        if (ui.live_destinations) out.live_value = at(ui.live_destination(destination));
    }
    out.highlighted = ui.is_destination_highlighted(destination, slots, now);
    return out;
}

// Empty fields leave the knob's settings as they were. `routes` and `tooltip` are not applied here
// and remain for the caller to show.
widgets::Knob decorate(widgets::Knob knob, const KnobDecoration& decoration) {
    if (decoration.ring) knob.ring(*decoration.ring);
    if (decoration.route_action) knob.armed(*decoration.route_action);
    if (decoration.live_value) knob.live_value(*decoration.live_value);
    if (decoration.ring_amount) knob.ring_amount(*decoration.ring_amount);
    if (decoration.highlight_color) knob.outline(*decoration.highlight_color);
    // The setter is chained on the local knob, and the explicit move avoids copying it into the
    // result.
    return std::move(knob.highlighted(decoration.highlighted));
}

}  // namespace velmar::modulation
