// The texts that name modulation: a route's amount, a source's two-letter code and badge, a via
// choice, the destinations a source drives, and the display names of sources and destinations.
#pragma once

#include <string>
#include <string_view>

#include "toolkit/src/widgets/text.h"
#include "velmar/src/modulation/mod_snapshot.h"
#include "velmar/src/widgets/fonts.h"

namespace velmar::modulation {

inline constexpr std::uint8_t amount_kind_plain = 0;
inline constexpr std::uint8_t amount_kind_pitch = 1;

// Pitch (kind 1): cents with a sign below one semitone, else semitones with one decimal; any
// other destination (kind 0): the amount with a sign and two decimals.
[[nodiscard]] std::string mod_amount_text(std::uint8_t kind, float amount);
// The kind the callers pass: pitch for the Pitch destination.
[[nodiscard]] constexpr std::uint8_t amount_kind_of(DestinationIndex d) {
    return d == 1 ? amount_kind_pitch : amount_kind_plain;
}

// "E1" ... "PL"; empty for an index past the sources.
[[nodiscard]] std::string_view mod_source_code(SourceIndex source);
// "Env 1" ... "Pedal latch"; empty past the sources.
[[nodiscard]] std::string_view mod_source_name(SourceIndex source);
// "Off", "Pitch" ... "FX EQ High Gain"; empty past the destinations.
[[nodiscard]] std::string_view mod_destination_label(DestinationIndex destination);

// "—" for none, "× E1" ... "× PL" for the sources (a value past them reads as none).
[[nodiscard]] std::string via_source_label(std::uint8_t via);

// "→ " and the labels of the destinations that `source` drives through live slots (not
// bypassed, not Off, a finite amount other than zero), each once, in slot order; empty for none.
[[nodiscard]] std::string destination_names_of_source(const ModSlotRecords& records, SourceIndex source);
// That text (`names`) as `style` sets it in `width` px: whole where it fits, else cut after the
// last whole name that fits with ", …" after it, else as `toolkit::text::elide` cuts it.
[[nodiscard]] std::string fitted_destination_names(std::string names, toolkit::text::Text style, float width);

template <class Message>
[[nodiscard]] toolkit::widget::Element<Message> mod_source_badge(SourceIndex source, widgets::Color color) {
    return toolkit::widgets::Text<Message>(std::string(mod_source_code(source)))
        .font(widgets::fonts::mono_medium)
        .size(widgets::caption_size)
        .line_height(widgets::line_height)
        .color(color);
}

}  // namespace velmar::modulation
