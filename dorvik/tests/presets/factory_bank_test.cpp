/*
 * Checks the factory presets as plain records. A hand-written Init record serves as the yardstick:
 * the bank's Init has to equal it, indices past the end fall back to it, and each preset is
 * compared with it wherever presets are not allowed to differ. Distortion mixes are checked
 * against a separate list of their own.
 */
#include "dorvik/src/presets/factory_bank.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"

namespace dorvik::presets {
namespace {

using params::FactoryPreset;
using Src = params::ModSource;
using Dst = params::ModDestination;

// The records keep sources and destinations as bytes, while the tests name them by enum; the two
// overloads bridge that.
constexpr std::uint8_t b(Src s) { return static_cast<std::uint8_t>(s); }
constexpr std::uint8_t b(Dst d) { return static_cast<std::uint8_t>(d); }

FactoryPreset preset(std::size_t i) { return static_cast<FactoryPreset>(i); }

// Written out field by field so that a slip in the bank's own Init shows here.
PresetRecord expected_init() {
    PresetRecord r;
    // Each entry is amount, destination, source. Free slots have destination 0 but still name a
    // source, and that source takes part in the comparison.
    r.mods = {{{1.0f, b(Dst::Amp), b(Src::Env1)},
               {0.0f, 0, b(Src::Lfo1)},
               {0.0f, 0, b(Src::Velocity)},
               {0.0f, 0, b(Src::ModWheel)},
               {0.0f, 0, b(Src::Env2)},
               {0.0f, 0, b(Src::Lfo1)},
               {0.0f, 0, b(Src::Lfo2)},
               {0.0f, 0, b(Src::Velocity)}}};
    r.rise = 3.0f;
    r.grain_decay = 1.0f;
    r.length = 20.0f;
    r.octave = 0.0f;
    r.vowel_x = 0.71f;
    r.vowel_y = 0.67f;
    r.formant_freq = {0, 0, 0, 0, 0};
    r.formant_db = {0, 0, 0, 0, 0};
    r.vib_rate = 5.5f;
    r.vib_depth = 15.0f;
    r.jitter = 0.05f;
    r.breath = 0.05f;
    r.glide = 0.0f;
    r.spread = 0.3f;
    // Attack, decay, sustain, release; the sustain is a level, the other three are seconds.
    r.amp_env = {0.08f, 0.3f, 0.8f, 0.6f};
    r.mod_env = {0.005f, 0.4f, 0.0f, 0.4f};
    r.lfo1_rate = 0.3f;
    r.lfo2_rate = 2.0f;
    r.lfo1_delay = 0.0f;
    r.lfo2_delay = 0.0f;
    r.width = 1.0f;
    r.gain_db = 0.0f;
    // A reference, so the assignments below land in the record that is returned.
    auto& f = r.fx;
    f.dist_drive = 1;
    f.dist_tone = 0.5f;
    // Each effect mix in this record is zero, so the other effect values are only starting points
    // until a mix is raised.
    f.dist_mix = 0;
    f.dist_bias = 0;
    f.dist_low_cut = 20;
    f.dist_presence = 0;
    f.dist_xover = 150;
    f.dist_keep = 0;
    f.chorus_rate = 0.6f;
    f.chorus_depth = 4;
    f.chorus_delay = 12;
    f.chorus_mix = 0;
    f.chorus_spread = 1;
    f.chorus_phase = 90;
    f.chorus_tone = 20000;
    f.chorus_drift = 0;
    f.delay_time = 0.3f;
    f.delay_feedback = 0.35f;
    f.delay_mix = 0;
    f.delay_low_cut = 20;
    f.delay_high_cut = 20000;
    f.reverb_size = 0.6f;
    f.reverb_damp = 0.5f;
    f.reverb_width = 0.8f;
    f.reverb_mix = 0;
    f.flanger_rate = 0.25f;
    f.flanger_depth = 2;
    f.flanger_delay = 3;
    f.flanger_feedback = 0.5f;
    f.flanger_mix = 0;
    f.flanger_phase = 180;
    f.flanger_damp = 20000;
    f.fxfilter_cutoff = 2000;
    f.fxfilter_res = 0.2f;
    f.fxfilter_mix = 0;
    f.eq_low_cut = 20;
    f.eq_low_freq = 120;
    f.eq_low_gain = 0;
    f.eq_mid_freq = 1000;
    f.eq_mid_gain = 0;
    f.eq_mid_q = 1;
    f.eq_high_freq = 6000;
    f.eq_high_gain = 0;
    f.eq_high_cut = 20000;
    f.eq_mix = 0;
    f.rotary_distance = 0.6f;
    f.rotary_spread = 120;
    f.rotary_balance = 0;
    f.rotary_mix = 0;
    f.rotary_speed = 1;  // Slow
    f.rotary_brake = 0;
    f.chorus_voices = 2;
    f.fxfilter_mode = 0;
    f.delay_type = 0;
    f.dist_shape = 0;
    f.reverb_type = 0;
    f.chorus_shape = 0;
    f.flanger_shape = 0;
    r.lfo1_sync = 0;
    r.lfo2_sync = 0;
    r.lfo1_shape = 0;   // Sine
    r.lfo2_shape = 1;   // Triangle
    r.vowel_table = 1;  // Tenor
    r.model = 0;        // Fof
    return r;
}

TEST(FactoryBank, InitIsExact) {
    // Init can be reached through the bank and directly, and both ways have to give the same
    // record.
    EXPECT_EQ(factory_preset_record(FactoryPreset::Init), expected_init());
    EXPECT_EQ(init_preset_record(), expected_init());
}

TEST(FactoryBank, OutOfRangeIndexGivesInit) {
    // 100 is the first index past the bank, 255 the largest a byte can hold.
    EXPECT_EQ(factory_preset_record(preset(100)), expected_init());
    EXPECT_EQ(factory_preset_record(preset(255)), expected_init());
}

TEST(FactoryBank, InvariantsOfEveryRecord) {
    const PresetRecord init = expected_init();
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        SCOPED_TRACE(i);
        const auto r = factory_preset_record(preset(i));
        // Slot 1 is the same in each preset: envelope 1 opens the amplifier at full amount.
        EXPECT_EQ(r.mods[0], (PresetModSlot{1.0f, b(Dst::Amp), b(Src::Env1)}));
        int used = 0;
        for (std::size_t s = 0; s < 8; ++s) {
            const auto& m = r.mods[s];
            if (m.is_free()) {
                // A free slot has to match Init's exactly, including the source it names, so a
                // preset can't leave a stray source or amount behind.
                EXPECT_EQ(m, init.mods[s]) << "free slot " << s + 1;
            } else {
                ++used;
                EXPECT_LT(m.destination, 15) << "slot " << s + 1;
            }
        }
        // Four used slots at most leave at least four free for the default routes added later.
        EXPECT_LE(used, 4);
        EXPECT_EQ(r.lfo1_delay, 0.0f);
        EXPECT_EQ(r.lfo2_delay, 0.0f);
        EXPECT_EQ(r.lfo1_sync, 0);
        EXPECT_EQ(r.lfo2_sync, 0);

        // Of the effects only the distortion, chorus, delay and reverb voicing varies.
        auto fx = r.fx;
        fx.dist_drive = init.fx.dist_drive;
        fx.dist_tone = init.fx.dist_tone;
        fx.dist_mix = init.fx.dist_mix;
        fx.chorus_rate = init.fx.chorus_rate;
        fx.chorus_depth = init.fx.chorus_depth;
        fx.chorus_mix = init.fx.chorus_mix;
        fx.delay_time = init.fx.delay_time;
        fx.delay_feedback = init.fx.delay_feedback;
        fx.delay_mix = init.fx.delay_mix;
        fx.reverb_size = init.fx.reverb_size;
        fx.reverb_damp = init.fx.reverb_damp;
        fx.reverb_width = init.fx.reverb_width;
        fx.reverb_mix = init.fx.reverb_mix;
        EXPECT_EQ(fx, init.fx);
    }
}

// The distortion mixes are the table's: the voicing may set how a sound drives its distortion,
// never how much of it is mixed in.
TEST(FactoryBank, DistortionMixesAreTheTables) {
    struct Mix {
        std::size_t preset;
        float mix;
    };
    // Pairs of preset index and mix, listing only the presets that use distortion.
    constexpr Mix kDriven[] = {{17, 0.2f}, {19, 0.15f}, {60, 0.15f}, {61, 0.5f}, {63, 0.3f}, {67, 0.1f}, {68, 0.15f},
                               {70, 0.4f}, {71, 0.1f},  {77, 0.1f},  {79, 0.2f}, {84, 0.2f}, {93, 0.15f}, {98, 0.3f}};
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        SCOPED_TRACE(i);
        // A preset not in the list has to have no distortion mixed in: 61 expects 0.5, while 62
        // finds no entry and expects 0.
        float want = 0.0f;
        for (const Mix& m : kDriven) {
            if (m.preset == i) want = m.mix;
        }
        // Compared exactly, so even a small change to a mix shows up.
        EXPECT_EQ(factory_preset_record(preset(i)).fx.dist_mix, want);
    }
}

}  // namespace
}  // namespace dorvik::presets
