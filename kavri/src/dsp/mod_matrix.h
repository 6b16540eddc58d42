// The modulation matrix: eight slot snapshots, the thirteen source values of a voice, and the rule
// that adds weighted sources into per-destination sums.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "kavri/src/dsp/voice_records.h"

namespace kavri::dsp {

inline constexpr std::size_t mod_slot_count = 8;
inline constexpr std::size_t mod_source_count = 13;
inline constexpr std::size_t mod_destination_count = 38;  // None included
inline constexpr std::size_t mod_sum_count = 64;          // room the display array keeps
inline constexpr std::uint8_t no_via = 255;

// One slot as the audio road reads it each sample (also read by the modulation views).
struct ModSlotRecord {
    float amount = 0.0f;           // -1 ... 1
    std::uint8_t destination = 0;  // ModDestination index 1 ... 37, 0 = None
    std::uint8_t via = no_via;     // ModSource index 0 ... 12, 255 = none
    std::uint8_t source = 0;       // ModSource index 0 ... 12
    bool flip = false;
    bool bypass = false;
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

using ModSlots = std::array<ModSlotRecord, mod_slot_count>;
using ModSourceValues = std::array<float, mod_source_count>;  // in ModSource order
using ModSums = std::array<float, mod_sum_count>;             // by ModDestination index

// Env 1, Env 2, Velocity, Mod wheel, Aftertouch, Breath, Pedal and Pedal latch run 0 ... 1; the
// LFOs, Key track, Pitch bend and Random run -1 ... 1.
[[nodiscard]] bool mod_source_is_bipolar(std::uint8_t source) noexcept;

// The live slots of one sample, checked once so that every voice only adds them up.
struct ModRoutes {
    enum class Flip : std::uint8_t { none, to_unipolar, to_bipolar };
    struct Route {
        float amount = 0.0f;
        std::uint8_t source = 0;       // 0 ... 12
        std::uint8_t via = no_via;     // 0 ... 12, or none
        std::uint8_t destination = 1;  // 1 ... 37
        Flip flip = Flip::none;
        bool first = true;  // the first route to its destination, which starts the sum
    };
    std::array<Route, mod_slot_count> routes{};
    std::size_t count = 0;
    // The destinations the routes write, each once, in the order of their first route.
    std::array<std::uint8_t, mod_slot_count> destinations{};
    std::size_t destination_count = 0;
    bool moves_effects = false;  // a route reaches an effect destination (15 ... 37)
    std::uint16_t sources = 0;   // bit s: a route reads source s, as its source or its via
};

[[nodiscard]] ModRoutes mod_routes(const ModSlots& slots) noexcept;

// Adds every live route's amount × (flipped) source × via value into the sums of its
// destination, each starting from 0; the other sums are left alone. Sums kept from sample to
// sample therefore hold zeros outside the routes' destinations as long as every change of the
// routes clears the destinations they no longer write (clear_stale_sums).
void matrix_sum(const ModRoutes& routes, const ModSourceValues& sources, ModSums& sums) noexcept;
// Clears `sums` and adds every live slot's amount × (flipped) source × via value.
void matrix_sum(const ModSlots& slots, const ModSourceValues& sources, ModSums& sums) noexcept;
// True when every source value has the same bits in both.
[[nodiscard]] inline bool same_source_values(const ModSourceValues& a, const ModSourceValues& b) noexcept {
    std::uint32_t differ = 0;
    for (std::size_t i = 0; i < mod_source_count; ++i)
        differ |= std::bit_cast<std::uint32_t>(a[i]) ^ std::bit_cast<std::uint32_t>(b[i]);
    return differ == 0;
}

// Zeros the sums of the destinations that `before` wrote and `after` does not.
void clear_stale_sums(const ModRoutes& before, const ModRoutes& after, ModSums& sums) noexcept;

// True when a live slot reaches an effect destination (15 ... 37).
[[nodiscard]] bool matrix_moves_effects(const ModSlots& slots) noexcept;

// The renderer's record from the bend ratio and a voice's sums: the ratio times 2^(Pitch sum),
// then the sums of VowelX ... F2Freq unscaled.
[[nodiscard]] VoiceModulation make_voice_modulation(float bend_ratio, const ModSums& sums) noexcept;

}  // namespace kavri::dsp
