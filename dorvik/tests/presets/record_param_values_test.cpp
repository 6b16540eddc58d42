/*
 * Checks the plain values that a preset record yields for the effects and the modulation slots,
 * before they are tied to live parameters. Effect values come first and the On switches, derived
 * from mix levels and modulation routes, follow them. The tests start from the init record or a
 * factory preset, change a few fields and compare the whole result, so an effect switched on by
 * mistake also fails.
 */
#include "dorvik/src/presets/record_param_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/factory_bank.h"

namespace dorvik::presets {
namespace {

using params::FactoryPreset;

// Copies the ids into strings so that a whole list can be compared at once and a mismatch prints
// readable names.
std::vector<std::string> ids(const std::vector<FxParamValue>& values) {
    std::vector<std::string> out;
    for (const auto& v : values) {
        out.emplace_back(v.id);
    }
    return out;
}

// Plain values of the 8 On switches in their order.
std::vector<double> switches(const PresetRecord& r) {
    // The routes are passed along with the effect settings because a route alone can turn a switch
    // on.
    const auto values = fx_param_values(r.fx, r.mods);
    std::vector<double> out;
    // kFxValueCount is where the switches begin: filter, distortion, chorus, flanger, delay,
    // reverb, EQ, rotary.
    for (std::size_t i = kFxValueCount; i < values.size(); ++i) {
        out.push_back(values[i].plain);
    }
    return out;
}

TEST(RecordParamValues, FxEntriesInOrder) {
    const auto init = init_preset_record();
    const auto values = fx_param_values(init.fx, init.mods);
    // This order is a contract: 58 values followed by 8 switches. Numeric indices in these tests
    // depend on it.
    const std::vector<std::string> expected = {
        "fx_dist_drive",    "fx_dist_tone",     "fx_dist_mix",      "fx_dist_shape",    "fx_dist_bias",
        "fx_dist_lcut",     "fx_dist_pres",     "fx_dist_xover",    "fx_dist_keep",     "fx_chorus_rate",
        "fx_chorus_depth",  "fx_chorus_delay",  "fx_chorus_mix",    "fx_chorus_voices", "fx_chorus_spread",
        "fx_chorus_shape",  "fx_chorus_phase",  "fx_chorus_tone",   "fx_chorus_drift",  "fx_delay_time",
        "fx_delay_fb",      "fx_delay_mix",     "fx_delay_type",    "fx_delay_lcut",    "fx_delay_hcut",
        "fx_reverb_size",   "fx_reverb_damp",   "fx_reverb_width",  "fx_reverb_mix",    "fx_reverb_type",
        "fx_flanger_rate",  "fx_flanger_depth", "fx_flanger_delay", "fx_flanger_fb",    "fx_flanger_mix",
        "fx_flanger_shape", "fx_flanger_phase", "fx_flanger_damp",  "fx_filter_mode",   "fx_filter_cutoff",
        "fx_filter_res",    "fx_filter_mix",    "fx_eq_lcut",       "fx_eq_lfreq",      "fx_eq_lgain",
        "fx_eq_mfreq",      "fx_eq_mgain",      "fx_eq_mq",         "fx_eq_hfreq",      "fx_eq_hgain",
        "fx_eq_hcut",       "fx_eq_mix",        "fx_rotary_speed",  "fx_rotary_brake",  "fx_rotary_dist",
        "fx_rotary_spread", "fx_rotary_bal",    "fx_rotary_mix",    "fx_filter_on",     "fx_dist_on",
        "fx_chorus_on",     "fx_flanger_on",    "fx_delay_on",      "fx_reverb_on",     "fx_eq_on",
        "fx_rotary_on"};
    EXPECT_EQ(ids(values), expected);
    EXPECT_EQ(values[0].plain, 1.0);               // drive
    EXPECT_EQ(values[13].plain, 2.0);              // chorus voices
    // The record holds floats, so the expected number is widened from float too; widening is
    // exact.
    EXPECT_EQ(values[39].plain, double(2000.0f));  // filter cutoff
    EXPECT_EQ(values[52].plain, 1.0);              // rotary speed Slow
    // With the init record every effect stays off, including those whose other settings are not
    // zero, such as drive at 1.
    EXPECT_EQ(switches(init), std::vector<double>(8, 0.0));
}

TEST(RecordParamValues, OnSwitchRules) {
    // Vowel Brass: reverb only. Brass Section: distortion, chorus and reverb.
    EXPECT_EQ(switches(factory_preset_with_default_mods(static_cast<FactoryPreset>(90))),
              (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(switches(factory_preset_with_default_mods(static_cast<FactoryPreset>(93))),
              (std::vector<double>{0, 1, 1, 0, 0, 1, 0, 0}));

    PresetRecord r = init_preset_record();
    // The fields are amount, destination and source. The reverb mix itself is zero, so only this
    // route can switch the reverb on.
    r.mods[1] = {0.5f, 33, 2};  // LFO 1 -> Reverb Mix, reverb mix 0
    // A route counts by its destination, not its amount: even at zero it must turn the EQ on.
    r.mods[2] = {0.0f, 34, 4};  // a zero-amount route to an EQ destination
    r.mods[3] = {0.3f, 27, 6};  // flanger mix
    r.mods[4] = {0.3f, 15, 6};  // filter cutoff
    // Filter, flanger, reverb and EQ are on, one for each route set above; the other four stay
    // off.
    EXPECT_EQ(switches(r), (std::vector<double>{1, 0, 0, 1, 0, 1, 1, 0}));

    // Starting again from init drops the four routes, so the next result depends on the mix levels
    // alone.
    r = init_preset_record();
    // Any mix above zero is enough, however small; the delay mix of exactly 0 leaves its switch
    // off.
    r.fx.rotary_mix = 0.01f;
    r.fx.delay_mix = 0.0f;
    EXPECT_EQ(switches(r), (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1}));
    // Clears the mix first, so that a rotary switch still on could only come from the route.
    r.fx.rotary_mix = 0.0f;
    r.mods[1] = {1.0f, 37, 2};  // EQ High Gain: the EQ, not the rotary speaker
    EXPECT_EQ(switches(r), (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 0}));
    // Replaces the EQ route in the same slot, so the EQ must go off again. Drive and rate show
    // that destinations other than a mix count as well.
    r.mods[1] = {1.0f, 18, 2};  // distortion drive
    r.mods[2] = {1.0f, 30, 2};  // delay mix
    r.mods[3] = {1.0f, 21, 2};  // chorus rate
    EXPECT_EQ(switches(r), (std::vector<double>{0, 1, 1, 0, 1, 0, 0, 0}));
}

TEST(RecordParamValues, ModSlotEntries) {
    const auto sound = factory_preset_with_default_mods(FactoryPreset::Init);
    const auto values = mod_slots_param_values(sound.mods);
    ASSERT_EQ(values.size(), 48u);
    for (std::uint8_t n = 0; n < 8; ++n) {
        // Slot n is zero-based in the entries. Source, destination and amount fill indices 0 to
        // 23, and via, flip and bypass fill 24 to 47.
        EXPECT_EQ(values[3 * n], (ModSlotParamValue{n, ModSlotField::Src, double(sound.mods[n].source)}));
        EXPECT_EQ(values[3 * n + 1], (ModSlotParamValue{n, ModSlotField::Dst, double(sound.mods[n].destination)}));
        EXPECT_EQ(values[3 * n + 2], (ModSlotParamValue{n, ModSlotField::Amt, double(sound.mods[n].amount)}));
        EXPECT_EQ(values[24 + 3 * n], (ModSlotParamValue{n, ModSlotField::Via, 0.0}));
        EXPECT_EQ(values[25 + 3 * n], (ModSlotParamValue{n, ModSlotField::Flip, 0.0}));
        EXPECT_EQ(values[26 + 3 * n], (ModSlotParamValue{n, ModSlotField::Bypass, 0.0}));
    }
    // A free route still sets its source.
    EXPECT_EQ(values[18], (ModSlotParamValue{6, ModSlotField::Src, 3.0}));  // LFO 2
    // Destination 0 marks the route as free; index 19 is 3 * 6 + 1, the destination of slot index
    // 6.
    EXPECT_EQ(values[19], (ModSlotParamValue{6, ModSlotField::Dst, 0.0}));
}

}  // namespace
}  // namespace dorvik::presets
