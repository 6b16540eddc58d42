/*
 * Checks how a preset record becomes ordered lists of parameter changes, for the effects and for
 * the modulation slots. The effects test matches the list against fx_param_values and
 * fx_reset_param_changes, which supply the expected values, while the slot test compares with the
 * record itself. Positions in both lists are fixed, so an inserted or moved parameter shifts the
 * literal indices used here.
 */
#include "dorvik/src/presets/record_param_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/record_param_values.h"

namespace dorvik::presets {
namespace {

using framework::param_map::ParamChange;
using params::FactoryPreset;

// The tree id ("fx_" + the group's own id) of the parameter a change names.
std::string id_of(params::FxParams& fx, const ParamChange& c) {
    for (const auto& e : fx.param_map()) {
        if (e.param == c.param) {
            return "fx_" + e.id;
        }
    }
    // Matches no real id, so a change whose parameter is not in the map fails the id comparison
    // instead of stopping the test.
    return "?";
}

TEST(RecordParamChanges, FxChangesNameTheirParametersInOrder) {
    auto fx = params::FxParams::from_settings(effects::default_fx_settings);
    PresetRecord sound = factory_preset_with_default_mods(static_cast<FactoryPreset>(93));
    sound.mods[7] = {0.0f, 33, 2};  // a route to the reverb mix
    const auto changes = fx_param_changes(fx, sound.fx, sound.mods);
    // 58 effect values, 8 On switches and 12 resets make 78; the assertion also guards the
    // indexing below.
    ASSERT_EQ(changes.size(), 78u);

    const auto values = fx_param_values(sound.fx, sound.mods);
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(id_of(fx, changes[i]), values[i].id) << i;
        EXPECT_EQ(changes[i].kind, changes[i].param.kind());
        // Exact equality is intended: both functions must yield the same plain number from the
        // same record.
        EXPECT_EQ(changes[i].plain, values[i].plain) << values[i].id;
    }
    const auto resets = params::fx_reset_param_changes(fx);
    ASSERT_EQ(resets.size(), 12u);
    for (std::size_t i = 0; i < resets.size(); ++i) {
        // The resets start at 66, after the 58 values and 8 switches, and keep their own order.
        EXPECT_EQ(changes[66 + i], resets[i]) << i;
    }
    // On switches: distortion, chorus and reverb by mix; switches are 0 or 1.
    EXPECT_EQ(changes[58].plain, 0.0);  // filter
    EXPECT_EQ(changes[59].plain, 1.0);  // distortion
    EXPECT_EQ(changes[60].plain, 1.0);  // chorus
    EXPECT_EQ(changes[63].plain, 1.0);  // reverb
    EXPECT_EQ(changes[65].plain, 0.0);  // rotary
    // The defaults normalise to the parameters' own default positions.
    auto init = init_preset_record();
    const auto at_init = fx_param_changes(fx, init.fx, init.mods);
    // Stops at 58 to leave out the switches and resets, which this check of defaults does not
    // cover.
    for (std::size_t i = 0; i < 58; ++i) {
        // Normalising may round, so this comparison allows a few units in the last place.
        EXPECT_FLOAT_EQ(at_init[i].param->preview_normalized(at_init[i].plain),
                        at_init[i].param->default_normalized_value())
            << id_of(fx, at_init[i]);
    }
}

TEST(RecordParamChanges, ModSlotChanges) {
    // Slot numbers passed to make start at 1, while matrix.slots and sound.mods are indexed from
    // 0.
    params::ModMatrixParams matrix{{
        params::ModSlotParams::make(1, params::ModSource::Env1, params::ModDestination::Amp, 1.0f),
        params::ModSlotParams::make(2, params::ModSource::Lfo1, params::ModDestination::None, 0.0f),
        params::ModSlotParams::make(3, params::ModSource::Velocity, params::ModDestination::None, 0.0f),
        params::ModSlotParams::make(4, params::ModSource::ModWheel, params::ModDestination::None, 0.0f),
        params::ModSlotParams::make(5, params::ModSource::Env2, params::ModDestination::None, 0.0f),
        params::ModSlotParams::make(6, params::ModSource::Lfo1, params::ModDestination::None, 0.0f),
        params::ModSlotParams::make(7, params::ModSource::Lfo2, params::ModDestination::None, 0.0f),
        params::ModSlotParams::make(8, params::ModSource::Velocity, params::ModDestination::None, 0.0f),
    }};
    const auto sound = factory_preset_with_default_mods(static_cast<FactoryPreset>(8));
    const auto changes = mod_slots_param_changes(matrix.slots, sound.mods);
    ASSERT_EQ(changes.size(), 48u);
    // Two blocks of 24: source, destination and amount per slot, then via, flip and bypass per
    // slot. For n = 5 the amount is at 17 and via at 39.
    for (std::size_t n = 0; n < 8; ++n) {
        auto& slot = matrix.slots[n];
        EXPECT_EQ(changes[3 * n].param, framework::params::ParamRef(slot.src));
        EXPECT_EQ(changes[3 * n + 1].param, framework::params::ParamRef(slot.dst));
        EXPECT_EQ(changes[3 * n + 2].param, framework::params::ParamRef(slot.amt));
        EXPECT_EQ(changes[3 * n].plain, sound.mods[n].source);
        EXPECT_EQ(changes[3 * n + 1].plain, sound.mods[n].destination);
        EXPECT_EQ(changes[3 * n + 2].plain, sound.mods[n].amount);
        EXPECT_EQ(changes[24 + 3 * n].param, framework::params::ParamRef(slot.via));
        // Via, flip and bypass are expected as explicit zeros, so settings left from an earlier
        // sound would be overwritten.
        EXPECT_EQ(changes[24 + 3 * n].plain, 0.0);
        EXPECT_EQ(changes[25 + 3 * n].param, framework::params::ParamRef(slot.flip));
        EXPECT_EQ(changes[25 + 3 * n].plain, 0.0);
        EXPECT_EQ(changes[26 + 3 * n].param, framework::params::ParamRef(slot.byp));
        EXPECT_EQ(changes[26 + 3 * n].plain, 0.0);
    }
    // Amt -1..1: the fixed amplitude route at full amount is the top of the range.
    EXPECT_EQ(changes[2].plain, 1.0);
    // Index 17 is 3 * 5 + 2, the amount of slot index 5; a negative amount must keep its sign.
    EXPECT_EQ(changes[17].plain, -0.25);  // slot 6
}

}  // namespace
}  // namespace dorvik::presets
