// The factory presets as published: name, type and character tags of every sound, for the
// tests that check the bank against it.
#pragma once

#include <array>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/preset_character.h"
#include "dorvik/src/presets/preset_type.h"

namespace dorvik::presets::test {

// The six constants let a row be written as an OR of names. Each takes its bit from tag_bit, so a
// changed position in PresetCharacter moves the table along with the code under test. Over the
// whole table the six add up to 0x3F.
inline constexpr PresetTags kBright = tag_bit(PresetCharacter::Bright);
// No row has this bit together with kBright; a row may have neither, as Alto Choir does.
inline constexpr PresetTags kDark = tag_bit(PresetCharacter::Dark);
// The pluck and percussion rows all carry it, and no row joins it with kSustained.
inline constexpr PresetTags kShort = tag_bit(PresetCharacter::Short);
// The pad rows carry this bit, kEvolving and kWide without exception. A drone may lack it, as
// Didgeridoo does.
inline constexpr PresetTags kSustained = tag_bit(PresetCharacter::Sustained);
// Follows from values in the record such as the attack time and the modulation routes, so an edit
// to a preset's sound can call for a change of this bit in its row.
inline constexpr PresetTags kEvolving = tag_bit(PresetCharacter::Evolving);
// Set in 35 rows, the number that the browser test expects for a filter on this bit.
inline constexpr PresetTags kWide = tag_bit(PresetCharacter::Wide);

// Plain aggregate, so the table can be built at compile time from braces in the order name, type,
// tags. An entry has no index of its own: its place in kCatalogue says which preset it describes.
struct CatalogueEntry {
    // Points to a string literal, which lives as long as the program, so nothing has to be freed.
    // The spelling counts to the letter: it is compared with the bank's name, and the expected id
    // is derived from it.
    const char* name;
    // Given apart from the name, as the two can differ: Talking Lead is Vocal and Cowbell Grain is
    // Percussion.
    PresetType type;
    // The full set of bits, compared for equality, so a bit too many fails just like a missing
    // one. 0 means that no character applies, which holds for eight rows.
    PresetTags tags;
};

// Row i describes the preset with enum value i, so the order of the rows is part of the data. A
// row put in the middle would shift the ones after it away from their presets and from the
// positions that the tests name directly, such as 11 and 17 for the irregular ids. The array's
// size comes from the enum: a surplus row doesn't compile, while a missing one does and leaves a
// last entry with a null name. The outer braces belong to std::array, the inner ones to the array
// inside it.
inline constexpr std::array<CatalogueEntry, params::factory_preset_count> kCatalogue = {{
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
}};

}  // namespace dorvik::presets::test
