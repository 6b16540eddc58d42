/*
 * Builds the parameter groups (envelopes, LFOs, modulation slots, velocity and effects) through
 * their factory functions and checks what a host or user would see: names, value texts, ranges,
 * smoothing and starting values. The LFO group is put together in steps, with sync and delay added
 * to a bare one. The effects group is built from an FxSettings record, optionally with an effect
 * order, and derives its on switches from the mixes in that record.
 */
#include <gtest/gtest.h>

#include "dorvik/src/params/env.h"
#include "dorvik/src/params/fx_params.h"
#include "dorvik/src/params/lfo.h"
#include "dorvik/src/params/matrix.h"
#include "dorvik/src/params/velocity.h"

namespace dorvik::params {
namespace {

// Shows the parameter at its current value; the true asks for the unit as well, as in "0.080 s".
std::string text(const framework::params::Param& p) { return p.normalized_value_to_string(p.normalized_value(), true); }

TEST(ParamGroups, EnvelopeNamesTextsAndRanges) {
    auto env1 = EnvParams::make("Env 1", 0.08f, 0.3f, 0.8f, 0.6f);
    auto env2 = EnvParams::make("Env 2", 0.005f, 0.4f, 0.0f, 0.4f);
    EXPECT_EQ(env1.atk.name(), "Env 1 Attack");
    EXPECT_EQ(env2.rel.name(), "Env 2 Release");
    EXPECT_EQ(text(env1.atk), "0.080 s");
    EXPECT_EQ(text(env1.dec), "0.300 s");
    EXPECT_EQ(text(env1.sus), "0.80");
    EXPECT_EQ(text(env1.rel), "0.600 s");
    EXPECT_EQ(text(env2.atk), "0.005 s");
    EXPECT_EQ(text(env2.sus), "0.00");
    // The attack runs from 0.0001 to 5 s along a fourth-power curve: halfway gives 0.5^4 = 0.0625
    // of the 4.9999 s span, about 0.3126 s.
    EXPECT_NEAR(env1.atk.preview_value(0.5f), 0.0001f + 0.0625f * 4.9999f, 1e-6f);
    // The lowest attack is 0.0001 s rather than zero, but three decimals round it away.
    EXPECT_EQ(env1.atk.normalized_value_to_string(0.0f, true), "0.000 s");
    const auto map = env1.param_map();
    ASSERT_EQ(map.size(), 4u);
    // Ids carry no envelope name, so both envelopes produce the same four; only the display names
    // tell them apart.
    EXPECT_EQ(map[2].id, "sus");
    EXPECT_TRUE(map[2].group.empty());
}

TEST(ParamGroups, LfoSyncAndDelayStayHiddenUntilAdded) {
    auto bare = LfoParams::make("LFO 1", 0.3f, LfoShape::Sine);
    EXPECT_FALSE(bare.sync_enabled);
    EXPECT_FALSE(bare.delay_enabled);
    // Both parameters exist in a bare LFO and already have their names; they are just hidden.
    EXPECT_TRUE(bare.sync.is_hidden());
    EXPECT_TRUE(bare.delay.is_hidden());
    EXPECT_EQ(bare.sync.name(), "LFO 1 Sync");

    // The calls run from the inside out, each taking the group the previous one returned.
    auto full = LfoParams::with_delay(LfoParams::with_sync(LfoParams::make("LFO 2", 2.0f, LfoShape::Triangle)));
    EXPECT_TRUE(full.sync_enabled);
    EXPECT_TRUE(full.delay_enabled);
    EXPECT_TRUE(full.sync.is_automatable());
    EXPECT_TRUE(full.delay.is_automatable());
    EXPECT_EQ(full.sync.name(), "LFO 2 Sync");
    EXPECT_EQ(full.delay.name(), "LFO 2 Delay");
    EXPECT_EQ(text(full.rate), "2.00 Hz");
    EXPECT_EQ(text(full.sync), "Hz");
    EXPECT_EQ(full.shape.index(), 1);
    EXPECT_EQ(full.delay.smoothing(), framework::params::SmoothingStyle::none());
    EXPECT_EQ(text(bare.rate), "0.30 Hz");
}

TEST(ParamGroups, SlotsAndVelocity) {
    // The number goes into the names as given, so slots count from 1 here.
    auto slot = ModSlotParams::make(7, ModSource::Lfo2, ModDestination::None, 0.0f);
    EXPECT_EQ(slot.src.name(), "Mod 7 Src");
    EXPECT_EQ(slot.byp.name(), "Mod 7 Bypass");
    EXPECT_EQ(text(slot.src), "LFO 2");
    EXPECT_EQ(text(slot.dst), "None");
    EXPECT_EQ(text(slot.via), "\u2014");
    EXPECT_EQ(text(slot.amt), "0.00");
    slot.amt.set_value(-0.5f);
    EXPECT_EQ(text(slot.amt), "-0.50");
    // The dash shown for an unset via also parses back, to the first choice at normalized 0.
    EXPECT_EQ(slot.via.string_to_normalized_value("\u2014"), 0.0f);

    auto vel = VelocityParams::make(0.6f);
    EXPECT_EQ(vel.sens.name(), "Vel Sens");
    EXPECT_EQ(vel.sens.smoothing(), framework::params::SmoothingStyle::linear(20.0f));
    EXPECT_EQ(vel.curve.smoothing(), framework::params::SmoothingStyle::none());
}

TEST(ParamGroups, EffectsFromTheDefaultRecord) {
    auto fx = FxParams::from_settings(effects::default_fx_settings);
    // Pins the size of the whole group, so adding or removing an effect parameter means changing
    // this number.
    EXPECT_EQ(fx.param_map().size(), 94u);
    for (auto* on : {&fx.filter.on, &fx.dist.on, &fx.chorus.on, &fx.flanger.on, &fx.delay.on, &fx.reverb.on, &fx.eq.on,
                     &fx.rotary.on}) {
        EXPECT_FALSE(on->value());
    }
    for (std::size_t n = 0; n < 8; ++n) {
        // Order entries are stored one higher than the effect's index, which leaves 0 for an empty
        // slot.
        EXPECT_EQ(fx.order[n].kind.value(), static_cast<std::int32_t>(n + 1));
        EXPECT_EQ(fx.pads[n].x.value(), 0);
        EXPECT_EQ(fx.pads[n].y.value(), 1);
        // Unlike the order slots, the pads share one name without a number.
        EXPECT_EQ(fx.pads[n].x.name(), "FX Pad X");
    }
    EXPECT_EQ(fx.order[4].kind.name(), "FX Slot 5");
    EXPECT_EQ(fx.delay.sync.index(), 0);
    EXPECT_EQ(fx.reverb.pre.value(), 0.0f);
    ASSERT_EQ(fx.rotor_values->size(), 2u);
    EXPECT_EQ(fx.rotor_values->load(1), 0.0f);

    // The chorus tone and EQ cuts read "Off" at their open end, while the flanger damping and
    // delay cuts print the frequency even there.
    EXPECT_EQ(text(fx.chorus.tone), "Off");
    EXPECT_EQ(text(fx.eq.hcut), "Off");
    EXPECT_EQ(text(fx.eq.lcut), "Off");
    EXPECT_EQ(text(fx.flanger.damp), "20.0 kHz");
    EXPECT_EQ(text(fx.delay.hcut), "20.0 kHz");
    EXPECT_EQ(text(fx.delay.lcut), "20 Hz");
    EXPECT_EQ(text(fx.delay.time), "0.300 s");
    fx.reverb.pre.set_value(0.012f);
    EXPECT_EQ(text(fx.reverb.pre), "12 ms");
    EXPECT_EQ(fx.reverb.pre.string_to_normalized_value("12 ms"), fx.reverb.pre.preview_normalized(0.012));
    EXPECT_EQ(text(fx.delay.type), "Digital");
    EXPECT_EQ(fx.delay.type.string_to_normalized_value("Ping-Pong"), fx.delay.type.preview_normalized(1.0));
    // The result is an optional, so false means the text was refused, not that it parsed to zero.
    // The hyphen is required.
    EXPECT_FALSE(fx.delay.type.string_to_normalized_value("PingPong"));
    EXPECT_EQ(fx.rotary.dist.smoothing(), framework::params::SmoothingStyle::linear(200.0f));
    EXPECT_EQ(fx.rotary.bal.smoothing(), framework::params::SmoothingStyle::linear(20.0f));
    EXPECT_EQ(fx.delay.time.smoothing(), framework::params::SmoothingStyle::none());
}

TEST(ParamGroups, EffectsFromOtherRecordsAndOrders) {
    effects::FxSettings s;
    // A switch starts on only for a mix above zero: the tiny 0.0001 is enough, while -1 and NaN,
    // which compares false with everything, leave it off.
    s.chorus_mix = 0.0001f;
    s.dist_mix = -1.0f;
    s.reverb_mix = std::numeric_limits<float>::quiet_NaN();
    // Any nonzero brake byte is meant to read as on; 7 stands in for such a value.
    s.rotary_brake = 7;
    s.reverb_type = 9;  // no such variant: the first one
    // Indices turn into stored kinds by adding one, so 7 becomes 8 and 1 becomes 2; 255 names no
    // effect and leaves its slot empty at 0.
    auto fx = FxParams::make(s, {7, 6, 5, 4, 3, 2, 1, 255});
    EXPECT_TRUE(fx.chorus.on.value());
    EXPECT_FALSE(fx.dist.on.value());
    EXPECT_FALSE(fx.reverb.on.value());
    EXPECT_TRUE(fx.rotary.brake.value());
    EXPECT_EQ(fx.reverb.type.index(), 0);
    EXPECT_EQ(fx.order[0].kind.value(), 8);
    EXPECT_EQ(fx.order[6].kind.value(), 2);
    EXPECT_EQ(fx.order[7].kind.value(), 0);
}

}  // namespace
}  // namespace dorvik::params
