/*
 * Exercises the helpers that sit between the effect parameters and their users: copying parameters
 * into a settings record, working out synced delay times, applying modulation, listing knobs and
 * pad axes, and building parameter changes for order and reset. The helpers are fed invalid kinds,
 * indices, tempos and slots as well, to show what each returns then.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dorvik/src/params/fx_services.h"

namespace dorvik::params {
namespace {

using effects::EffectKind;

// GoogleTest builds a new fixture for each test, so values set in one test do not reach the next.
struct Fresh : ::testing::Test {
    FxParams fx = FxParams::from_settings(effects::default_fx_settings);
};

TEST_F(Fresh, SettingsFromFreshParamsAreTheDefaultRecord) {
    EXPECT_EQ(fx_settings_from_params(fx), effects::default_fx_settings);
    fx.delay.sync.set_index(5);
    fx.chorus.voices.set_value(3);
    fx.rotary.brake.set_value(true);
    fx.chorus.shape.set_index(1);
    const auto s = fx_settings_from_params(fx);
    EXPECT_EQ(s.delay_time, 0.3f);  // copied unchanged while synced
    EXPECT_EQ(s.chorus_voices, 3);
    EXPECT_EQ(s.rotary_brake, 1);
    EXPECT_EQ(s.chorus_shape, 1);
}

TEST_F(Fresh, DelaySyncedTime) {
    EXPECT_FALSE(delay_synced_time(fx.delay, 120.0f));
    struct Case {
        std::int32_t sync;
        float bpm;
        float seconds;
    };
    // Sync 5 is a quarter note, 60/120 = 0.5 s. The result is held to 0.02..2 s: 4/1 at 120 BPM
    // would be 8 s and gives 2, while 1/32 at 400 BPM would be 0.01875 s and gives 0.02. A tempo
    // of 0 or NaN gives the upper limit.
    const Case cases[] = {
        {5, 120.0f, 0.5f}, {1, 120.0f, 2.0f},   {12, 400.0f, 0.02f},
        {5, 0.0f, 2.0f},   {7, 120.0f, 0.375f}, {5, std::numeric_limits<float>::quiet_NaN(), 2.0f},
        {9, 100.0f, 0.2f},
    };
    for (const auto& c : cases) {
        fx.delay.sync.set_index(c.sync);
        const auto t = delay_synced_time(fx.delay, c.bpm);
        ASSERT_TRUE(t) << c.sync;
        EXPECT_FLOAT_EQ(*t, c.seconds) << c.sync << " at " << c.bpm;
    }
}

TEST_F(Fresh, ModulatedValues) {
    EXPECT_FLOAT_EQ(fx_modulated_value(fx, 2, 0.9f, 0.5f), 1.0f);     // Filter Mix
    EXPECT_FLOAT_EQ(fx_modulated_value(fx, 2, 1.7f, 0.0f), 1.0f);     // clamped into the range
    EXPECT_FLOAT_EQ(fx_modulated_value(fx, 13, 0.3f, -2.0f), 0.02f);  // Delay Time floor
    // Skewed parameters move in knob travel: +0.25 on the mid frequency.
    const auto& mid = fx.eq.mfreq;
    EXPECT_FLOAT_EQ(fx_modulated_value(fx, 20, 1000.0f, 0.25f),
                    mid.preview_value(mid.range().normalize(1000.0f) + 0.25f));
    EXPECT_EQ(fx_modulated_value(fx, 23, 0.42f, 0.5f), 0.42f);  // no such index: unchanged
    EXPECT_EQ(fx_modulated_value(fx, 255, 0.42f, 0.5f), 0.42f);
    // A NaN amount counts as no modulation, so it cannot spread into the value.
    EXPECT_FLOAT_EQ(fx_modulated_value(fx, 8, 0.4f, std::numeric_limits<float>::quiet_NaN()), 0.4f);
    // Valid indices run from 0 to 22, and the pointers refer to the parameters inside fx itself.
    for (std::uint8_t i = 0; i < fx_mod_index_count; ++i) EXPECT_NE(fx_mod_param(fx, i), nullptr);
    EXPECT_EQ(fx_mod_param(fx, 0), &fx.filter.cutoff);
    EXPECT_EQ(fx_mod_param(fx, 22), &fx.eq.hgain);
}

TEST_F(Fresh, KnobListsAndPadAxes) {
    const std::size_t lengths[] = {3, 8, 8, 7, 5, 5, 10, 4};
    for (std::size_t k = 0; k < 8; ++k) {
        const auto kind = static_cast<EffectKind>(k);
        const auto knobs = effect_knob_list(fx, kind);
        ASSERT_EQ(knobs.size(), lengths[k]);
        for (const auto& knob : knobs) {
            // Some knobs cannot be modulated and carry the marker value. For the rest, the knob
            // list and the modulation table must name the same parameter.
            if (knob.mod_index != no_fx_mod_index) {
                EXPECT_EQ(fx_mod_param(fx, knob.mod_index), knob.param);
            }
        }
        EXPECT_EQ(fx_pad_axes(fx, kind), (std::pair<std::size_t, std::size_t>{0, 1}));
    }
    EXPECT_EQ(effect_knob_list(fx, EffectKind::Flanger)[1].param, &fx.flanger.fb);
    EXPECT_EQ(effect_knob_list(fx, EffectKind::EQ)[3].label, "Low gain");
    EXPECT_TRUE(effect_knob_list(fx, static_cast<EffectKind>(8)).empty());
    EXPECT_FALSE(fx_pad_axes(fx, static_cast<EffectKind>(200)));

    auto& pad = fx.pads[0];
    // Filter has three knobs, so axes run from 0 to 2. Larger values stop at 2, as with 9 and 15.
    // When both axes pick the same knob, y moves on by one and wraps: 2,2 becomes 2,0 and 0,0
    // becomes 0,1.
    const struct {
        int x, y;
        std::size_t ax, ay;
    } cases[] = {{2, 2, 2, 0}, {9, 1, 2, 1}, {0, 0, 0, 1}, {1, 15, 1, 2}};
    for (const auto& c : cases) {
        pad.x.set_value(c.x);
        pad.y.set_value(c.y);
        EXPECT_EQ(fx_pad_axes(fx, EffectKind::Filter), (std::pair{c.ax, c.ay})) << c.x << "," << c.y;
    }
}

TEST_F(Fresh, OrderChangesAndOrderFromSlots) {
    // The input holds effect indices from 0, while the slots store them plus 1, so index 4 is
    // written as 5.
    const std::uint8_t order[] = {4, 0, 1, 2, 3, 5, 6, 7};
    const auto changes = fx_order_param_changes(fx, order);
    ASSERT_EQ(changes.size(), 8u);
    EXPECT_EQ(changes[0].param, framework::params::ParamRef(fx.order[0].kind));
    EXPECT_EQ(changes[0].plain, 5.0);
    EXPECT_EQ(changes[1].plain, 1.0);
    EXPECT_EQ(changes[7].kind, framework::params::ParamKind::Int);

    const std::uint8_t short_order[] = {0, 1, 2};
    const auto partial = fx_order_param_changes(fx, short_order);
    // Slots beyond the given order are cleared to 0, so no earlier entries remain in them.
    for (std::size_t i = 3; i < 8; ++i) EXPECT_EQ(partial[i].plain, 0.0);

    // The repeated 3, the empty 0 and the out-of-range 12 are skipped, leaving 2, 0, 1, 3, 4; the
    // unused 5, 6 and 7 then follow in ascending order.
    const std::int32_t slots[] = {3, 3, 0, 12, 1, 2, 4, 5};
    for (std::size_t i = 0; i < 8; ++i) fx.order[i].kind.set_value(slots[i]);
    const auto got = fx_order_from_params(fx);
    const std::uint8_t want[] = {2, 0, 1, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(effects::effect_index(got[i]), want[i]) << i;
}

TEST_F(Fresh, ResetChangesAndFloatChange) {
    fx.delay.sync.set_index(4);
    const auto changes = fx_reset_param_changes(fx);
    ASSERT_EQ(changes.size(), 12u);
    // The first eight changes put the order back to 1 to 8, each effect in its own slot.
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(changes[i].plain, static_cast<double>(i + 1));
    EXPECT_EQ(changes[10].param, framework::params::ParamRef(fx.delay.sync));
    EXPECT_EQ(changes[10].plain, 0.0);
    EXPECT_EQ(changes[11].param, framework::params::ParamRef(fx.reverb.pre));
    EXPECT_EQ(changes[11].plain, 0.0);

    // Kept as given; the parameter clamps it when it is applied.
    const auto c = float_param_change(fx.filter.mix, 2.0f);
    EXPECT_EQ(c.plain, 2.0);
    EXPECT_EQ(c.param->preview_normalized(c.plain), 1.0f);
    EXPECT_EQ(c.kind, framework::params::ParamKind::Float);
}

}  // namespace
}  // namespace dorvik::params
