/*
 * Pins the state and wording of a newly built parameter tree: the default values, the default
 * modulation routes, and the names, units and texts shown to the user. Each test builds its own
 * tree, so the value changed in the last one can't reach the others. Defaults are compared
 * exactly, and only the two curve previews allow a tolerance.
 */
#include <gtest/gtest.h>

#include "dorvik/src/params/enums/enums.h"
#include "dorvik/src/params/fx_services.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::params {
namespace {

using dorvik::params::ModDestination;
using dorvik::params::ModSource;

// Formats the current value through its normalized form. The flag adds the unit, so bend at 2
// reads "2 st".
std::string text(const framework::params::Param& p) { return p.normalized_value_to_string(p.normalized_value(), true); }

TEST(KavriDefaults, FreshTreeIsTheInitSound) {
    auto t = KavriParams::make_shared_default();
    const auto& p = *t;
    EXPECT_FALSE(p.sound_changed.load());
    EXPECT_EQ(p.preset.index(), 0);
    EXPECT_EQ(p.model.index(), 0);
    EXPECT_EQ(p.table.index(), 1);
    // Plain values, not normalized ones: a gain of 1.0 is the linear factor that the last test
    // reads as "0.00 dB".
    const std::pair<const framework::params::FloatParam*, float> floats[] = {
        {&p.rise, 3.0f},     {&p.g_dec, 1.0f},     {&p.len, 20.0f},      {&p.oct, 0.0f},      {&p.vx, 0.71f},
        {&p.vy, 0.67f},      {&p.vib_r, 5.5f},     {&p.vib_d, 15.0f},    {&p.jitter, 0.05f},  {&p.breath, 0.05f},
        {&p.glide, 0.0f},    {&p.spread, 0.3f},    {&p.width, 1.0f},     {&p.gain, 1.0f},     {&p.env1.atk, 0.08f},
        {&p.env2.sus, 0.0f}, {&p.lfo1.rate, 0.3f}, {&p.lfo2.rate, 2.0f}, {&p.vel.sens, 0.6f}, {&p.vel.curve, 0.0f},
    };
    for (const auto& [param, value] : floats) EXPECT_EQ(param->value(), value) << param->name();
    for (const auto& f : p.formants) {
        EXPECT_EQ(f.hz.value(), 0.0f);
        EXPECT_EQ(f.db.value(), 0.0f);
    }
    EXPECT_EQ(p.bend.value(), 2);
    EXPECT_TRUE(p.lfo1.sync_enabled && p.lfo1.delay_enabled && p.lfo2.sync_enabled && p.lfo2.delay_enabled);
    EXPECT_EQ(p.lfo2.shape.index(), 1);
    // The effect parameters and the effect code's own default constant have to change together, or
    // this fails.
    EXPECT_EQ(dorvik::params::fx_settings_from_params(p.fx), dorvik::effects::default_fx_settings);
    // Kinds count from 1, so the first slot holds 1 and the last holds 8.
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(p.fx.order[n].kind.value(), static_cast<std::int32_t>(n + 1));
}

// The last two slots name a source but have no destination and a zero amount, so they route
// nothing until the user sets them up.
TEST(KavriDefaults, EightSlotsFromInitWithTheDefaultRoutes) {
    auto t = KavriParams::make_shared_default();
    const struct {
        ModSource src;
        ModDestination dst;
        float amt;
    } slots[] = {
        {ModSource::Env1, ModDestination::Amp, 1.0f},
        {ModSource::ModWheel, ModDestination::VibratoDepth, 0.5f},
        {ModSource::Aftertouch, ModDestination::VowelY, 0.3f},
        {ModSource::Velocity, ModDestination::FormantShift, 0.1f},
        {ModSource::Velocity, ModDestination::Bandwidth, 0.2f},
        {ModSource::Breath, ModDestination::Breath, 0.5f},
        {ModSource::Lfo2, ModDestination::None, 0.0f},
        {ModSource::Velocity, ModDestination::None, 0.0f},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& s = t->mod.slots[i];
        // Compares option positions with enum values, so reordering either the options or the
        // enumerators breaks the match.
        EXPECT_EQ(s.src.index(), static_cast<std::int32_t>(slots[i].src)) << i;
        EXPECT_EQ(s.dst.index(), static_cast<std::int32_t>(slots[i].dst)) << i;
        EXPECT_EQ(s.amt.value(), slots[i].amt) << i;
        EXPECT_EQ(s.via.index(), 0);
        EXPECT_FALSE(s.flip.value());
        EXPECT_FALSE(s.byp.value());
        // Names count from 1 while the array counts from 0: slots[0] is "Mod 1 Amt".
        EXPECT_EQ(s.amt.name(), "Mod " + std::to_string(i + 1) + " Amt");
    }
    EXPECT_EQ(text(t->mod.slots[6].src), "LFO 2");
    EXPECT_EQ(text(t->mod.slots[6].dst), "None");
}

TEST(KavriDefaults, TopLevelNamesUnitsAndTexts) {
    auto t = KavriParams::make_shared_default();
    auto& p = *t;
    EXPECT_FALSE(p.preset.is_automatable());
    EXPECT_FALSE(p.preset.is_hidden());
    // One step fewer than there are choices: 99 steps are 100 presets.
    EXPECT_EQ(p.preset.step_count(), 99);
    EXPECT_EQ(text(p.preset), "Init");
    EXPECT_EQ(p.formants[2].hz.name(), "F3 Freq Offset");
    EXPECT_EQ(p.formants[4].db.name(), "F5 Level Offset");
    // The unit begins with a space because it is appended directly to the number, as in "5.5 Hz".
    EXPECT_EQ(p.vib_r.unit(), " Hz");
    EXPECT_EQ(p.vib_d.unit(), " ct");
    EXPECT_EQ(p.bend.unit(), " st");
    EXPECT_EQ(p.gain.unit(), " dB");
    EXPECT_EQ(p.width.name(), "Stereo Width");
    EXPECT_EQ(text(p.rise), "3.0 ms");
    EXPECT_EQ(text(p.g_dec), "\u00D71.00");
    EXPECT_EQ(text(p.len), "20 ms");
    EXPECT_EQ(text(p.vib_r), "5.5 Hz");
    EXPECT_EQ(text(p.vib_d), "15 ct");
    EXPECT_EQ(text(p.jitter), "5%");
    EXPECT_EQ(text(p.glide), "0 ms");
    EXPECT_EQ(text(p.bend), "2 st");
    EXPECT_EQ(text(p.gain), "0.00 dB");
    // Halfway along the control isn't halfway through the range, so these two pin the shape of the
    // curves.
    EXPECT_NEAR(p.rise.preview_value(0.5f), 3.0734785f, 1e-5f);
    EXPECT_NEAR(p.glide.preview_value(0.5f), 0.125f, 1e-6f);
    // Rounding to a whole number keeps the sign, so -0.4 reads "-0".
    p.formants[0].hz.set_value(-0.4f);
    EXPECT_EQ(text(p.formants[0].hz), "-0");
    // Text that can't be read yields no value, neither for an unknown option name nor for a
    // fraction on a whole-number parameter. The unit is accepted on input, as "12 st" shows.
    EXPECT_FALSE(p.table.string_to_normalized_value("tenor"));
    EXPECT_FALSE(p.bend.string_to_normalized_value("12.5"));
    EXPECT_EQ(p.bend.string_to_normalized_value("12 st"), p.bend.preview_normalized(12.0));
    EXPECT_EQ(p.rise.smoothing(), framework::params::SmoothingStyle::linear(20.0f));
    EXPECT_EQ(p.gain.smoothing(), framework::params::SmoothingStyle::logarithmic(50.0f));
    EXPECT_EQ(p.bend.step_count(), 24);
}

}  // namespace
}  // namespace kavri::params
