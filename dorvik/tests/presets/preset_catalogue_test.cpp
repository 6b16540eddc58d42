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

namespace dorvik::presets {
namespace {

using params::FactoryPreset;

constexpr PresetTags kBright = tag_bit(PresetCharacter::Bright);
constexpr PresetTags kDark = tag_bit(PresetCharacter::Dark);
constexpr PresetTags kShort = tag_bit(PresetCharacter::Short);
constexpr PresetTags kSustained = tag_bit(PresetCharacter::Sustained);
constexpr PresetTags kEvolving = tag_bit(PresetCharacter::Evolving);
constexpr PresetTags kWide = tag_bit(PresetCharacter::Wide);

struct Expected {
    const char* name;
    PresetType type;
    PresetTags tags;
};

// The catalogue as published: name, type and character tags of every factory sound.
constexpr Expected kCatalogue[] = {
    {"Init", PresetType::Init, 0},
    {"Tenor Drone", PresetType::Drone, kSustained},
    {"Bass Choir", PresetType::Vocal, kDark | kSustained | kEvolving | kWide},
    {"Alto Choir", PresetType::Vocal, kSustained | kWide},
    {"Soprano Aah", PresetType::Vocal, kSustained},
    {"Cathedral Ooh", PresetType::Pad, kDark | kSustained | kEvolving | kWide},
    {"Whisper Choir", PresetType::Vocal, kDark | kSustained | kEvolving | kWide},
    {"Vowel Morph", PresetType::Pad, kSustained | kEvolving | kWide},
    {"Talking Lead", PresetType::Vocal, kDark | kEvolving},
    {"Overtone Singer", PresetType::Lead, kDark | kSustained | kEvolving},
    {"Monks", PresetType::Drone, kDark | kSustained | kEvolving | kWide},
    {"Sub-octave Drone", PresetType::Drone, kSustained | kEvolving},
    {"Throat Drone", PresetType::Drone, kDark | kSustained | kEvolving},
    {"FOF Bell", PresetType::Bell, kBright},
    {"Glass Pluck", PresetType::Pluck, kBright | kShort},
    {"Wood Grain", PresetType::Pluck, kDark | kShort},
    {"Grain Kalimba", PresetType::Pluck, kDark | kShort},
    {"VOSIM Buzz Lead", PresetType::Lead, kBright},
    {"VOSIM Robot", PresetType::Fx, kBright | kEvolving},
    {"VOSIM Bass", PresetType::Bass, kDark | kEvolving},
    {"Formant Sweep", PresetType::Lead, kEvolving | kWide},
    {"Ghost Voices", PresetType::Fx, kDark | kSustained | kEvolving | kWide},
    {"Tenor Solo", PresetType::Vocal, 0},
    {"Bass Profundo", PresetType::Vocal, kDark | kSustained},
    {"Soprano Ee", PresetType::Vocal, kBright | kSustained},
    {"Gregorian Kavri", PresetType::Vocal, kDark | kSustained | kWide},
    {"Bulgarian Voices", PresetType::Vocal, kBright | kSustained},
    {"Boys' Choir", PresetType::Vocal, kDark | kSustained | kWide},
    {"Gospel Ooh-Aah", PresetType::Vocal, kDark | kSustained | kWide},
    {"Scat Voice", PresetType::Vocal, kDark | kEvolving},
    {"Humming", PresetType::Vocal, kDark | kSustained},
    {"Opera Diva", PresetType::Vocal, kBright | kSustained},
    {"Choir Pad", PresetType::Pad, kSustained | kEvolving | kWide},
    {"Frozen Breath", PresetType::Pad, kDark | kSustained | kEvolving | kWide},
    {"Celestial Ee", PresetType::Pad, kBright | kSustained | kEvolving | kWide},
    {"Vowel Tide", PresetType::Pad, kSustained | kEvolving | kWide},
    {"Dusk Choir", PresetType::Pad, kDark | kSustained | kEvolving | kWide},
    {"Glass Choir", PresetType::Pad, kSustained | kEvolving | kWide},
    {"Octave Pad", PresetType::Pad, kSustained | kEvolving | kWide},
    {"VOSIM Pad", PresetType::Pad, kBright | kSustained | kEvolving | kWide},
    {"Aurora", PresetType::Pad, kSustained | kEvolving | kWide},
    {"Tibetan Kavri", PresetType::Drone, kDark | kSustained | kEvolving | kWide},
    {"Didgeridoo", PresetType::Drone, kDark | kEvolving},
    {"Cave Drone", PresetType::Drone, kDark | kSustained | kEvolving | kWide},
    {"Harmonic Drone", PresetType::Drone, kDark | kSustained | kEvolving},
    {"Shruti Box", PresetType::Drone, kBright | kSustained | kEvolving | kWide},
    {"Tubular Bell", PresetType::Bell, 0},
    {"Glass Bell", PresetType::Bell, kBright},
    {"Temple Bowl", PresetType::Bell, kDark | kWide},
    {"Gamelan", PresetType::Bell, 0},
    {"Music Box", PresetType::Bell, kBright | kShort},
    {"Crystal Chime", PresetType::Bell, kBright | kWide},
    {"Bell Choir", PresetType::Bell, kDark | kEvolving | kWide},
    {"Koto Grain", PresetType::Pluck, kShort | kEvolving},
    {"Harp Vowel", PresetType::Pluck, kShort},
    {"Vocal Pluck", PresetType::Pluck, kShort},
    {"VOSIM Pluck", PresetType::Pluck, kBright | kShort | kEvolving},
    {"Rubber Pluck", PresetType::Pluck, kShort | kEvolving},
    {"Sung Lead", PresetType::Lead, 0},
    {"Theremin Voice", PresetType::Lead, kDark},
    {"Wah Lead", PresetType::Lead, kEvolving},
    {"Screaming VOSIM", PresetType::Lead, kBright},
    {"Overtone Whistle", PresetType::Lead, kDark},
    {"Talkbox Lead", PresetType::Lead, kBright | kEvolving},
    {"Octave Lead", PresetType::Lead, 0},
    {"Silk Lead", PresetType::Lead, 0},
    {"Choir Bass", PresetType::Bass, kDark},
    {"Formant Bass", PresetType::Bass, kEvolving},
    {"Wah Bass", PresetType::Bass, kDark | kEvolving},
    {"Sub Grain Bass", PresetType::Bass, kDark},
    {"Growl Bass", PresetType::Bass, kBright | kEvolving},
    {"Talking Bass", PresetType::Bass, kBright | kEvolving},
    {"Pluck Bass", PresetType::Bass, kDark | kShort},
    {"Vowel Piano", PresetType::Keys, 0},
    {"Vox Organ", PresetType::Keys, kEvolving | kWide},
    {"Electric Grain", PresetType::Keys, kDark | kEvolving},
    {"Reed Keys", PresetType::Keys, kBright},
    {"Clav Vowel", PresetType::Keys, kBright},
    {"Celesta Grain", PresetType::Keys, kDark | kShort},
    {"Grain Kick", PresetType::Percussion, kDark | kShort},
    {"Vocal Snare", PresetType::Percussion, kShort},
    {"Tom Grain", PresetType::Percussion, kDark | kShort},
    {"Beatbox Hat", PresetType::Percussion, kBright | kShort},
    {"Wood Block", PresetType::Percussion, kDark | kShort},
    {"Cowbell Grain", PresetType::Percussion, kDark | kShort},
    {"Vowel Strings", PresetType::Strings, kBright | kSustained | kWide},
    {"Cello Voice", PresetType::Strings, kBright},
    {"Viola Ensemble", PresetType::Strings, kSustained | kWide},
    {"Pizzicato Grain", PresetType::Strings, kShort | kWide},
    {"Bowed Glass", PresetType::Strings, kSustained | kEvolving | kWide},
    {"Vowel Brass", PresetType::Brass, kBright | kEvolving},
    {"Muted Trumpet", PresetType::Brass, kDark | kEvolving},
    {"French Horn", PresetType::Brass, kDark | kEvolving},
    {"Brass Section", PresetType::Brass, kBright | kEvolving | kWide},
    {"Tuba Grain", PresetType::Brass, kDark | kEvolving},
    {"Babble", PresetType::Fx, kEvolving},
    {"Alien Choir", PresetType::Fx, kSustained | kEvolving | kWide},
    {"Granular Rain", PresetType::Fx, kBright | kSustained | kEvolving | kWide},
    {"Dalek", PresetType::Fx, kBright | kEvolving},
    {"Haunted Wind", PresetType::Fx, kDark | kSustained | kEvolving | kWide},
};

static_assert(std::size(kCatalogue) == params::factory_preset_count);

FactoryPreset preset(std::size_t i) { return static_cast<FactoryPreset>(i); }

// Lower case, apostrophes dropped, each run of spaces and hyphens one underscore.
std::string id_from_name(std::string_view name) {
    std::string id;
    bool in_run = false;
    for (const char c : name) {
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
        id.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return id;
}

TEST(PresetCatalogue, NamesTypesAndIds) {
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preset_name(preset(i)), kCatalogue[i].name);
        EXPECT_EQ(preset_type_of(preset(i)), kCatalogue[i].type);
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
    EXPECT_EQ(preset_type_name(static_cast<PresetType>(13)), "");
    EXPECT_EQ(preset_type_of(preset(200)), PresetType::Init);
}

TEST(PresetCatalogue, TagsOfEveryPreset) {
    int untagged = 0;
    for (std::size_t i = 0; i < std::size(kCatalogue); ++i) {
        EXPECT_EQ(preset_tags(preset(i)), kCatalogue[i].tags) << i << " " << kCatalogue[i].name;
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
    r.mods[1] = {0.0f, 2, 1};
    EXPECT_TRUE(record_tags(r) & kEvolving);
    // d at -24 blocks Bright even with a small x.
    r = factory_preset_record(FactoryPreset::Init);
    r.vowel_x = 0.2f;
    r.formant_db = {0, 0, -8, -8, -8};
    EXPECT_FALSE(record_tags(r) & kBright);
    r.formant_db = {0, 0, -8, -8, -7.9f};
    EXPECT_TRUE(record_tags(r) & kBright);
}

TEST(PresetCatalogue, UnionAndNames) {
    std::vector<FactoryPreset> all;
    for (std::size_t i = 0; i < params::factory_preset_count; ++i) {
        all.push_back(preset(i));
    }
    const PresetTags u = preset_tags_union(all, 0);
    EXPECT_EQ(u, 0x3F);
    EXPECT_EQ(present_character_names(u),
              (std::vector<std::string_view>{"Bright", "Dark", "Short", "Sustained", "Evolving", "Wide"}));
    EXPECT_EQ(preset_tags_union({}, 0xFF80), 0xFF80);
    EXPECT_EQ(present_character_names(0xFFC0), std::vector<std::string_view>{"Inharmonic"});
    EXPECT_EQ(present_character_names(kDark | kWide | kShort | kSustained | kBright),
              (std::vector<std::string_view>{"Bright", "Dark", "Short", "Sustained", "Wide"}));
}

}  // namespace
}  // namespace dorvik::presets
