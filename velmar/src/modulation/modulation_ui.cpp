/*
 * Turns pointer, click and list messages into modulation routing decisions. The update method
 * handles one message at a time: enter, exit and cursor messages set hover and pointer fields, and
 * later releases and clicks are judged against those fields. A release can therefore become a
 * drop, an arming click or nothing, depending on what was stored before it. Route edits are worked
 * out from a fresh snapshot of the slots and returned as an Apply for the caller to send. The
 * views read the same state back through the highlight, notice and live value queries.
 */
#include "velmar/src/modulation/modulation_ui.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace velmar::modulation {
namespace {

// Merges one lambda per message type into a single callable for std::visit, where a message that
// no lambda accepts does not compile. The visit also needs one common return type, so the lambdas
// that return {} spell out ModulationAction.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Holds 0, 1, 2 and so on up to source_count - 1. Its static storage lets add_route take a span of
// it that does not dangle.
constexpr std::array<SourceIndex, source_count> all_sources = [] {
    std::array<SourceIndex, source_count> a{};
    std::iota(a.begin(), a.end(), SourceIndex{0});
    return a;
}();

// Clears the field only while it still holds this value. If the pointer enters source 5 before the
// exit from source 4 arrives, the late exit leaves 5 in place.
void clear_if(std::optional<std::uint8_t>& field, std::uint8_t value) {
    if (field == value) field.reset();
}

}  // namespace

std::string full_slots_text() { return "All " + std::to_string(mod_slot_count) + " slots are in use: clear one first"; }

ModulationAction ModulationUi::update(const ModulationMessage& message, ModMatrixParams& slots, Clock::time_point now) {
    return std::visit(Overloaded{
                          [](const ParamMessage& m) -> ModulationAction { return m; },
                          [this](const CursorMoved& m) -> ModulationAction {
                              cursor = m.position;
                              return {};
                          },
                          [&](const MouseReleased&) { return release(slots, now); },
                          [this](const CursorLeft&) -> ModulationAction {
                              // A release that arrives after this finds nothing to drop; an armed
                              // source stays armed.
                              dragged_source.reset();
                              return {};
                          },
                          [this](const Cancel&) -> ModulationAction {
                              // The first Escape ends a drag; only one without a drag disarms.
                              if (dragged_source)
                                  dragged_source.reset();
                              else
                                  armed_source.reset();
                              return {};
                          },
                          [this](const SourcePressed& m) -> ModulationAction {
                              if (!is_source(m.source)) return {};
                              dragged_source = m.source;
                              // The press message carries no position, so the last cursor position
                              // stands in for it, and release measures the travel from here.
                              press_point = cursor;
                              return {};
                          },
                          [this](const SourceEntered& m) -> ModulationAction {
                              if (is_source(m.source)) hovered_source = m.source;
                              return {};
                          },
                          [this](const SourceExited& m) -> ModulationAction {
                              clear_if(hovered_source, m.source);
                              return {};
                          },
                          [this](const DestinationEntered& m) -> ModulationAction {
                              if (is_destination(m.destination)) hovered_destination = m.destination;
                              return {};
                          },
                          [this](const DestinationExited& m) -> ModulationAction {
                              clear_if(hovered_destination, m.destination);
                              return {};
                          },
                          [&](const DestinationClicked& m) -> ModulationAction {
                              if (!is_destination(m.destination)) return {};
                              return click_destination(m.destination, slots, now);
                          },
                          [this](const RowEntered& m) -> ModulationAction {
                              if (m.slot < mod_slot_count) hovered_row = m.slot;
                              return {};
                          },
                          [this](const RowExited& m) -> ModulationAction {
                              if (hovered_row == m.slot) hovered_row.reset();
                              return {};
                          },
                          [&](const AddRoute&) { return add_route(slots); },
                          [&](const RemoveRoute& m) -> ModulationAction {
                              if (m.slot >= mod_slot_count) return {};
                              // There is no test for the fixed route at this point: remove_control
                              // keeps it by drawing a label in place of the button.
                              return Apply{{slot_off_change(slots.slots[m.slot])}};
                          },
                          [this](const OpenModPage&) -> ModulationAction {
                              notice.reset();
                              return ShowModPage{};
                          },
                      },
                      message);
}

ModulationAction ModulationUi::release(ModMatrixParams& slots, Clock::time_point now) {
    // Taking the source out first ends the drag on every path below, a refused drop included, and
    // makes a second release do nothing.
    const std::optional<SourceIndex> dropped = std::exchange(dragged_source, std::nullopt);
    if (!dropped) return {};
    // A destination under the pointer takes the drop however short the travel.
    if (hovered_destination) return create_route(*dropped, *hovered_destination, slots, now);
    // A press at (100, 100) released at (103, 102) travelled about 3.6 px and toggles the arming;
    // released at (104, 103) it travelled 5 px and changes nothing more.
    if (cursor.distance(press_point) <= click_travel) {
        if (armed_source == dropped)
            armed_source.reset();
        else
            armed_source = dropped;
    }
    return {};
}

ModulationAction ModulationUi::click_destination(DestinationIndex d, ModMatrixParams& slots, Clock::time_point now) {
    if (!armed_source) return {};
    const SourceIndex a = *armed_source;
    // The removal list doubles as the test for an existing route: when it is empty, the click
    // creates the route. The fixed route is tested after that, so it can be created when absent
    // but not removed when present.
    std::vector<ParamChange> removal = route_removal_changes(slots, mod_matrix_snapshot(slots), a, d);
    if (removal.empty()) return create_route(a, d, slots, now);
    if (is_fixed_route(a, d)) return {};
    return Apply{std::move(removal)};
}

// Takes the first source in list order that still has an unrouted destination, paired with the
// first of those destinations. Without such a pair or a free slot it does nothing and, unlike
// create_route, raises no notice.
ModulationAction ModulationUi::add_route(ModMatrixParams& slots) const {
    const ModSlotRecords records = mod_matrix_snapshot(slots);
    const std::span<const SourceIndex> sources = source_list.value_or(std::span<const SourceIndex>(all_sources));
    std::optional<std::pair<SourceIndex, DestinationIndex>> pair;
    for (std::size_t i = 0; i < sources.size() && !pair; ++i) {
        if (!is_source(sources[i])) continue;
        const std::vector<DestinationIndex> free = unrouted_destinations(records, sources[i]);
        if (!free.empty()) pair = std::pair{sources[i], free.front()};
    }
    const std::optional<std::size_t> slot = first_free_slot(records);
    if (!pair || !slot) return {};
    return Apply{new_route_batch(slots.slots[*slot], pair->first, pair->second, added_amount)};
}

ModulationAction ModulationUi::create_route(SourceIndex source, DestinationIndex destination, ModMatrixParams& slots,
                                            Clock::time_point now) {
    if (!is_source(source) || !is_destination(destination)) return {};
    const ModSlotRecords records = mod_matrix_snapshot(slots);
    // Tested before the search for a slot, so dropping a duplicate while the slots are full
    // flashes the destination instead of showing the full-slots notice.
    if (!pair_is_free(records, source, destination)) {
        flashed_destination = destination;
        flash_deadline = now + flash_time;
        return {};
    }
    if (const std::optional<std::size_t> slot = first_free_slot(records)) {
        notice.reset();
        return Apply{new_route_batch(slots.slots[*slot], source, destination, drop_amount)};
    }
    notify(full_slots_text(), true, now);
    // The notice that notify stores has this flag false, so it must be set after the call.
    notice->offers_mod_page = offer_mod_page_when_full;
    return {};
}

float ModulationUi::live_destination(DestinationIndex destination) const noexcept {
    if (!live_destinations) return 0.0f;
    // The mask has 64 bits, and a shift by 64 or more is undefined. Destination 3 sets the bit
    // worth 8.
    if (destination < 64) shown_destinations |= std::uint64_t{1} << destination;
    return live_destinations->load(destination);
}

bool ModulationUi::take_live_levels() noexcept {
    if (!live_sources) return false;
    bool moved = false;
    for (std::size_t s = 0; s < source_count; ++s) {
        const float level = live_sources->load(s);
        // Comparing bits keeps an unchanged NaN from counting as movement on each call. Once
        // something has moved the comparison is skipped, but the remaining levels are still
        // copied.
        moved = moved || std::bit_cast<std::uint32_t>(level) != std::bit_cast<std::uint32_t>(live_levels[s]);
        live_levels[s] = level;
    }
    return moved;
}

void ModulationUi::notify(std::string text, bool is_error, Clock::time_point now) {
    notice = ModulationNotice{std::move(text), now + notice_time, is_error, false};
}

const ModulationNotice* ModulationUi::shown_notice(Clock::time_point now) const {
    // An expired notice stays stored and is just not returned. The pointer leads into the notice
    // member, so do not keep it across a later update or notify.
    return notice && now < notice->deadline ? &*notice : nullptr;
}

bool ModulationUi::is_destination_highlighted(DestinationIndex destination, const ModMatrixParams& slots,
                                              Clock::time_point now) const {
    if (hovered_row && *hovered_row < mod_slot_count) {
        const int d = slots.slots[*hovered_row].dst.index();
        // A negative index is raised to 0 for the range test alone, because as a size_t it would
        // become huge; d itself stays negative and equals no destination.
        if (is_destination(static_cast<std::size_t>(std::max(d, 0))) && d == destination) return true;
    }
    if (flash_deadline && flashed_destination == destination && now < *flash_deadline) return true;
    if (dragged_source && hovered_destination == destination) return true;
    if (hovered_source) {
        for (const ModSlotRecord& r : mod_matrix_snapshot(slots))
            if (r.destination != destination_off && r.source == *hovered_source && r.destination == destination)
                return true;
    }
    return false;
}

std::vector<ModSlotRecord> routes_of_armed_source(const ModSlotRecords& records, const ModulationUi& ui) {
    std::vector<ModSlotRecord> out;
    for (const ModSlotRecord& r : records)
        if (!ui.armed_source || r.source == *ui.armed_source) out.push_back(r);
    return out;
}

}  // namespace velmar::modulation
