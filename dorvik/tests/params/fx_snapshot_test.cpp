/*
 * Drives fx_params_snapshot, which turns the live effect parameters and a tempo into one plain
 * FxSettings record. Each call also moves the parameter smoothers on by one step, so the tests
 * repeat the call where a value has to settle and count the calls where they compare ramps.
 * Parameters built from a record start settled at its values. A sync division other than "Hz"
 * replaces the smoothed rate or delay time by one worked out from the tempo.
 */
#include "dorvik/src/params/fx_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/fx_services.h"

namespace dorvik::effects {
namespace {

using params::FxParams;
using params::SyncDivision;

std::int32_t sync_index(SyncDivision d) { return static_cast<std::int32_t>(d); }

TEST(FxParamsSnapshot, DefaultParametersGiveTheDefaultRecord) {
    FxParams fx = FxParams::from_settings(default_fx_settings);
    // Repeated because each call steps the smoothers: a settled parameter has to give the same
    // value every time, not just on the first call.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fx_params_snapshot(fx, 120.0f), default_fx_settings);
}

TEST(FxParamsSnapshot, EveryFieldFollowsItsParameter) {
    FxSettings custom;
    custom.dist_drive = 7.0f;
    custom.chorus_depth = 6.5f;
    custom.delay_high_cut = 9000.0f;
    custom.reverb_width = 0.3f;
    custom.flanger_damp = 4000.0f;
    custom.fxfilter_res = 0.6f;
    custom.eq_mid_q = 2.5f;
    custom.rotary_balance = -0.5f;
    custom.rotary_speed = rotary_speed::fast;
    custom.rotary_brake = 1;
    custom.chorus_voices = 3;
    custom.fxfilter_mode = filter_mode::notch;
    custom.delay_type = delay_type::bbd;
    custom.dist_shape = distortion_shape::fold;
    custom.reverb_type = reverb_type::plate;
    custom.chorus_shape = sweep_shape::triangle;
    custom.flanger_shape = sweep_shape::triangle;
    FxParams fx = FxParams::from_settings(custom);
    // One call is enough, since building from a record leaves no ramp to wait for.
    const FxSettings got = fx_params_snapshot(fx, 120.0f);
    EXPECT_EQ(got, custom);
}

// Every effect parameter at a random value (syncs at "Hz"): once the smoothers have arrived, the
// snapshot agrees field for field with the parameters' plain values.
TEST(FxParamsSnapshot, AgreesWithThePlainValuesOnceSmoothed) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 5; ++round) {
        FxParams fx = FxParams::from_settings(default_fx_settings);
        for (const auto& entry : fx.param_map()) {
            // A random division could make the snapshot follow the tempo instead of the parameter,
            // so the syncs keep their default.
            if (entry.id.find("sync") != std::string::npos) continue;
            entry.param->set_normalized_value(unit(rng));
        }
        FxSettings s;
        // Only the last record counts; the earlier calls run the ramps to their ends.
        for (int n = 0; n < 20000; ++n) s = fx_params_snapshot(fx, 120.0f);
        const FxSettings plain = params::fx_settings_from_params(fx);
        EXPECT_EQ(s, plain) << round;
    }
}

TEST(FxParamsSnapshot, TempoSyncReplacesRatesAndTime) {
    struct Case {
        SyncDivision division;
        float tempo;
        float hz;
    };
    // The rate is tempo / 60 divided by the beats in the division. Four bars are 16 beats, so 2 /
    // 16 = 0.125 Hz; a thirty-second is 1/8 beat, so 2 * 8 = 16 Hz.
    const Case cases[] = {
        {SyncDivision::Quarter, 120.0f, 2.0f},
        {SyncDivision::Bars4, 120.0f, 0.125f},
        {SyncDivision::ThirtySecond, 120.0f, 16.0f},
        {SyncDivision::Quarter, 0.0f, 1.0f / 60.0f},       // counts as 1 BPM
        {SyncDivision::Quarter, 2000.0f, 999.0f / 60.0f},  // counts as 999 BPM
        {SyncDivision::Quarter, std::nanf(""), 2.0f},      // counts as 120 BPM
    };
    for (const Case& c : cases) {
        FxParams fx = FxParams::from_settings(default_fx_settings);
        fx.chorus.sync.set_index(sync_index(c.division));
        fx.flanger.sync.set_index(sync_index(c.division));
        const FxSettings s = fx_params_snapshot(fx, c.tempo);
        EXPECT_FLOAT_EQ(s.chorus_rate, c.hz) << c.tempo;
        EXPECT_FLOAT_EQ(s.flanger_rate, c.hz) << c.tempo;
        EXPECT_FLOAT_EQ(s.delay_time, default_fx_settings.delay_time);  // the delay stays free
    }
    FxParams fx = FxParams::from_settings(default_fx_settings);
    fx.delay.sync.set_index(sync_index(SyncDivision::Quarter));
    const FxSettings s = fx_params_snapshot(fx, 120.0f);
    // A synced time is the inverse of the rate: a quarter at 120 BPM lasts 60 / 120 = 0.5 s.
    EXPECT_FLOAT_EQ(s.delay_time, 0.5f);
    EXPECT_FLOAT_EQ(s.chorus_rate, default_fx_settings.chorus_rate);
}

TEST(FxParamsSnapshot, AdvancesEverySmootherOncePerCallEvenUnderSync) {
    FxParams fx = FxParams::from_settings(default_fx_settings);
    // The reference: it gets the same targets but no sync, and its smoothers are stepped by hand,
    // one step for each snapshot of fx.
    FxParams twin = FxParams::from_settings(default_fx_settings);
    fx.chorus.sync.set_index(sync_index(SyncDivision::Eighth));
    for (FxParams* p : {&fx, &twin}) {
        p->chorus.rate.set_value(5.0f);
        p->filter.cutoff.set_value(8000.0f);
        p->reverb.mix.set_value(0.7f);
    }
    bool moved = false;
    for (int n = 0; n < 2000; ++n) {
        const FxSettings s = fx_params_snapshot(fx, 120.0f);
        const float rate = twin.chorus.rate.next_smoothed();
        const float cutoff = twin.filter.cutoff.next_smoothed();
        const float mix = twin.reverb.mix.next_smoothed();
        ASSERT_EQ(s.fxfilter_cutoff, cutoff) << n;
        ASSERT_EQ(s.reverb_mix, mix) << n;
        ASSERT_FLOAT_EQ(s.chorus_rate, 4.0f) << n;  // 1/8 at 120 BPM
        // The record shows the tempo's rate, so the smoother is read directly. Were it not stepped
        // under sync, it would lag behind the twin here.
        ASSERT_EQ(fx.chorus.rate.smoother().current(), rate) << n;
        // Needs one value strictly between start and target; otherwise two cutoffs that both
        // jumped would also match.
        moved = moved || (cutoff != default_fx_settings.fxfilter_cutoff && cutoff != 8000.0f);
    }
    EXPECT_TRUE(moved);  // the cutoff ramped rather than jumped
    EXPECT_FLOAT_EQ(fx.chorus.rate.smoother().current(), 5.0f);
}

}  // namespace
}  // namespace dorvik::effects
