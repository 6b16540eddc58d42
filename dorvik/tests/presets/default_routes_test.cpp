/*
 * Checks how a preset's eight modulation slots are topped up with five default routes: mod wheel,
 * aftertouch, two from velocity, and breath. The routes go in that order into the first free
 * slots, and used slots stay as they are. A default is left out if a used slot already has its
 * source, whatever the destination, or if no free slot remains. The tests cover named presets, the
 * whole bank and records made up for the edge cases.
 */
#include "dorvik/src/presets/default_routes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/presets/factory_bank.h"

namespace dorvik::presets {
namespace {

using params::FactoryPreset;
using Src = params::ModSource;
using Dst = params::ModDestination;

// The arguments read source, destination, amount; the record stores them the other way round.
PresetModSlot slot(Src s, Dst d, float amount) {
    return {amount, static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(s)};
}

FactoryPreset preset(std::size_t i) { return static_cast<FactoryPreset>(i); }

std::size_t used_slots(const PresetRecord& r) {
    std::size_t n = 0;
    for (const auto& s : r.mods) {
        n += s.is_free() ? 0 : 1;
    }
    return n;
}

TEST(DefaultRoutes, InitReceivesAllFiveInOrder) {
    // Slot 1 is taken, so the five fill slots 2 to 6, and the last two keep Init's free entries.
    // Both velocity routes arrive, so an inserted default doesn't block the next one with the same
    // source.
    const std::array<PresetModSlot, 8> expected = {
        slot(Src::Env1, Dst::Amp, 1.0f),           slot(Src::ModWheel, Dst::VibratoDepth, 0.5f),
        slot(Src::Aftertouch, Dst::VowelY, 0.3f),  slot(Src::Velocity, Dst::FormantShift, 0.1f),
        slot(Src::Velocity, Dst::Bandwidth, 0.2f), slot(Src::Breath, Dst::Breath, 0.5f),
        slot(Src::Lfo2, Dst::None, 0.0f),          slot(Src::Velocity, Dst::None, 0.0f),
    };
    EXPECT_EQ(factory_preset_with_default_mods(FactoryPreset::Init).mods, expected);
}

TEST(DefaultRoutes, TalkingLeadFillsTheGapsAroundItsRoutes) {
    const auto r = factory_preset_with_default_mods(preset(8));
    EXPECT_EQ(r.mods[0], slot(Src::Env1, Dst::Amp, 1.0f));
    EXPECT_EQ(r.mods[1], slot(Src::Aftertouch, Dst::VowelY, 0.3f));
    EXPECT_EQ(r.mods[2], slot(Src::Velocity, Dst::FormantShift, 0.1f));
    // The preset's own route, equal to the default. Were it inserted, it would have come before
    // aftertouch, in slot 2.
    EXPECT_EQ(r.mods[3], slot(Src::ModWheel, Dst::VibratoDepth, 0.5f));
    EXPECT_EQ(r.mods[4], slot(Src::Env2, Dst::VowelY, 0.5f));
    EXPECT_EQ(r.mods[5], slot(Src::Env2, Dst::VowelX, -0.25f));
    EXPECT_EQ(r.mods[6], slot(Src::Velocity, Dst::Bandwidth, 0.2f));
    EXPECT_EQ(r.mods[7], slot(Src::Breath, Dst::Breath, 0.5f));
}

TEST(DefaultRoutes, OvertoneSingerKeepsItsModWheelRouteAndSlotEightFree) {
    const auto r = factory_preset_with_default_mods(preset(9));
    EXPECT_EQ(r.mods[1], slot(Src::Lfo1, Dst::F2Freq, 0.45f));
    EXPECT_EQ(r.mods[2], slot(Src::Aftertouch, Dst::VowelY, 0.3f));
    // The preset's wheel route goes elsewhere than the default, yet it still keeps the default
    // out. Only four routes are added, and slot 8 stays free.
    EXPECT_EQ(r.mods[3], slot(Src::ModWheel, Dst::F2Freq, 0.6f));
    EXPECT_EQ(r.mods[4], slot(Src::Velocity, Dst::FormantShift, 0.1f));
    EXPECT_EQ(r.mods[5], slot(Src::Velocity, Dst::Bandwidth, 0.2f));
    EXPECT_EQ(r.mods[6], slot(Src::Breath, Dst::Breath, 0.5f));
    EXPECT_EQ(r.mods[7], slot(Src::Velocity, Dst::None, 0.0f));
}

TEST(DefaultRoutes, BankStatistics) {
    std::array<int, 6> received{};
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        const auto before = factory_preset_record(preset(i));
        const auto after = factory_preset_with_default_mods(preset(i));
        // Insertion never overwrites a used slot.
        for (std::size_t s = 0; s < 8; ++s) {
            if (!before.mods[s].is_free()) {
                EXPECT_EQ(after.mods[s], before.mods[s]) << "preset " << i << " slot " << s + 1;
            }
        }
        // Unsigned: a record that lost slots would wrap to a huge number and be stopped by the
        // next check before it is used as an index.
        const auto added = used_slots(after) - used_slots(before);
        ASSERT_LT(added, received.size());
        ++received[added];
    }
    // The three counts add up to the 100 presets, and no preset receives fewer than three routes.
    EXPECT_EQ(received[5], 77);
    EXPECT_EQ(received[4], 11);
    EXPECT_EQ(received[3], 12);
    EXPECT_EQ(received[0] + received[1] + received[2], 0);
}

TEST(DefaultRoutes, FullAndNearlyFullRecords) {
    PresetRecord full = init_preset_record();
    for (auto& s : full.mods) {
        s = slot(Src::Lfo1, Dst::Pitch, 0.1f);
    }
    PresetRecord r = full;
    // All five defaults are due here, since only LFO 1 is in use, but there is no room and the
    // record has to come back unchanged.
    insert_default_routes(r);
    EXPECT_EQ(r, full);

    // One free slot: only the first due route fits.
    PresetRecord one_free = full;
    one_free.mods[6] = slot(Src::Lfo2, Dst::None, 0.0f);
    // These two take wheel and aftertouch out of the running even at amount 0, so the first
    // velocity route is the one that gets slot 7.
    one_free.mods[0] = slot(Src::ModWheel, Dst::Pitch, 0.0f);
    one_free.mods[1] = slot(Src::Aftertouch, Dst::Pitch, 0.0f);
    r = one_free;
    insert_default_routes(r);
    EXPECT_EQ(r.mods[6], slot(Src::Velocity, Dst::FormantShift, 0.1f));
    for (std::size_t s = 0; s < 8; ++s) {
        if (s != 6) {
            EXPECT_EQ(r.mods[s], one_free.mods[s]);
        }
    }
}

TEST(DefaultRoutes, ZeroAmountRouteCountsAndFreeSlotNamingDoesNot) {
    PresetRecord r = init_preset_record();
    // Slot 4 names the mod wheel but is free: the default still goes in.
    r.mods[1] = slot(Src::Velocity, Dst::Pitch, 0.0f);
    insert_default_routes(r);
    EXPECT_EQ(r.mods[2], slot(Src::ModWheel, Dst::VibratoDepth, 0.5f));
    EXPECT_EQ(r.mods[3], slot(Src::Aftertouch, Dst::VowelY, 0.3f));
    EXPECT_EQ(r.mods[4], slot(Src::Breath, Dst::Breath, 0.5f));
    EXPECT_TRUE(r.mods[5].is_free());
}

}  // namespace
}  // namespace dorvik::presets
