/*
 * Checks what apply_to_chain carries from an FxParams into an FxChain: the effect order, the on
 * switches and the reverb pre-delay, plus the rotor phases that travel back the other way. Each
 * test sets parameters, applies them, then reads the chain's fields or compares its output. Where
 * audio runs, process gets a new snapshot for each sample while apply_to_chain runs once per
 * block, so the tests also pin down which settings wait for the next apply.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/fx_snapshot.h"
#include "dorvik/src/params/fx_params.h"

namespace dorvik::effects {
namespace {

using params::FxParams;

FxParams fresh_params() { return FxParams::from_settings(default_fx_settings); }

TEST(ApplyToChain, TakesTheOrderFromTheSlotsAndTheSwitches) {
    FxParams fx = fresh_params();
    // Slots count kinds from 1, and 0 is an empty slot. The first 3 gives Chorus, its repeat is
    // dropped, 9 is past the eight kinds and is dropped too, then 1, 2 and 8 give Filter,
    // Distortion and Rotary. The four kinds that no slot names are appended, so the chain still
    // holds each kind once.
    const std::int32_t slots[] = {3, 3, 9, 0, 1, 1, 2, 8};
    for (std::size_t p = 0; p < 8; ++p) fx.order[p].kind.set_value(slots[p]);
    fx.chorus.on.set_value(true);
    fx.rotary.on.set_value(true);
    FxChain chain(44100.0f);
    fx.apply_to_chain(chain);
    EXPECT_EQ(chain.order, (FxOrder{EffectKind::Chorus, EffectKind::Filter, EffectKind::Distortion, EffectKind::Rotary,
                                    EffectKind::Flanger, EffectKind::Delay, EffectKind::Reverb, EffectKind::EQ}));
    for (EffectKind k : all_effect_kinds) {
        const bool on = k == EffectKind::Chorus || k == EffectKind::Rotary;
        EXPECT_EQ(chain.enabled[effect_index(k)], on);
        EXPECT_FALSE(chain.just_enabled[effect_index(k)]);  // on since the chain was built
    }
    EXPECT_EQ(chain.latency(), 0u);
    // Unlike the first apply, a switch that turns on between two applies raises just_enabled, and
    // the latency goes from 0 to 31 with it.
    fx.dist.on.set_value(true);
    fx.apply_to_chain(chain);
    EXPECT_TRUE(chain.just_enabled[effect_index(EffectKind::Distortion)]);
    EXPECT_EQ(chain.latency(), 31u);
}

TEST(ApplyToChain, ClampsThePreDelay) {
    FxChain chain(48000.0f);
    // At 48000 Hz, 0.3 s would be 14400 samples, so the result is the smaller of 12000 and the
    // delay line's length less 4.
    const std::uint64_t longest = std::min<std::uint64_t>(12000, chain.reverb.predelay_length() - 4);
    FxParams fx = fresh_params();
    fx.reverb.pre.set_value(0.3f);
    fx.apply_to_chain(chain);
    EXPECT_EQ(chain.reverb.predelay_target, longest);
    // The same limits hold for a value that arrives without the parameter's own range.
    chain.reverb.set_predelay(0.3f);
    EXPECT_EQ(chain.reverb.predelay_target, longest);
    chain.reverb.set_predelay(-1.0f);
    EXPECT_EQ(chain.reverb.predelay_target, 0u);
    chain.reverb.set_predelay(0.01f);
    EXPECT_EQ(chain.reverb.predelay_target, 480u);
    chain.reverb.set_predelay(std::nanf(""));  // ignored
    EXPECT_EQ(chain.reverb.predelay_target, 480u);
}

TEST(ApplyToChain, PublishesTheRotorPositions) {
    FxParams fx = fresh_params();
    fx.rotary.on.set_value(true);
    fx.rotary.mix.set_value(1.0f);
    FxChain chain(44100.0f);
    fx.apply_to_chain(chain);
    for (int n = 0; n < 5000; ++n) (void)chain.process(0.1f, 0.1f, fx_params_snapshot(fx, 120.0f));
    // If the horn had not moved, the equalities below could hold on untouched zeros. The second
    // apply publishes the phases reached after the 5000 samples.
    ASSERT_NE(chain.rotary.horn_phase, 0.0);
    fx.apply_to_chain(chain);
    ASSERT_TRUE(fx.rotor_values);
    EXPECT_EQ(fx.rotor_values->load(0), static_cast<float>(chain.rotary.horn_phase));
    EXPECT_EQ(fx.rotor_values->load(1), static_cast<float>(chain.rotary.drum_phase));
    fx.rotor_values = nullptr;  // nothing to publish into: still fine
    fx.apply_to_chain(chain);
}

TEST(ApplyToChain, ASwitchToggledWithinABlockChangesNothing) {
    FxParams steady = fresh_params(), toggled = fresh_params();
    for (FxParams* p : {&steady, &toggled}) {
        p->chorus.on.set_value(true);
        p->chorus.mix.set_value(0.6f);
    }
    FxChain a(44100.0f), b(44100.0f);
    for (int block = 0; block < 6; ++block) {
        steady.apply_to_chain(a);
        toggled.apply_to_chain(b);
        for (int i = 0; i < 128; ++i) {
            // The snapshots for samples 40 to 89 see the switch off, yet the output must match,
            // because the last apply saw it on.
            if (i == 40) toggled.chorus.on.set_value(false);  // off and on again before the next block
            if (i == 90) toggled.chorus.on.set_value(true);
            const float x = std::sin(0.05f * static_cast<float>(block * 128 + i));
            const auto out_a = a.process(x, x, fx_params_snapshot(steady, 120.0f));
            const auto out_b = b.process(x, x, fx_params_snapshot(toggled, 120.0f));
            ASSERT_EQ(out_a, out_b);
        }
    }
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.running, b.running);
}

}  // namespace
}  // namespace dorvik::effects
