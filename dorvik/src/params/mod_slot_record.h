// One modulation slot as plain values: the audio road reads eight of these every sample and the
// editor's modulation views read them to show and edit routes.
#pragma once

#include <cstdint>

namespace dorvik::params {

inline constexpr std::uint8_t no_via = 255;

struct ModSlotRecord {
    float amount = 0.0f;           // -1 ... 1
    std::uint8_t destination = 0;  // ModDestination index 1 ... 37, 0 = None
    std::uint8_t via = no_via;     // ModSource index 0 ... 12, 255 = none
    std::uint8_t source = 0;       // ModSource index 0 ... 12
    bool flip = false;
    bool bypass = false;

    friend bool operator==(const ModSlotRecord&, const ModSlotRecord&) = default;
};

// A slot record from the raw values of its six parameters, with the range rules: a destination
// outside 1 ... 37 is None, a Via value outside 1 ... 13 is none (else the source Via − 1), a source
// outside 0 ... 12 is Env 1. Inline: the audio road builds eight every sample.
[[nodiscard]] inline ModSlotRecord make_mod_slot_record(float amount, int destination, int via, int source, bool flip,
                                                        bool bypass) noexcept {
    ModSlotRecord slot;
    slot.amount = amount;
    slot.destination = destination >= 1 && destination <= 37 ? static_cast<std::uint8_t>(destination) : 0;
    slot.via = via >= 1 && via <= 13 ? static_cast<std::uint8_t>(via - 1) : no_via;
    slot.source = source >= 1 && source <= 12 ? static_cast<std::uint8_t>(source) : 0;
    slot.flip = flip;
    slot.bypass = bypass;
    return slot;
}

// LFO 1, LFO 2, Key track, Pitch bend and Random swing both ways (-1 ... 1); every other source,
// and any index past the thirteen, runs 0 ... 1.
[[nodiscard]] constexpr bool mod_source_is_bipolar(std::uint8_t source) noexcept {
    return source < 13 && ((0x2ACu >> source) & 1u) != 0;
}

}  // namespace dorvik::params
