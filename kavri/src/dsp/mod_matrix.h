// The modulation matrix: eight slot snapshots, the thirteen source values of a voice, and the rule
// that adds weighted sources into per-destination sums.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/params/mod_slot_record.h"
#include "kavri/src/dsp/voice_records.h"

namespace kavri::dsp {

inline constexpr std::size_t mod_slot_count = 8;
inline constexpr std::size_t mod_source_count = 13;
inline constexpr std::size_t mod_destination_count = 38;  // None included
inline constexpr std::size_t mod_sum_count = 64;          // room the display array keeps

// A slot's record and the polarity rule of the sources live beside the slot parameters, where the
// editor's modulation views read them too.
using dorvik::params::make_mod_slot_record;
using dorvik::params::ModSource;
using dorvik::params::mod_source_is_bipolar;
using dorvik::params::ModSlotRecord;
using dorvik::params::no_via;

using ModSlots = std::array<ModSlotRecord, mod_slot_count>;
using ModSourceValues = std::array<float, mod_source_count>;  // in ModSource order
using ModSums = std::array<float, mod_sum_count>;             // by ModDestination index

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
    // The sources of the routes whose destination acts on every sample (pitch, pan, level,
    // vibrato depth, breath and the effects); the others act only when a period starts.
    std::uint16_t per_sample_sources = 0;
};

// True for the destinations that the renderer reads only when a pitch period starts.
[[nodiscard]] bool read_at_period_start(std::uint8_t destination) noexcept;

[[nodiscard]] ModRoutes mod_routes(const ModSlots& slots) noexcept;

// Adds every live route's amount × (flipped) source × via value into the sums of its
// destination, each starting from 0; the other sums are left alone. Sums kept from sample to
// sample therefore hold zeros outside the routes' destinations as long as every change of the
// routes clears the destinations they no longer write (clear_stale_sums).
void matrix_sum(const ModRoutes& routes, const ModSourceValues& sources, ModSums& sums) noexcept;
// Clears `sums` and adds every live slot's amount × (flipped) source × via value.
void matrix_sum(const ModSlots& slots, const ModSourceValues& sources, ModSums& sums) noexcept;
// A set of sources, bit s for ModSource s, as ModRoutes::sources and a voice's moved sources
// hold them.
inline constexpr std::uint16_t all_sources_moved = (1U << mod_source_count) - 1;
[[nodiscard]] constexpr std::uint16_t source_bit(dorvik::params::ModSource s) noexcept {
    return static_cast<std::uint16_t>(1U << static_cast<unsigned>(s));
}

// The sources whose values differ in their bits between a and b.
[[nodiscard]] inline std::uint16_t differing_sources(const ModSourceValues& a, const ModSourceValues& b) noexcept {
    unsigned differ = 0;
    for (std::size_t i = 0; i < mod_source_count; ++i) {
        if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) differ |= 1U << i;
    }
    return static_cast<std::uint16_t>(differ);
}

// Zeros the sums of the destinations that `before` wrote and `after` does not.
void clear_stale_sums(const ModRoutes& before, const ModRoutes& after, ModSums& sums) noexcept;

// True when a live slot reaches an effect destination (15 ... 37).
[[nodiscard]] bool matrix_moves_effects(const ModSlots& slots) noexcept;

// The renderer's record from the bend ratio and a voice's sums: the ratio times 2^(Pitch sum),
// then the sums of VowelX ... F2Freq unscaled.
[[nodiscard]] VoiceModulation make_voice_modulation(float bend_ratio, const ModSums& sums) noexcept;

}  // namespace kavri::dsp
