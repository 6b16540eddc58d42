// The state machine behind modulation routing in the editor: picking a source by its tile or chip,
// dragging it onto a control or clicking it to arm it, dropping or clicking on a destination to
// create or remove a route, the routing list's hover, add and remove, and the notice the bottom
// panel shows. It keeps no copy of the routes: every query reads the slot parameters afresh, and
// every change leaves as a list of parameter changes for the editor to apply. GUI thread only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "dorvik/src/shared/shared_floats.h"
#include "toolkit/src/core/color.h"
#include "toolkit/src/core/geometry.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/modulation/mod_snapshot.h"
#include "velmar/src/modulation/modulation_message.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::modulation {

using Clock = std::chrono::steady_clock;

inline constexpr float click_travel = 4.0f;  // px between press and release that still make a click
inline constexpr Clock::duration flash_time = std::chrono::seconds(3);
inline constexpr Clock::duration notice_time = std::chrono::seconds(4);
inline constexpr float drop_amount = 0.5f;
inline constexpr float added_amount = 0.0f;

struct ModulationNotice {
    std::string text;
    Clock::time_point deadline;
    bool is_error = false;
    bool offers_mod_page = false;
};

// The panels of the Mod page's four source columns (the two envelopes and the two LFOs), built by
// their own views.
struct ModPagePanels {
    toolkit::widget::Element<ParamMessage> env1;
    toolkit::widget::Element<ParamMessage> env2;
    toolkit::widget::Element<ParamMessage> lfo1;
    toolkit::widget::Element<ParamMessage> lfo2;
};

struct ModulationUi {
    std::optional<std::size_t> hovered_row;
    std::optional<ModulationNotice> notice;
    DestinationIndex flashed_destination = 0;
    std::optional<Clock::time_point> flash_deadline;
    toolkit::core::Point press_point;
    toolkit::core::Point cursor;
    widgets::Color accent = widgets::Palette::accent;
    std::shared_ptr<const dorvik::shared::SharedFloats> live_sources;
    std::shared_ptr<const dorvik::shared::SharedFloats> live_destinations;
    // The live sources as last taken (once a tick); the palette's meters read them when drawn.
    std::array<float, source_count> live_levels{};
    // The live destinations the view being built shows (a bit per destination): the views note
    // them as they read them, so that the editor builds the view again only when one of them moves.
    mutable std::uint64_t shown_destinations = 0;
    // Sources that Add and the via choices offer, in order; absent means all thirteen.
    std::optional<std::span<const SourceIndex>> source_list;
    // Clicking its destination never removes this route (source 255: none).
    std::pair<SourceIndex, DestinationIndex> fixed_route{0, 3};
    bool offer_mod_page_when_full = true;
    std::optional<SourceIndex> dragged_source;
    std::optional<SourceIndex> armed_source;
    std::optional<SourceIndex> hovered_source;
    std::optional<DestinationIndex> hovered_destination;

    ModulationUi() = default;
    ModulationUi(std::shared_ptr<const dorvik::shared::SharedFloats> sources,
                 std::shared_ptr<const dorvik::shared::SharedFloats> destinations)
        : live_sources(std::move(sources)), live_destinations(std::move(destinations)) {}

    // Indices that arrive in a message outside their ranges are ignored.
    [[nodiscard]] ModulationAction update(const ModulationMessage& message, ModMatrixParams& slots,
                                          Clock::time_point now = Clock::now());
    // The shared tail of a drop and of a click on a destination.
    [[nodiscard]] ModulationAction create_route(SourceIndex source, DestinationIndex destination,
                                                ModMatrixParams& slots, Clock::time_point now = Clock::now());
    void notify(std::string text, bool is_error, Clock::time_point now = Clock::now());
    // The live sources into `live_levels`; whether any of them moved.
    bool take_live_levels() noexcept;
    // A destination's live value for a view, noted as shown; 0 without live destinations.
    [[nodiscard]] float live_destination(DestinationIndex destination) const noexcept;
    // A page change: the hovered row, the pending flash and the hovered destination go; the
    // dragged and the armed source stay.
    void leave_page() {
        hovered_row.reset();
        flash_deadline.reset();
        hovered_destination.reset();
    }

    [[nodiscard]] bool is_destination_highlighted(DestinationIndex destination, const ModMatrixParams& slots,
                                                  Clock::time_point now = Clock::now()) const;
    // The notice while it is to be shown.
    [[nodiscard]] const ModulationNotice* shown_notice(Clock::time_point now = Clock::now()) const;
    // The dragged source, else the armed one.
    [[nodiscard]] std::optional<SourceIndex> active_source() const {
        return dragged_source ? dragged_source : armed_source;
    }
    [[nodiscard]] bool is_fixed_route(SourceIndex source, DestinationIndex destination) const {
        return fixed_route.first != 255 && fixed_route == std::pair{source, destination};
    }

    // The Mod page: the four source columns over the "Routing" card, whose body ends with `extra`.
    [[nodiscard]] toolkit::widget::Element<ModulationMessage> view(
        ModPagePanels panels, ModMatrixParams& slots, toolkit::widget::Element<ModulationMessage> extra) const;

private:
    [[nodiscard]] ModulationAction release(ModMatrixParams& slots, Clock::time_point now);
    [[nodiscard]] ModulationAction click_destination(DestinationIndex d, ModMatrixParams& slots, Clock::time_point now);
    [[nodiscard]] ModulationAction add_route(ModMatrixParams& slots) const;
};

// The records whose source is the armed one, in slot order, used or not; all eight while nothing
// is armed.
[[nodiscard]] std::vector<ModSlotRecord> routes_of_armed_source(const ModSlotRecords& records, const ModulationUi& ui);

// The full-slots notice.
[[nodiscard]] std::string full_slots_text();

}  // namespace velmar::modulation
