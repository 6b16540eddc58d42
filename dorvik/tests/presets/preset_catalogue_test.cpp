/*
 * Checks the factory bank against the catalogue table, and the rules that derive tags from a
 * record. The preset number ties bank and table together: preset(i) is compared with kCatalogue[i]
 * for name, type, id and tags. Literals beside the table pin some values independently of it, and
 * values out of range are passed on purpose to check the fallbacks.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/enum_table.h"
#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/preset_character.h"
#include "dorvik/src/presets/preset_type.h"
#include "dorvik/tests/presets/preset_catalogue.h"

namespace dorvik::presets {
namespace {

using params::FactoryPreset;

using namespace test;

// Casts without a range check, which lets a test pass 200, beyond the bank.
FactoryPreset preset(std::size_t i) { return static_cast<FactoryPreset>(i); }

// Lower case, apostrophes dropped, each run of spaces and hyphens one underscore.
std::string id_from_name(std::string_view name) {
    std::string id;
    bool in_run = false;
    for (const char c : name) {
        // Skipped without touching in_run, so an apostrophe neither ends a run of separators nor
        // starts one: "Boys' Choir" becomes boys_choir.
        if (c == '\'') {
            continue;
        }
        if (c == ' ' || c == '-') {
            if (!in_run) {
                id.push_back('_');
            }
            in_run = true;
            continue;
        }
        in_run = false;
        // Lowers ASCII letters by hand, so the result doesn't depend on the locale; other
        // characters pass unchanged.
        id.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return id;
}

TEST(PresetCatalogue, NamesTypesAndIds) {
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preset_name(preset(i)), kCatalogue[i].name);
        EXPECT_EQ(preset_type_of(preset(i)), kCatalogue[i].type);
        // Two ids don't follow the name: the rule would give sub_octave_drone for 11 and
        // vosim_buzz_lead for 17.
        const std::string expected_id = i == 11   ? "sub_octave"
                                        : i == 17 ? "vosim_lead"
                                                  : id_from_name(kCatalogue[i].name);
        EXPECT_EQ(params::enum_id(preset(i)), expected_id);
    }
    EXPECT_EQ(preset_name(preset(25)), "Gregorian Kavri");
    EXPECT_EQ(preset_name(preset(41)), "Tibetan Kavri");
    EXPECT_EQ(preset_name(preset(99)), "Haunted Wind");
    EXPECT_EQ(params::enum_id(preset(27)), "boys_choir");
    EXPECT_EQ(params::enum_id(preset(28)), "gospel_ooh_aah");
}

TEST(PresetCatalogue, TypeNames) {
    const std::array<std::string_view, kPresetTypeCount> names = {"Init", "Bass",       "Lead",    "Keys",  "Pluck",
                                                                  "Bell", "Percussion", "Strings", "Brass", "Vocal",
                                                                  "Pad",  "Drone",      "FX"};
    for (std::size_t t = 0; t < names.size(); ++t) {
        EXPECT_EQ(preset_type_name(static_cast<PresetType>(t)), names[t]);
    }
    // 13 is one past FX; such a type has an empty name, and a preset beyond the bank counts as
    // Init.
    EXPECT_EQ(preset_type_name(static_cast<PresetType>(13)), "");
    EXPECT_EQ(preset_type_of(preset(200)), PresetType::Init);
}

TEST(PresetCatalogue, TagsOfEveryPreset) {
    int untagged = 0;
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        EXPECT_EQ(preset_tags(preset(i)), kCatalogue[i].tags) << i << " " << kCatalogue[i].name;
        // Counted from the bank, so the total and the eight positions below together fix which
        // presets have no tags.
        untagged += preset_tags(preset(i)) == 0 ? 1 : 0;
    }
    EXPECT_EQ(untagged, 8);
    for (const std::size_t i : {0, 22, 46, 49, 58, 64, 65, 73}) {
        EXPECT_EQ(preset_tags(preset(i)), 0) << i;
    }
}

TEST(PresetCatalogue, TagThresholdsOnEditedRecords) {
    PresetRecord r = factory_preset_record(FactoryPreset::Init);
    r.amp_env[0] = 0.8f;  // attack exactly at the threshold
    EXPECT_TRUE(record_tags(r) & kEvolving);
    r.amp_env[0] = 0.79f;
    EXPECT_FALSE(record_tags(r) & kEvolving);
    // Env 2 to Pitch does not count, Env 2 to Pan does, whatever the amount.
    r.mods[1] = {0.5f, 1, 1};
    EXPECT_FALSE(record_tags(r) & kEvolving);
    // The fields are amount, destination, source: an amount of 0 to destination 2, Pan, from
    // source 1, Env 2.
    r.mods[1] = {0.0f, 2, 1};
    EXPECT_TRUE(record_tags(r) & kEvolving);
    // d at -24 blocks Bright even with a small x.
    r = factory_preset_record(FactoryPreset::Init);
    r.vowel_x = 0.2f;
    r.formant_db = {0, 0, -8, -8, -8};
    EXPECT_FALSE(record_tags(r) & kBright);
    // The levels now sum to -23.9, just above the limit.
    r.formant_db = {0, 0, -8, -8, -7.9f};
    EXPECT_TRUE(record_tags(r) & kBright);
}

TEST(PresetCatalogue, UnionAndNames) {
    std::vector<FactoryPreset> all;
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        all.push_back(preset(i));
    }
    const PresetTags u = preset_tags_union(all, 0);
    // Bits 0 to 5 are all in use, and no factory preset has Inharmonic.
    EXPECT_EQ(u, 0x3F);
    EXPECT_EQ(present_character_names(u),
              (std::vector<std::string_view>{"Bright", "Dark", "Short", "Sustained", "Evolving", "Wide"}));
    // With no presets the second argument comes back unchanged, so its bits are kept in the union.
    EXPECT_EQ(preset_tags_union({}, 0xFF80), 0xFF80);
    // 0xFFC0 sets bits 6 to 15; a single one of them has a name, and the others are passed over.
    EXPECT_EQ(present_character_names(0xFFC0), std::vector<std::string_view>{"Inharmonic"});
    EXPECT_EQ(present_character_names(kDark | kWide | kShort | kSustained | kBright),
              (std::vector<std::string_view>{"Bright", "Dark", "Short", "Sustained", "Wide"}));
}

}  // namespace
}  // namespace dorvik::presets
