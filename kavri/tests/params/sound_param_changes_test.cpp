/*
 * Checks that the change list computed for a sound record, once written into a parameter tree,
 * leaves the tree holding that record. Each test starts from a default tree and calls
 * sound_param_changes, then either inspects the list or writes it with apply_changes and reads the
 * parameters back. The function is given the tree as it stands, so when one sound follows another
 * the first list is applied before the second is computed.
 */
#include "kavri/src/params/sound_param_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_text_writer.h"

namespace kavri::params {
namespace {

using dorvik::params::FactoryPreset;

void apply_changes(const std::vector<framework::param_map::ParamChange>& changes) {
    for (const auto& c : changes) c.param->set_plain_value_from_double(c.plain);
}

// Applying a factory sound to a tree that holds some other sound gives back the record, field
// by field and bit for bit (clamped into the parameters' ranges).
TEST(SoundParamChanges, ApplyingAFactorySoundReproducesItsRecord) {
    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; ++i) {
        SCOPED_TRACE(i);
        const auto preset = static_cast<FactoryPreset>(i);
        const auto r = dorvik::presets::factory_preset_with_default_mods(preset);
        auto p = KavriParams::make_default();
        // Loads another sound first, 50 places on and wrapped by the preset count, so that a field
        // missing from the second list would keep a foreign value instead of a default that might
        // match by luck.
        apply_changes(sound_param_changes(p,
                                          dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(
                                              (i + 50) % dorvik::params::factory_preset_count)),
                                          no_preset_index));
        apply_changes(sound_param_changes(p, r, static_cast<std::uint8_t>(i)));

        EXPECT_EQ(p.preset.index(), static_cast<std::int32_t>(i));
        EXPECT_EQ(p.model.index(), r.model);
        EXPECT_EQ(p.table.index(), r.vowel_table);
        EXPECT_EQ(p.lfo1.shape.index(), r.lfo1_shape);
        EXPECT_EQ(p.lfo2.shape.index(), r.lfo2_shape);
        EXPECT_EQ(p.lfo1.sync.index(), r.lfo1_sync);
        EXPECT_EQ(p.lfo2.sync.index(), r.lfo2_sync);
        // Envelope arrays run attack, decay, sustain, release. The gain is in dB in the record and
        // linear in the parameter, so it is converted before comparing.
        const std::pair<const framework::params::FloatParam*, float> floats[] = {
            {&p.rise, r.rise},
            {&p.g_dec, r.grain_decay},
            {&p.len, r.length},
            {&p.oct, r.octave},
            {&p.vx, r.vowel_x},
            {&p.vy, r.vowel_y},
            {&p.vib_r, r.vib_rate},
            {&p.vib_d, r.vib_depth},
            {&p.jitter, r.jitter},
            {&p.breath, r.breath},
            {&p.glide, r.glide},
            {&p.spread, r.spread},
            {&p.env1.atk, r.amp_env[0]},
            {&p.env1.dec, r.amp_env[1]},
            {&p.env1.sus, r.amp_env[2]},
            {&p.env1.rel, r.amp_env[3]},
            {&p.env2.atk, r.mod_env[0]},
            {&p.env2.dec, r.mod_env[1]},
            {&p.env2.sus, r.mod_env[2]},
            {&p.env2.rel, r.mod_env[3]},
            {&p.lfo1.rate, r.lfo1_rate},
            {&p.lfo2.rate, r.lfo2_rate},
            {&p.lfo1.delay, r.lfo1_delay},
            {&p.lfo2.delay, r.lfo2_delay},
            {&p.width, r.width},
            {&p.gain, dorvik::presets::gain_linear_from_db(r.gain_db)},
        };
        // A record value may lie outside its parameter's range, so the expected value is clamped
        // too; the name is printed because all the pairs fail on one line.
        for (const auto& [param, value] : floats)
            EXPECT_EQ(param->value(), param->range().clamp(value)) << param->name();
        // No clamp here: the formant values of the factory records have to lie within range
        // already.
        for (std::size_t k = 0; k < formant_count; ++k) {
            EXPECT_EQ(p.formants[k].hz.value(), r.formant_freq[k]);
            EXPECT_EQ(p.formants[k].db.value(), r.formant_db[k]);
        }
        const auto fx = dorvik::params::fx_settings_from_params(p.fx);
        EXPECT_EQ(fx.dist_drive, r.fx.dist_drive);
        EXPECT_EQ(fx.reverb_size, r.fx.reverb_size);
        EXPECT_EQ(fx.delay_time, r.fx.delay_time);
        EXPECT_EQ(fx.chorus_mix, r.fx.chorus_mix);
        for (std::size_t s = 0; s < dorvik::params::mod_slot_count; ++s) {
            EXPECT_EQ(p.mod.slots[s].src.index(), r.mods[s].source);
            EXPECT_EQ(p.mod.slots[s].dst.index(), r.mods[s].destination);
            EXPECT_EQ(p.mod.slots[s].amt.value(), r.mods[s].amount);
        }
    }
}

TEST(SoundParamChanges, PresetEntryOnlyForAFactorySound) {
    auto p = KavriParams::make_default();
    const auto record = dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(17));
    // Neither list is applied, so both are computed from the same untouched tree and differ by the
    // preset entry alone.
    const auto pasted = sound_param_changes(p, record, no_preset_index);
    const auto loaded = sound_param_changes(p, record, 17);
    // 42 sound values, 78 effect changes, 48 slot changes.
    EXPECT_EQ(pasted.size(), 168u);
    ASSERT_EQ(loaded.size(), 169u);
    EXPECT_EQ(loaded.back().param, framework::params::ParamRef(p.preset));
    EXPECT_EQ(loaded.back().plain, 17.0);
    for (const auto& c : pasted) EXPECT_FALSE(c.param == framework::params::ParamRef(p.preset));
}

TEST(SoundParamChanges, GainOfMinus100DbOrNanIsSilence) {
    auto p = KavriParams::make_default();
    auto record = dorvik::presets::factory_preset_with_default_mods(FactoryPreset::Init);
    // The tree and the record carry over between calls; only the gain in dB changes.
    const auto gain_of = [&](float db) {
        record.gain_db = db;
        apply_changes(sound_param_changes(p, record, no_preset_index));
        return p.gain.value();
    };
    // The parameter's floor is -60 dB: silence lands on it.
    EXPECT_EQ(gain_of(-100.0f), static_cast<float>(p.gain.preview_plain(0.0f)));
    // NaN equals nothing, itself included, so this passes only if the parameter ends up with a
    // real number.
    EXPECT_EQ(gain_of(NAN), static_cast<float>(p.gain.preview_plain(0.0f)));
    EXPECT_NEAR(gain_of(0.0f), 1.0f, 1e-5f);
    // 10^(-6/20) = 0.501187, and 0 dB is 10^0 = 1; the tolerance leaves room for float rounding.
    EXPECT_NEAR(gain_of(-6.0f), 0.501187f, 1e-5f);
}

}  // namespace
}  // namespace kavri::params
