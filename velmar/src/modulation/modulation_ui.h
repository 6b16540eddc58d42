// The modulation routing state the editor owns while its window is open: hover, the notice of
// the bottom panel, the destination flash, the dragged, armed and hovered sources. What the
// routing messages do to it comes with the modulation page; the editor writes the notice (after
// a failed copy or paste) and clears the hover and the flash when the page changes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/shared/shared_floats.h"
#include "toolkit/src/core/color.h"
#include "toolkit/src/core/geometry.h"
#include "velmar/src/shell/monotonic_clock.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::modulation {

// Byte-sized optional sources and destinations hold this for none.
inline constexpr std::uint8_t no_source = 255;
inline constexpr std::uint8_t no_destination = 255;
inline constexpr std::chrono::seconds notice_duration{4};

// The bottom panel's one-line notice, shown while the clock is before its deadline.
struct ModulationNotice {
    std::string text;
    shell::Instant deadline;
    bool is_error = false;
    bool offers_mod_page = false;
};

struct ModulationUi {
    std::optional<std::uint8_t> hovered_row;  // slot 0..7
    std::optional<ModulationNotice> notice;
    std::uint8_t flashed_destination = no_destination;
    std::optional<shell::Instant> flash_deadline;
    toolkit::core::Point press_point{0, 0};
    toolkit::core::Point cursor{0, 0};
    toolkit::core::Color accent = widgets::Palette::accent;
    std::shared_ptr<dorvik::shared::SharedFloats> live_sources;
    std::shared_ptr<dorvik::shared::SharedFloats> live_destinations;
    std::optional<std::span<const dorvik::params::ModSource>> source_list;  // none: all thirteen
    std::uint8_t fixed_route_source = 0;                                    // Env 1
    std::uint8_t fixed_route_destination = 3;                               // Amp
    bool offer_mod_page_when_full = true;
    std::uint8_t dragged_source = no_source;
    std::uint8_t armed_source = no_source;
    std::uint8_t hovered_source = no_source;
    std::uint8_t hovered_destination = no_destination;

    // Replaces the notice (the old text goes) for four seconds from `now`, without the Mod page offer.
    void notify(std::string text, bool is_error, shell::Instant now) {
        notice = ModulationNotice{std::move(text), now + notice_duration, is_error, false};
    }
    // A page change: the hovered row, the pending flash and the hovered destination go; the
    // dragged and the armed source stay.
    void leave_page() {
        hovered_row.reset();
        flashed_destination = no_destination;
        flash_deadline.reset();
        hovered_destination = no_destination;
    }
};

}  // namespace velmar::modulation
