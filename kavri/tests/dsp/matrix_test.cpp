/*
 * Checks the modulation matrix, which adds up what each slot sends to its destination. A slot's
 * share is its source value, remapped if flipped, times its amount and times an optional second
 * source, the via. `matrix_sum` fills one sum per destination, and `make_voice_modulation` turns
 * those sums into the values a voice uses. The enum values serve directly as indices into the
 * source and sum arrays.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "kavri/src/dsp/mod_matrix.h"

namespace kavri::dsp {
namespace {

using dorvik::params::ModDestination;
using dorvik::params::ModSource;

constexpr std::uint8_t src(ModSource s) { return static_cast<std::uint8_t>(s); }
constexpr std::uint8_t dst(ModDestination d) { return static_cast<std::uint8_t>(d); }

// Fills the record directly, without the range rules of `make_mod_slot_record`, so tests can pass
// in amounts such as NaN. Here `via` is a source index or `no_via`, not the one-based number that
// function takes.
ModSlotRecord slot(ModSource s, ModDestination d, float amount, bool flip = false, std::uint8_t via = no_via,
                   bool bypass = false) {
    return ModSlotRecord{amount, dst(d), via, src(s), flip, bypass};
}

float sum_of(const ModSlots& slots, const ModSourceValues& sources, ModDestination d) {
    ModSums sums;
    sums.fill(7.0f);  // the sum clears what was there
    matrix_sum(slots, sources, sums);
    return sums[dst(d)];
}

TEST(Matrix, FlippedEnvelopeToPitchBendsAnOctaveEachWay) {
    ModSlots slots{};
    slots[0] = slot(ModSource::Env1, ModDestination::Pitch, 1.0f, true);
    ModSourceValues sources{};
    for (const auto& [level, ratio] : {std::pair{0.0f, 0.5f}, std::pair{1.0f, 2.0f}, std::pair{0.5f, 1.0f}}) {
        sources[src(ModSource::Env1)] = level;
        ModSums sums{};
        matrix_sum(slots, sources, sums);
        EXPECT_FLOAT_EQ(make_voice_modulation(1.0f, sums).pitch_ratio, ratio) << level;
    }
    // A flipped bipolar source becomes unipolar.
    slots[0] = slot(ModSource::Lfo1, ModDestination::VowelX, 1.0f, true);
    sources[src(ModSource::Lfo1)] = -1.0f;
    EXPECT_FLOAT_EQ(sum_of(slots, sources, ModDestination::VowelX), 0.0f);
}

TEST(Matrix, ViaScalesAndSlotsAdd) {
    ModSourceValues sources{};
    sources[src(ModSource::Lfo2)] = 0.5f;
    sources[src(ModSource::ModWheel)] = 0.0f;
    sources[src(ModSource::Velocity)] = 0.8f;
    ModSlots slots{};
    slots[0] = slot(ModSource::Lfo2, ModDestination::VibratoDepth, 1.0f, false, src(ModSource::ModWheel));
    EXPECT_EQ(sum_of(slots, sources, ModDestination::VibratoDepth), 0.0f);  // the wheel at rest silences it

    // 0.5 from the LFO times 0.5 from the wheel times amount 1 is 0.25.
    sources[src(ModSource::ModWheel)] = 0.5f;
    EXPECT_FLOAT_EQ(sum_of(slots, sources, ModDestination::VibratoDepth), 0.25f);

    // The via is never flipped, even when the slot flips its source.
    slots[0].flip = true;  // LFO 0.5 → 0.75
    EXPECT_FLOAT_EQ(sum_of(slots, sources, ModDestination::VibratoDepth), 0.375f);

    // A second slot on the same destination adds its own 0.8 * -0.5 = -0.4, and the total may go
    // below zero.
    slots[1] = slot(ModSource::Velocity, ModDestination::VibratoDepth, -0.5f);
    EXPECT_FLOAT_EQ(sum_of(slots, sources, ModDestination::VibratoDepth), 0.375f - 0.4f);
}

// Each record sits alone among default slots, so every sum staying 0 also shows that default slots
// add nothing.
TEST(Matrix, BypassedEmptyAndBrokenSlotsAreSkipped) {
    ModSourceValues sources{};
    sources[src(ModSource::Env1)] = 1.0f;
    for (const ModSlotRecord s :
         {slot(ModSource::Env1, ModDestination::Amp, 1.0f, false, no_via, true),
          slot(ModSource::Env1, ModDestination::None, 1.0f), slot(ModSource::Env1, ModDestination::Amp, 0.0f),
          slot(ModSource::Env1, ModDestination::Amp, NAN), slot(ModSource::Env1, ModDestination::Amp, INFINITY)}) {
        ModSlots slots{};
        slots[3] = s;
        ModSums sums{};
        matrix_sum(slots, sources, sums);
        for (float x : sums) EXPECT_EQ(x, 0.0f);
        // Amp is not an effect destination, and the answer must be false for these slots.
        EXPECT_FALSE(matrix_moves_effects(slots));
    }
    ModSlots fx{};
    fx[7] = slot(ModSource::Env1, ModDestination::FxDelayMix, 0.2f);
    EXPECT_TRUE(matrix_moves_effects(fx));
    fx[7].bypass = true;
    EXPECT_FALSE(matrix_moves_effects(fx));
}

// The via argument is one-based: 0 means none and 1 to 13 become source indices 0 to 12.
// Destinations run from 0 to 37 and sources from 0 to 12. Anything outside falls back to
// destination 0, source 0 or `no_via`, as 38, 14 and 13 do in the third case.
TEST(Matrix, SlotRecordRangeRules) {
    struct Case {
        int destination, via, source;
        std::uint8_t want_destination, want_via, want_source;
    };
    for (const Case c : {Case{3, 0, 4, 3, no_via, 4}, Case{37, 13, 12, 37, 12, 12}, Case{38, 14, 13, 0, no_via, 0},
                         Case{-1, -1, -1, 0, no_via, 0}, Case{0, 1, 0, 0, 0, 0}}) {
        const ModSlotRecord r = make_mod_slot_record(0.5f, c.destination, c.via, c.source, true, false);
        EXPECT_EQ(r.destination, c.want_destination) << c.destination;
        EXPECT_EQ(r.via, c.want_via) << c.via;
        EXPECT_EQ(r.source, c.want_source) << c.source;
        EXPECT_EQ(r.amount, 0.5f);
        EXPECT_TRUE(r.flip);
    }
}

TEST(Matrix, VoiceModulationTakesTheVoiceDestinationsInOrder) {
    ModSums sums{};
    // Each sum holds its own index, so a field read from the wrong destination shows up as a wrong
    // number.
    for (std::size_t d = 0; d < sums.size(); ++d) sums[d] = static_cast<float>(d);
    const VoiceModulation m = make_voice_modulation(1.5f, sums);
    EXPECT_FLOAT_EQ(m.pitch_ratio, 1.5f * 2.0f);  // Pitch sum 1: one octave on the bend ratio
    const float got[] = {m.vowel_x, m.vowel_y,       m.formant_shift, m.bandwidth, m.rise,   m.length,
                         m.octave,  m.vibrato_depth, m.jitter,        m.breath,    m.f2_freq};
    // The eleven fields must come from destinations 4 to 14 in this order, so reordering the enum
    // breaks this check.
    for (std::size_t i = 0; i < 11; ++i) EXPECT_EQ(got[i], static_cast<float>(i + 4));
    // A pitch sum of 0 must leave the bend ratio exactly as it was, hence the exact comparison.
    sums[dst(ModDestination::Pitch)] = 0.0f;
    EXPECT_EQ(make_voice_modulation(1.25f, sums).pitch_ratio, 1.25f);
}

}  // namespace
}  // namespace kavri::dsp
