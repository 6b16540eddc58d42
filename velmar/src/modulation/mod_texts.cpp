/*
 * Turns amounts, sources, vias and destinations into the short texts shown in the editor. Source
 * lookups check their index first and give an empty or "none" text outside the range. The list of
 * a source's destinations is built from a snapshot and can then be shortened to a width in a
 * second step, which depends on the ", " separator the first one writes.
 */
#include "velmar/src/modulation/mod_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"

namespace velmar::modulation {
namespace {

// Indexed by SourceIndex, so the order has to follow the source numbering.
constexpr std::array<std::string_view, source_count> codes = {"E1", "E2", "L1", "L2", "VL", "KT", "MW",
                                                              "PB", "AT", "RN", "BR", "PD", "PL"};

// `format` must take exactly one double. Text beyond 47 characters is cut off.
std::string formatted(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

std::string mod_amount_text(std::uint8_t kind, float amount) {
    if (kind != amount_kind_pitch) return formatted("%+.2f", static_cast<double>(amount));
    // The amount's full scale is an octave; NaN fails the test and reads as semitones.
    const double semitones = 12.0 * static_cast<double>(amount);
    if (std::fabs(semitones) < 1.0) return formatted("%+.0f ct", 100.0 * semitones);
    return formatted("%+.1f st", semitones);
}

std::string_view mod_source_code(SourceIndex source) { return is_source(source) ? codes[source] : std::string_view{}; }

std::string_view mod_source_name(SourceIndex source) {
    return is_source(source) ? dorvik::params::EnumTraits<dorvik::params::ModSource>::displays[source]
                             : std::string_view{};
}

std::string_view mod_destination_label(DestinationIndex destination) {
    return dorvik::params::editor_label(static_cast<dorvik::params::ModDestination>(destination));
}

std::string via_source_label(std::uint8_t via) {
    if (via == 0 || via > source_count) return "\u2014";
    // A via is one above its source index because 0 means none: via 3 takes codes[2], "L1".
    return "\u00D7 " + std::string(codes[via - 1u]);
}

std::string destination_names_of_source(const ModSlotRecords& records, SourceIndex source) {
    std::vector<std::string_view> labels;
    for (const ModSlotRecord& r : records) {
        if (r.source != source || r.bypass || r.destination == destination_off) continue;
        if (!std::isfinite(r.amount) || r.amount == 0.0f) continue;
        const std::string_view label = mod_destination_label(r.destination);
        // Two slots from this source to the same destination would otherwise name it twice.
        if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(label);
    }
    if (labels.empty()) return {};
    std::string out = "\u2192 ";
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) out += ", ";
        out += labels[i];
    }
    return out;
}

std::string fitted_destination_names(std::string names, toolkit::text::Text style, float width) {
    style.content = std::move(names);
    std::string cut = toolkit::text::elide(style, width);
    // An unchanged text means the whole list fits. Otherwise `cut` is kept as the fallback for
    // when not even the first name fits with its ellipsis.
    if (cut == style.content) return cut;
    // The names are joined by ", " and none holds one, so each ", " ends a whole name.
    const std::string whole = std::move(style.content);
    // Searching from the back makes the first fit the longest one: "→ Pitch, Pan, Amp" tries "→
    // Pitch, Pan, …" and then "→ Pitch, …". The test for `end > 0` keeps `end - 1` from wrapping
    // round.
    for (std::size_t end = whole.rfind(", "); end != std::string::npos && end > 0; end = whole.rfind(", ", end - 1)) {
        style.content = whole.substr(0, end) + ", \u2026";
        if (toolkit::text::measure(style).width <= width) return std::move(style.content);
    }
    return cut;
}

}  // namespace velmar::modulation
