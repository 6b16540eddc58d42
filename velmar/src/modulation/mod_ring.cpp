/*
 * Works out how far modulation can move a control and turns a modulation offset into a parameter
 * value. The two functions keep no state and do not call each other: the first works in modulation
 * units, the second converts them for one destination.
 */
#include "velmar/src/modulation/mod_ring.h"

#include <algorithm>
#include <cmath>

namespace velmar::modulation {

std::optional<std::pair<float, float>> mod_ring_extent(std::span<const ModSlotRecord> records,
                                                       DestinationIndex destination) {
    // Unused slots hold Off, so without this test a query for Off would match every one of them.
    if (destination == destination_off) return std::nullopt;
    bool present = false;
    float low = 0.0f, high = 0.0f;
    for (const ModSlotRecord& r : records) {
        if (r.destination != destination) continue;
        present = true;
        if (r.bypass) continue;
        // Flip turns the source's polarity over; the via is never flipped.
        const float s = dorvik::params::mod_source_is_bipolar(r.source) != r.flip ? -1.0f : 0.0f;
        const float v = r.via == dorvik::params::no_via                ? 1.0f
                        : dorvik::params::mod_source_is_bipolar(r.via) ? -1.0f
                                                                       : 0.0f;
        // Source and via each run from their low end up to 1, so the extremes of their product lie
        // at these four corners. A bipolar source without a via has s = -1 and v = 1, which gives
        // -1 to 1.
        const float lo = std::min({s * v, s, v, 1.0f});
        const float hi = std::max({s * v, s, v, 1.0f});
        // A negative amount swaps the ends: a range of 0 to 1 at amount -0.25 adds -0.25 to `low`
        // and nothing to `high`.
        low += std::min(lo * r.amount, hi * r.amount);
        high += std::max(lo * r.amount, hi * r.amount);
    }
    if (!present) return std::nullopt;
    return std::pair{low, high};
}

float main_modulated_value(DestinationIndex destination, float plain, float offset) {
    switch (destination) {
    case 4:
    case 5:
    case 12:
    case 13: return plain + offset;
    case 7:
    // An offset of 1 multiplies the value by 4 and an offset of -1 divides it by 4.
    case 9: return plain * std::exp2(2.0f * offset);
    case 8: return plain * std::exp2(3.0f * offset);
    case 10: return plain + 3.0f * offset;
    case 11: return plain + 100.0f * offset;
    default: return plain;  // Formant Shift and the rest do not move their knob
    }
}

}  // namespace velmar::modulation
