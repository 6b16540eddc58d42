#include "dorvik/src/presets/preset_type.h"

#include <array>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::presets {

namespace {

using T = PresetType;

constexpr PresetType kTypes[] = {
    T::Init,        // 0 Init
    T::Drone,       // 1 Tenor Drone
    T::Vocal,       // 2 Bass Choir
    T::Vocal,       // 3 Alto Choir
    T::Vocal,       // 4 Soprano Aah
    T::Pad,         // 5 Cathedral Ooh
    T::Vocal,       // 6 Whisper Choir
    T::Pad,         // 7 Vowel Morph
    T::Vocal,       // 8 Talking Lead
    T::Lead,        // 9 Overtone Singer
    T::Drone,       // 10 Monks
    T::Drone,       // 11 Sub-octave Drone
    T::Drone,       // 12 Throat Drone
    T::Bell,        // 13 FOF Bell
    T::Pluck,       // 14 Glass Pluck
    T::Pluck,       // 15 Wood Grain
    T::Pluck,       // 16 Grain Kalimba
    T::Lead,        // 17 VOSIM Buzz Lead
    T::Fx,          // 18 VOSIM Robot
    T::Bass,        // 19 VOSIM Bass
    T::Lead,        // 20 Formant Sweep
    T::Fx,          // 21 Ghost Voices
    T::Vocal,       // 22 Tenor Solo
    T::Vocal,       // 23 Bass Profundo
    T::Vocal,       // 24 Soprano Ee
    T::Vocal,       // 25 Gregorian Kavri
    T::Vocal,       // 26 Bulgarian Voices
    T::Vocal,       // 27 Boys' Choir
    T::Vocal,       // 28 Gospel Ooh-Aah
    T::Vocal,       // 29 Scat Voice
    T::Vocal,       // 30 Humming
    T::Vocal,       // 31 Opera Diva
    T::Pad,         // 32 Choir Pad
    T::Pad,         // 33 Frozen Breath
    T::Pad,         // 34 Celestial Ee
    T::Pad,         // 35 Vowel Tide
    T::Pad,         // 36 Dusk Choir
    T::Pad,         // 37 Glass Choir
    T::Pad,         // 38 Octave Pad
    T::Pad,         // 39 VOSIM Pad
    T::Pad,         // 40 Aurora
    T::Drone,       // 41 Tibetan Kavri
    T::Drone,       // 42 Didgeridoo
    T::Drone,       // 43 Cave Drone
    T::Drone,       // 44 Harmonic Drone
    T::Drone,       // 45 Shruti Box
    T::Bell,        // 46 Tubular Bell
    T::Bell,        // 47 Glass Bell
    T::Bell,        // 48 Temple Bowl
    T::Bell,        // 49 Gamelan
    T::Bell,        // 50 Music Box
    T::Bell,        // 51 Crystal Chime
    T::Bell,        // 52 Bell Choir
    T::Pluck,       // 53 Koto Grain
    T::Pluck,       // 54 Harp Vowel
    T::Pluck,       // 55 Vocal Pluck
    T::Pluck,       // 56 VOSIM Pluck
    T::Pluck,       // 57 Rubber Pluck
    T::Lead,        // 58 Sung Lead
    T::Lead,        // 59 Theremin Voice
    T::Lead,        // 60 Wah Lead
    T::Lead,        // 61 Screaming VOSIM
    T::Lead,        // 62 Overtone Whistle
    T::Lead,        // 63 Talkbox Lead
    T::Lead,        // 64 Octave Lead
    T::Lead,        // 65 Silk Lead
    T::Bass,        // 66 Choir Bass
    T::Bass,        // 67 Formant Bass
    T::Bass,        // 68 Wah Bass
    T::Bass,        // 69 Sub Grain Bass
    T::Bass,        // 70 Growl Bass
    T::Bass,        // 71 Talking Bass
    T::Bass,        // 72 Pluck Bass
    T::Keys,        // 73 Vowel Piano
    T::Keys,        // 74 Vox Organ
    T::Keys,        // 75 Electric Grain
    T::Keys,        // 76 Reed Keys
    T::Keys,        // 77 Clav Vowel
    T::Keys,        // 78 Celesta Grain
    T::Percussion,  // 79 Grain Kick
    T::Percussion,  // 80 Vocal Snare
    T::Percussion,  // 81 Tom Grain
    T::Percussion,  // 82 Beatbox Hat
    T::Percussion,  // 83 Wood Block
    T::Percussion,  // 84 Cowbell Grain
    T::Strings,     // 85 Vowel Strings
    T::Strings,     // 86 Cello Voice
    T::Strings,     // 87 Viola Ensemble
    T::Strings,     // 88 Pizzicato Grain
    T::Strings,     // 89 Bowed Glass
    T::Brass,       // 90 Vowel Brass
    T::Brass,       // 91 Muted Trumpet
    T::Brass,       // 92 French Horn
    T::Brass,       // 93 Brass Section
    T::Brass,       // 94 Tuba Grain
    T::Fx,          // 95 Babble
    T::Fx,          // 96 Alien Choir
    T::Fx,          // 97 Granular Rain
    T::Fx,          // 98 Dalek
    T::Fx,          // 99 Haunted Wind
};

static_assert(std::size(kTypes) == params::factory_preset_count);

constexpr std::array<std::string_view, kPresetTypeCount> kTypeNames = {
    "Init", "Bass", "Lead", "Keys", "Pluck", "Bell", "Percussion", "Strings", "Brass", "Vocal", "Pad", "Drone", "FX",
};

}  // namespace

std::string_view preset_name(params::FactoryPreset preset) { return params::enum_display_name(preset); }

PresetType preset_type_of(params::FactoryPreset preset) {
    const auto i = static_cast<std::size_t>(preset);
    return i < std::size(kTypes) ? kTypes[i] : PresetType::Init;
}

std::string_view preset_type_name(PresetType type) {
    const auto i = static_cast<std::size_t>(type);
    return i < kTypeNames.size() ? kTypeNames[i] : std::string_view{};
}

}  // namespace dorvik::presets
