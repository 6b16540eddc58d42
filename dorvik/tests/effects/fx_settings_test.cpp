/*
 * Pins the default settings record value by value and the numbering of the effect kinds. A changed
 * default or a reordered kind fails here before it can alter a sound that relies on it.
 */
#include "dorvik/src/effects/fx_settings.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "dorvik/src/effects/effect_kind.h"

namespace dorvik::effects {
namespace {

// Lets a record be copied as plain bytes; a member such as a string or a vector would stop the
// build here.
static_assert(std::is_trivially_copyable_v<FxSettings>);

TEST(FxSettings, DefaultRecordHoldsTheInitSound) {
    const FxSettings s = default_fx_settings;
    EXPECT_EQ(s, FxSettings{});
    // Every mix is 0, so every effect's switch defaults to off.
    for (float mix :
         {s.dist_mix, s.chorus_mix, s.delay_mix, s.reverb_mix, s.flanger_mix, s.fxfilter_mix, s.eq_mix, s.rotary_mix}) {
        EXPECT_EQ(mix, 0.0f);
    }
    EXPECT_FLOAT_EQ(s.dist_drive, 1.0f);
    EXPECT_FLOAT_EQ(s.dist_xover, 150.0f);
    EXPECT_FLOAT_EQ(s.chorus_rate, 0.6f);
    EXPECT_FLOAT_EQ(s.chorus_phase, 90.0f);
    EXPECT_FLOAT_EQ(s.delay_time, 0.3f);
    EXPECT_FLOAT_EQ(s.delay_feedback, 0.35f);
    EXPECT_FLOAT_EQ(s.reverb_width, 0.8f);
    EXPECT_FLOAT_EQ(s.flanger_phase, 180.0f);
    EXPECT_FLOAT_EQ(s.fxfilter_cutoff, 2000.0f);
    EXPECT_FLOAT_EQ(s.eq_mid_freq, 1000.0f);
    EXPECT_FLOAT_EQ(s.eq_high_cut, 20000.0f);
    EXPECT_FLOAT_EQ(s.rotary_spread, 120.0f);
    EXPECT_EQ(s.rotary_speed, rotary_speed::slow);
    EXPECT_EQ(s.rotary_brake, 0);
    EXPECT_EQ(s.chorus_voices, 2);
    EXPECT_EQ(s.fxfilter_mode, filter_mode::lowpass);
    EXPECT_EQ(s.delay_type, delay_type::digital);
    EXPECT_EQ(s.dist_shape, distortion_shape::soft);
    EXPECT_EQ(s.reverb_type, reverb_type::room);
    EXPECT_EQ(s.chorus_shape, sweep_shape::sine);
    EXPECT_EQ(s.flanger_shape, sweep_shape::sine);
}

TEST(EffectKind, NumberingAndRange) {
    for (std::size_t i = 0; i < effect_count; ++i) {
        EXPECT_EQ(effect_index(all_effect_kinds[i]), i);
        EXPECT_EQ(effect_kind_from_index(static_cast<int>(i)), all_effect_kinds[i]);
    }
    // The loop above would still pass if the enum and the array were reordered together, so one
    // kind is tied to its number.
    EXPECT_EQ(effect_index(EffectKind::Rotary), 7u);
    // -1 and 8 lie just outside the valid range of 0 to 7 and must give no kind.
    EXPECT_FALSE(effect_kind_from_index(-1));
    EXPECT_FALSE(effect_kind_from_index(8));
}

}  // namespace
}  // namespace dorvik::effects
