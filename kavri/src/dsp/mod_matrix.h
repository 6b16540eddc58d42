// The modulation matrix: eight slot snapshots, the thirteen source values of a voice, and the rule
// that adds weighted sources into per-destination sums.
#pragma once

#include <array>
#include <cstdint>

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
    };
    std::array<Route, mod_slot_count> routes{};
    std::size_t count = 0;
    bool moves_effects = false;  // a route reaches an effect destination (15 ... 37)
};

[[nodiscard]] ModRoutes mod_routes(const ModSlots& slots) noexcept;

// Clears `sums` and adds every live slot's amount × (flipped) source × via value.
void matrix_sum(const ModRoutes& routes, const ModSourceValues& sources, ModSums& sums) noexcept;
void matrix_sum(const ModSlots& slots, const ModSourceValues& sources, ModSums& sums) noexcept;

// True when a live slot reaches an effect destination (15 ... 37).
[[nodiscard]] bool matrix_moves_effects(const ModSlots& slots) noexcept;

// The renderer's record from the bend ratio and a voice's sums: the ratio times 2^(Pitch sum),
// then the sums of VowelX ... F2Freq unscaled.
[[nodiscard]] VoiceModulation make_voice_modulation(float bend_ratio, const ModSums& sums) noexcept;

}  // namespace kavri::dsp
