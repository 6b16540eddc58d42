#include "kavri/src/dsp/mod_matrix.h"

#include <cmath>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"

namespace kavri::dsp {

namespace {

using dorvik::params::ModDestination;
using dorvik::params::ModSource;

constexpr std::size_t index_of(ModDestination d) noexcept { return static_cast<std::size_t>(d); }

bool slot_is_live(const ModSlotRecord& slot) noexcept {
    return !slot.bypass && slot.destination != 0 && slot.destination < mod_destination_count &&
           std::isfinite(slot.amount) && slot.amount != 0.0f;
}

}  // namespace

ModSlotRecord make_mod_slot_record(float amount, int destination, int via, int source, bool flip,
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

bool mod_source_is_bipolar(std::uint8_t source) noexcept {
    switch (static_cast<ModSource>(source)) {
    case ModSource::Lfo1:
    case ModSource::Lfo2:
    case ModSource::KeyTrack:
    case ModSource::PitchBend:
    case ModSource::Random: return true;
    default: return false;
    }
}

void matrix_sum(const ModSlots& slots, const ModSourceValues& sources, ModSums& sums) noexcept {
    sums.fill(0.0f);
    for (const ModSlotRecord& slot : slots) {
        if (!slot_is_live(slot)) continue;
        const std::uint8_t source = slot.source < mod_source_count ? slot.source : 0;
        float x = sources[source];
        if (slot.flip) x = mod_source_is_bipolar(source) ? (x + 1.0f) / 2.0f : 2.0f * x - 1.0f;
        if (slot.via < mod_source_count) x *= sources[slot.via];
        sums[slot.destination] += slot.amount * x;
    }
}

bool matrix_moves_effects(const ModSlots& slots) noexcept {
    for (const ModSlotRecord& slot : slots) {
        if (slot_is_live(slot) && slot.destination >= dorvik::params::first_fx_destination) return true;
    }
    return false;
}

VoiceModulation make_voice_modulation(float bend_ratio, const ModSums& sums) noexcept {
    VoiceModulation mod;
    const float pitch = sums[index_of(ModDestination::Pitch)];
    mod.pitch_ratio = pitch != 0.0f ? bend_ratio * std::exp2(pitch) : bend_ratio;
    mod.vowel_x = sums[index_of(ModDestination::VowelX)];
    mod.vowel_y = sums[index_of(ModDestination::VowelY)];
    mod.formant_shift = sums[index_of(ModDestination::FormantShift)];
    mod.bandwidth = sums[index_of(ModDestination::Bandwidth)];
    mod.rise = sums[index_of(ModDestination::Rise)];
    mod.length = sums[index_of(ModDestination::Length)];
    mod.octave = sums[index_of(ModDestination::Octave)];
    mod.vibrato_depth = sums[index_of(ModDestination::VibratoDepth)];
    mod.jitter = sums[index_of(ModDestination::Jitter)];
    mod.breath = sums[index_of(ModDestination::Breath)];
    mod.f2_freq = sums[index_of(ModDestination::F2Freq)];
    return mod;
}

}  // namespace kavri::dsp
