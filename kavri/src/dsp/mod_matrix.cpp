/*
 * Boils the slots down to a short list of checked routes, adds the weighted sources into sums by
 * destination, and hands those sums to a voice as its modulation record. The checks happen once,
 * in mod_routes, so the summing indexes its arrays without any. Summing from routes touches only
 * the destinations they write, so sums kept over a change of routes need clear_stale_sums; summing
 * from slots clears everything first.
 */
#include "kavri/src/dsp/mod_matrix.h"

#include <cmath>
#include <utility>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/lanes/vector.h"
#include "kavri/src/dsp/fast_math.h"

namespace kavri::dsp {

namespace {

using dorvik::params::ModDestination;

constexpr std::size_t index_of(ModDestination d) noexcept { return static_cast<std::size_t>(d); }

// Destination 0 and those from 38 up are dropped here, which keeps every later index into the sums
// in range. A NaN or infinite amount is dropped too, as it would spoil the whole sum of its
// destination.
bool slot_is_live(const ModSlotRecord& slot) noexcept {
    return !slot.bypass && slot.destination != 0 && slot.destination < mod_destination_count &&
           std::isfinite(slot.amount) && slot.amount != 0.0f;
}

// Written out as vector stores: a fill or a loop compiles to a string store, slow to start.
template <std::size_t... I>
void clear_sums(ModSums& sums, std::index_sequence<I...>) noexcept {
    // Each index clears four floats, so 64 sums take 16 indices; a size that four does not divide
    // stops the build instead of leaving a tail uncleared.
    static_assert(mod_sum_count == 4 * sizeof...(I));
    (dorvik::lanes::store(&sums[4 * I], dorvik::lanes::f32x4{}), ...);
}

bool writes(const ModRoutes& routes, std::uint8_t destination) noexcept {
    for (std::size_t i = 0; i < routes.destination_count; ++i) {
        if (routes.destinations[i] == destination) return true;
    }
    return false;
}

}  // namespace

// Any value not listed, even an unknown one, counts as read on every sample, and its sources then
// enter per_sample_sources.
bool read_at_period_start(std::uint8_t destination) noexcept {
    switch (static_cast<ModDestination>(destination)) {
    case ModDestination::VowelX:
    case ModDestination::VowelY:
    case ModDestination::FormantShift:
    case ModDestination::Bandwidth:
    case ModDestination::Rise:
    case ModDestination::Length:
    case ModDestination::Octave:
    case ModDestination::Jitter:
    case ModDestination::F2Freq: return true;
    default: return false;
    }
}

ModRoutes mod_routes(const ModSlots& slots) noexcept {
    ModRoutes out;
    for (const ModSlotRecord& slot : slots) {
        if (!slot_is_live(slot)) continue;
        ModRoutes::Route& r = out.routes[out.count++];
        r.amount = slot.amount;
        // A source out of range falls back to source 0, while a via out of range is ignored; both
        // keep the bit shifts below and the reads in matrix_sum in range.
        r.source = slot.source < mod_source_count ? slot.source : 0;
        r.via = slot.via < mod_source_count ? slot.via : no_via;
        r.destination = slot.destination;
        if (slot.flip)
            r.flip = mod_source_is_bipolar(r.source) ? ModRoutes::Flip::to_unipolar : ModRoutes::Flip::to_bipolar;
        out.moves_effects = out.moves_effects || slot.destination >= dorvik::params::first_fx_destination;
        // Must be asked before the next line lists the destination: otherwise no route would be
        // first, and the sums would grow from sample to sample.
        r.first = !writes(out, slot.destination);
        if (r.first) out.destinations[out.destination_count++] = slot.destination;
        // Source 2 with via 5 gives bits 4 and 32, so 36.
        const unsigned read = (1U << r.source) | (r.via != no_via ? 1U << r.via : 0U);
        out.sources = static_cast<std::uint16_t>(out.sources | read);
        if (!read_at_period_start(r.destination))
            out.per_sample_sources = static_cast<std::uint16_t>(out.per_sample_sources | read);
    }
    return out;
}

void matrix_sum(const ModRoutes& routes, const ModSourceValues& sources, ModSums& sums) noexcept {
    for (std::size_t i = 0; i < routes.count; ++i) {
        const ModRoutes::Route& r = routes.routes[i];
        float x = sources[r.source];
        if (r.flip == ModRoutes::Flip::to_unipolar) x = (x + 1.0f) / 2.0f;
        if (r.flip == ModRoutes::Flip::to_bipolar) x = 2.0f * x - 1.0f;
        // The via scales the value after the flip: a source of -0.5 flipped to 0.25, with a via of
        // 0.5 and an amount of 0.8, adds 0.1.
        if (r.via != no_via) x *= sources[r.via];
        // The first route starts from 0 instead of clearing first: the same sum, one pass.
        sums[r.destination] = (r.first ? 0.0f : sums[r.destination]) + r.amount * x;
    }
}

void matrix_sum(const ModSlots& slots, const ModSourceValues& sources, ModSums& sums) noexcept {
    clear_sums(sums, std::make_index_sequence<mod_sum_count / 4>{});
    matrix_sum(mod_routes(slots), sources, sums);
}

void clear_stale_sums(const ModRoutes& before, const ModRoutes& after, ModSums& sums) noexcept {
    for (std::size_t i = 0; i < before.destination_count; ++i) {
        const std::uint8_t d = before.destinations[i];
        // Destinations still written are left, since their first route overwrites them: going from
        // 3 and 7 to 7 and 9 zeros only 3.
        if (!writes(after, d)) sums[d] = 0.0f;
    }
}

bool matrix_moves_effects(const ModSlots& slots) noexcept { return mod_routes(slots).moves_effects; }

VoiceModulation make_voice_modulation(float bend_ratio, const ModSums& sums) noexcept {
    VoiceModulation mod;
    const float pitch = sums[index_of(ModDestination::Pitch)];
    // A zero sum passes the bend ratio through bit for bit, whatever exp2_fast gives at 0.
    mod.pitch_ratio = pitch != 0.0f ? bend_ratio * exp2_fast(pitch) : bend_ratio;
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
