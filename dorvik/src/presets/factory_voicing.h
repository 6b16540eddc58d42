// The values of factory sounds 1..99 that the bank's table leaves open: grain shape, formant
// frequency offsets, vibrato, jitter, breath, glide, the modulation envelope, the LFOs, stereo
// width, the effect settings besides the four mixes, and output gain. Each sound starts from the
// voicing of its kind and says only where it differs. None of these values feeds a character tag,
// so the tags stay those of the table.
//
// The bank is voiced as it is played (tools/bank-table measures it): each sound over its own
// register, two or three octaves chosen by its kind and voice, and in legato phrases there. The
// voices keep the singers' bandwidths, the tables' few tens of hertz: a narrow formant is what
// makes a vowel stand out of its harmonics, and it makes a voice vary a little from key to key,
// as a singer's does. A note is one voice, whatever a sound's name promises, so its vibrato is one
// singer's: a choir's or a pad's no wider than a crowd's spread of pitches (about ±15 cents), a
// solo's a singer's at rest (±50 at most, the opera stage's wider). What evens a voice without
// washing it out or making one note of a choir wobble as a soloist: the chorus's copies, slow and
// deep, swaying the harmonics across the formants for the crowd, F1 offsets that let the top
// keys' fundamentals reach it (as a soprano tunes F1 to her high notes), and bandwidths up to one
// and a half the singers'. Sounds
// that are not voices may trade the narrow formants for evenness: short grains widen their
// formants so that every key has harmonics inside them. Breath is either heard (a twentieth of the
// energy or more) or off.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/enums/lfo_shape.h"
#include "dorvik/src/presets/preset_record.h"

namespace dorvik::presets {

struct GrainShape {
    float rise;    // ms: short is bright and sharp-edged, long is soft
    float decay;   // bandwidth factor: below 1 the formants ring, above 1 they blur
    float length;  // ms: how long a grain may ring (VOSIM: how many pulses)
};

struct Vibrato {
    float rate;   // Hz
    float depth;  // cents
};

struct LfoVoicing {
    float rate;  // Hz
    params::LfoShape shape;
};

// Only the effect settings a factory sound may change; the mixes come from the table. The voices
// reach the distortion well below full scale, so the sounds that use it drive it hard.
struct FxVoicing {
    struct {
        float drive, tone;
    } distortion;
    struct {
        float rate, depth;  // Hz, ms
    } chorus;
    struct {
        float time, feedback;  // s
    } delay;
    struct {
        float size, damp, width;
    } reverb;
};

struct Voicing {
    GrainShape grain;
    std::array<float, kFormants> formant_hz{};  // F1..F5 frequency offsets, Hz
    Vibrato vibrato;
    float jitter;
    float breath;
    float glide;                   // s
    std::array<float, 4> mod_env;  // Env 2: attack s, decay s, sustain, release s
    LfoVoicing lfo1, lfo2;
    float width;
    FxVoicing fx;
};

namespace voicing {

using params::LfoShape;

// Sung voices: natural grains, a singer's vibrato, a little roughness and air, in a room.
constexpr Voicing kSolo{
    .grain = {3.0f, 1.0f, 20.0f},
    .vibrato = {5.4f, 24.0f},
    .jitter = 0.08f,
    .breath = 0.0f,
    .glide = 0.03f,
    .mod_env = {0.01f, 0.3f, 0.0f, 0.3f},
    .lfo1 = {0.25f, LfoShape::Sine},
    .lfo2 = {3.0f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f}, .chorus = {0.35f, 5.0f}, .delay = {0.33f, 0.3f}, .reverb = {0.6f, 0.45f, 0.9f}},
};
// Many voices: slower, shallower vibrato, more roughness and breath; the chorus makes the crowd,
// a large room the hall. A deeper vibrato blurs the harmonics into the valleys between formants.
constexpr Voicing kChoir{
    .grain = {3.5f, 1.1f, 20.0f},
    .vibrato = {4.8f, 14.0f},
    .jitter = 0.15f,
    .breath = 1.0f,
    .glide = 0.0f,
    .mod_env = {0.01f, 0.3f, 0.0f, 0.3f},
    .lfo1 = {0.2f, LfoShape::Sine},
    .lfo2 = {2.0f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f}, .chorus = {0.3f, 6.0f}, .delay = {0.35f, 0.3f}, .reverb = {0.75f, 0.4f, 1.0f}},
};
// Pads: soft grain edges, light slow vibrato, slow LFOs for the vowel drift, a large room.
constexpr Voicing kPad{
    .grain = {5.0f, 1.1f, 24.0f},
    .vibrato = {4.5f, 8.0f},
    .jitter = 0.1f,
    .breath = 1.0f,
    .glide = 0.0f,
    .mod_env = {0.5f, 1.0f, 0.5f, 1.5f},
    .lfo1 = {0.12f, LfoShape::Sine},
    .lfo2 = {0.2f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f},
           .chorus = {0.25f, 7.0f},
           .delay = {0.45f, 0.35f},
           .reverb = {0.85f, 0.35f, 1.0f}},
};
// Drones: slow vibrato, very slow drift, a steady voice in a large room. A held note's harmonics
// sitting on the room's comb peaks ring some keys louder than others: the vibrato and a deep,
// slow chorus sway them across the peaks.
constexpr Voicing kDrone{
    .grain = {4.0f, 1.0f, 24.0f},
    .vibrato = {3.0f, 12.0f},
    .jitter = 0.06f,
    .breath = 0.0f,
    .glide = 0.0f,
    .mod_env = {1.0f, 2.0f, 0.5f, 2.0f},
    .lfo1 = {0.08f, LfoShape::Sine},
    .lfo2 = {0.15f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f}, .chorus = {0.5f, 10.0f}, .delay = {0.5f, 0.4f}, .reverb = {0.9f, 0.4f, 1.0f}},
};
// Bells: sharp onsets and narrow formants on long grains, so each formant rings; no vibrato. A
// smaller Room's combs lift or sink single notes of a long ring (D#4 by 3-5 LU); at full size
// they colour the keys least.
constexpr Voicing kBell{
    .grain = {0.5f, 0.25f, 90.0f},
    .vibrato = {5.0f, 0.0f},
    .jitter = 0.0f,
    .breath = 0.0f,
    .glide = 0.0f,
    .mod_env = {0.001f, 0.8f, 0.0f, 0.8f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {2.0f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f}, .chorus = {0.4f, 4.0f}, .delay = {0.4f, 0.3f}, .reverb = {1.0f, 0.25f, 1.0f}},
};
// Plucks: a sharp onset on short, wide grains; Env 2 snaps shut with the note.
constexpr Voicing kPluck{
    .grain = {0.5f, 1.6f, 6.0f},
    .vibrato = {5.0f, 0.0f},
    .jitter = 0.02f,
    .breath = 0.0f,
    .glide = 0.0f,
    .mod_env = {0.001f, 0.25f, 0.0f, 0.25f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {2.0f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f}, .chorus = {0.5f, 3.0f}, .delay = {0.3f, 0.3f}, .reverb = {0.5f, 0.5f, 0.9f}},
};
// Leads: a bright edge, a lead singer's vibrato, a short glide between notes.
constexpr Voicing kLead{
    .grain = {2.0f, 0.9f, 22.0f},
    .vibrato = {5.8f, 22.0f},
    .jitter = 0.05f,
    .breath = 0.0f,
    .glide = 0.06f,
    .mod_env = {0.01f, 0.4f, 0.2f, 0.4f},
    .lfo1 = {1.5f, LfoShape::Sine},
    .lfo2 = {5.0f, LfoShape::Triangle},
    .width = 0.9f,
    .fx = {.distortion = {20.0f, 1.0f}, .chorus = {0.5f, 3.0f}, .delay = {0.375f, 0.3f}, .reverb = {0.55f, 0.5f, 0.8f}},
};
// Basses: firm and centred, no vibrato, a quick formant envelope for the attack.
constexpr Voicing kBass{
    .grain = {1.5f, 0.9f, 18.0f},
    .vibrato = {5.0f, 0.0f},
    .jitter = 0.03f,
    .breath = 0.0f,
    .glide = 0.03f,
    .mod_env = {0.001f, 0.25f, 0.0f, 0.2f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {6.0f, LfoShape::Triangle},
    .width = 0.5f,
    .fx = {.distortion = {20.0f, 1.0f}, .chorus = {0.4f, 3.0f}, .delay = {0.3f, 0.25f}, .reverb = {0.35f, 0.6f, 0.6f}},
};
// Keys: a struck onset and a tone that rings on, no vibrato.
constexpr Voicing kKeys{
    .grain = {1.0f, 0.7f, 30.0f},
    .vibrato = {5.0f, 0.0f},
    .jitter = 0.02f,
    .breath = 0.0f,
    .glide = 0.0f,
    .mod_env = {0.001f, 0.3f, 0.0f, 0.3f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {5.0f, LfoShape::Sine},
    .width = 1.0f,
    .fx = {.distortion = {20.0f, 1.0f}, .chorus = {0.7f, 3.0f}, .delay = {0.3f, 0.25f}, .reverb = {0.5f, 0.5f, 0.8f}},
};
// Percussion: the sharpest onset, no vibrato, Env 2 a fast pitch drop, a small room.
constexpr Voicing kPercussion{
    .grain = {0.3f, 1.0f, 20.0f},
    .vibrato = {5.0f, 0.0f},
    .jitter = 0.0f,
    .breath = 0.0f,
    .glide = 0.0f,
    .mod_env = {0.001f, 0.05f, 0.0f, 0.05f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {2.0f, LfoShape::Triangle},
    .width = 0.7f,
    .fx = {.distortion = {20.0f, 1.0f}, .chorus = {0.5f, 3.0f}, .delay = {0.25f, 0.2f}, .reverb = {0.35f, 0.6f, 0.7f}},
};
// Strings: a bowed, soft onset, a player's vibrato and some bow noise; wide formants as the
// voices'.
constexpr Voicing kStrings{
    .grain = {1.0f, 3.5f, 22.0f},
    .vibrato = {5.5f, 15.0f},
    .jitter = 0.1f,
    .breath = 1.0f,
    .glide = 0.0f,
    .mod_env = {0.05f, 0.3f, 0.0f, 0.3f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {2.0f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {1.0f, 0.5f}, .chorus = {0.3f, 6.0f}, .delay = {0.35f, 0.3f}, .reverb = {0.75f, 0.45f, 1.0f}},
};
// Brass: a bright onset whose formants open with the blow (Env 2), a little vibrato and air.
constexpr Voicing kBrass{
    .grain = {1.5f, 0.9f, 18.0f},
    .vibrato = {5.0f, 8.0f},
    .jitter = 0.05f,
    .breath = 0.0f,
    .glide = 0.02f,
    .mod_env = {0.04f, 0.3f, 0.35f, 0.25f},
    .lfo1 = {0.3f, LfoShape::Sine},
    .lfo2 = {2.0f, LfoShape::Triangle},
    .width = 1.0f,
    .fx = {.distortion = {20.0f, 1.0f}, .chorus = {0.4f, 4.0f}, .delay = {0.3f, 0.25f}, .reverb = {0.6f, 0.5f, 0.9f}},
};
// Effects: no common ground but a long echo and a large space.
constexpr Voicing kFx{
    .grain = {3.0f, 1.0f, 20.0f},
    .vibrato = {5.0f, 10.0f},
    .jitter = 0.1f,
    .breath = 0.0f,
    .glide = 0.0f,
    .mod_env = {0.01f, 0.4f, 0.0f, 0.4f},
    .lfo1 = {0.2f, LfoShape::Sine},
    .lfo2 = {4.0f, LfoShape::SampleAndHold},
    .width = 1.0f,
    .fx = {.distortion = {20.0f, 1.0f}, .chorus = {0.3f, 6.0f}, .delay = {0.5f, 0.45f}, .reverb = {0.9f, 0.35f, 1.0f}},
};

// The breath is band-passed at F2 and F3: lowered, with narrower formants, the air of the dark
// whispers stays dark.
constexpr std::array<float, kFormants> kDarkAir = {0.0f, -500.0f, -1000.0f, 0.0f, 0.0f};

// F1 at its 50 Hz floor, under every key a bell is played on: its first grains ring out at the
// strike, and from then on the periods' grains cancel there, so each note starts on its loudest
// moment, a knock, and rings on the upper formants. F1 in the ring swelled the keys whose
// harmonics met it, and the room's build-up outgrew a ring that starts level.
constexpr std::array<float, kFormants> kStruckF1 = {-1000.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// The Room of the bowed strings: small and damped, so that its combs colour the
// keys they line up with (D#4 and F4 most) as little as the Room can.
constexpr decltype(FxVoicing::reverb) kBowedRoom = {0.3f, 0.8f, 0.9f};

// Never defined: reached only while the voicings are built at compile time, where a call to it
// stops the build.
void no_factory_sound_has_this_id();
void factory_sound_voiced_twice();
void factory_sound_left_unvoiced();

// Each sound's voicing and output gain, written beside its id. The gain in dB is set with
// tools/bank-table: the middle of each sound's register near the bank's loudness there, the
// four-note chords at full velocity below -1 dBTP and, as far as the keys' loudness allows, the
// spread chords and clusters below 0 dBTP.
struct Voicings {
    std::array<Voicing, params::factory_preset_count> voicing{};
    std::array<float, params::factory_preset_count> gain_db{};
    std::array<bool, params::factory_preset_count> voiced{};

    // The voicing of the sound with this id, starting from its kind's.
    constexpr Voicing& sound(std::string_view id, const Voicing& kind, float gain) {
        const auto& ids = params::EnumTraits<params::FactoryPreset>::ids;
        std::size_t i = 1;  // Init keeps its own record
        while (i < ids.size() && ids[i] != id) ++i;
        if (i == ids.size()) no_factory_sound_has_this_id();
        if (voiced[i]) factory_sound_voiced_twice();
        voiced[i] = true;
        gain_db[i] = gain;
        return voicing[i] = kind;
    }
};

constexpr void voice_voices_and_drones(Voicings& v) {
    {  // Tenor Drone: a held tenor "ah"; a slow, shallow vibrato.
        auto& p = v.sound("tenor_drone", kDrone, -8.8f);
        p.vibrato.rate = 4.0f;
    }
    {  // Bass Choir: low men's voices; LFO 1 moves the vowel slowly.
        auto& p = v.sound("bass_choir", kChoir, -2.9f);
        p.lfo1.rate = 0.15f;
        // Formants as wide as a voice allows and more roughness: the few harmonics of the low keys
        // no longer fall in or out of them from key to key.
        p.grain.decay = 1.5f;
        p.vibrato.depth = 13.0f;
        p.jitter = 0.3f;
    }
    {  // Alto Choir
        auto& p = v.sound("alto_choir", kChoir, -6.0f);
        // Formants a little wider than the singers' and a deep chorus even its keys; wider still,
        // the valley between F2 and the upper cluster fills.
        p.grain.decay = 1.2f;
        p.vibrato.depth = 14.0f;
        p.fx.chorus = {0.25f, 12.0f};
    }
    {  // Soprano Aah: an open solo soprano with a singer's vibrato.
        auto& p = v.sound("soprano_aah", kSolo, -10.8f);
        // F1 where the table puts it (200 Hz up, it left the keys between its harmonics faint), and
        // a soprano's vibrato; velocity widens it by as much again.
        p.grain.decay = 1.5f;
        p.vibrato = {5.6f, 30.0f};
        p.jitter = 0.22f;
    }
    {  // Cathedral Ooh: a dark "oo" choir in a vast room.
        auto& p = v.sound("cathedral_ooh", kPad, -7.8f);
        p.lfo1.rate = 0.1f;
        p.fx.reverb.size = 1.0f;
        // Roughness for the crowd: the keys whose harmonics miss the narrow "oo" drop out of a
        // line least with it.
        p.vibrato.depth = 14.0f;
        p.jitter = 0.3f;
    }
    {  // Whisper Choir: breath through the formants, the voices barely there.
        auto& p = v.sound("whisper_choir", kChoir, 3.5f);
        // Formants three times the table's width: the breath through them outweighs the voice,
        // and no key's few harmonics inside them jump out.
        p.grain = {5.0f, 3.0f, 20.0f};
        p.formant_hz = kDarkAir;
        p.fx.reverb.damp = 0.9f;
        p.jitter = 0.3f;
        p.vibrato = {4.5f, 6.0f};
        p.lfo1.rate = 0.18f;
    }
    {  // Vowel Morph: two slow LFOs walk the vowel pad.
        auto& p = v.sound("vowel_morph", kPad, -7.7f);
        p.breath = 0.0f;  // the vowels are the sound
        p.lfo1.rate = 0.17f;
        p.lfo2 = {0.11f, LfoShape::Sine};
    }
    {  // Talking Lead: Env 2 opens and closes the vowel like a word on every note.
        auto& p = v.sound("talking_lead", kLead, -13.0f);
        p.mod_env = {0.02f, 0.35f, 0.0f, 0.3f};
        // A singer's wide vibrato and roughness over formants as wide as a voice allows: the top
        // keys speak as loud as the low ones.
        p.grain.decay = 1.5f;
        p.vibrato.depth = 40.0f;
        p.jitter = 0.3f;
    }
    {  // Overtone Singer: ringing narrow formants let F2 pick out single harmonics as LFO 1 sweeps it.
        auto& p = v.sound("overtone_singer", kSolo, -11.0f);
        // Long grains on formants narrower than the harmonics' spacing: F2 picks out one at a time.
        p.grain = {4.0f, 0.3f, 60.0f};
        p.vibrato = {5.2f, 4.0f};  // a singer's rate, barely a waver
        p.glide = 0.0f;
        p.lfo1 = {0.1f, LfoShape::Triangle};
    }
    {  // Monks: low chant, a slow and narrow vibrato.
        auto& p = v.sound("monks", kDrone, -3.1f);
        p.grain.length = 7.0f;
        p.vibrato = {3.5f, 13.0f};  // the low chant's dense harmonics need a sway off the room's combs
        p.jitter = 0.1f;
    }
    {  // Sub-octave Drone: LFO 1 slowly fades the lower octave in and out.
        auto& p = v.sound("sub_octave", kDrone, -8.1f);
        p.lfo1.rate = 0.07f;
    }
    {  // Throat Drone: two octaves below, with sharper formants for the overtones of throat singing.
        auto& p = v.sound("throat_drone", kDrone, -1.2f);
        p.grain = {4.0f, 0.6f, 40.0f};
        p.jitter = 0.1f;
    }
}

constexpr void voice_bells_plucks_and_vosim(Voicings& v) {
    {  // FOF Bell
        auto& p = v.sound("fof_bell", kBell, -7.8f);
        p.grain = {0.5f, 0.5f, 27.0f};
        p.formant_hz = {150.0f, 200.0f, 0.0f, 0.0f, 0.0f};  // F2 up: the top octave rings on it more alike
    }
    {  // Glass Pluck: brittle and ringing.
        auto& p = v.sound("glass_pluck", kPluck, -2.1f);
        p.grain = {0.3f, 4.5f, 5.0f};  // wide formants: the top octave's keys no longer ring apart
        p.jitter = 0.15f;
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.fx.delay.time = 0.25f;  // at 0.3 s the echoed note came out 0.6 LU apart across the rates
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
        p.fx.reverb.damp = 1.0f;  // and dry, its combs lifting fewer keys of a line
    }
    {  // Wood Grain: wide formants on short grains: dry and woody.
        auto& p = v.sound("wood_grain", kPluck, -5.4f);
        p.grain = {0.3f, 5.0f, 3.0f};  // ms grains rang on some keys, 9 LU over the others
        p.jitter = 0.15f;
    }
    {  // Grain Kalimba: a tine's long ring.
        auto& p = v.sound("grain_kalimba", kPluck, -7.7f);
        p.grain = {0.3f, 3.0f, 4.0f};
        p.fx.reverb.damp = 1.0f;
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // Hz up, the top octave's keys rang apart
    }
    {  // VOSIM Buzz Lead: a buzzing VOSIM lead with a touch of distortion.
        auto& p = v.sound("vosim_lead", kLead, -12.7f);
        p.grain = {20.0f, 0.8f, 2.0f};
    }
    {  // VOSIM Robot: a stepped LFO 2 makes it talk in random vowels; dead straight pitch.
        auto& p = v.sound("vosim_robot", kFx, -12.5f);
        p.grain.length = 4.0f;
        p.vibrato = {5.0f, 0.0f};
        p.jitter = 0.0f;
        p.breath = 0.0f;
        p.lfo2 = {5.0f, LfoShape::SampleAndHold};
    }
    {  // VOSIM Bass: Env 2 sweeps the formants down on each note.
        auto& p = v.sound("vosim_bass", kBass, -9.8f);
        p.grain = {10.0f, 0.8f, 2.0f};
        p.glide = 0.0f;  // with a glide a chord's notes start in unison and come in as one peak
        p.mod_env = {0.001f, 0.3f, 0.0f, 0.2f};
    }
    {  // Formant Sweep: Env 2 sweeps the formants down over a second.
        auto& p = v.sound("formant_sweep", kLead, -5.2f);
        p.mod_env = {0.01f, 1.2f, 0.0f, 0.5f};
    }
    {  // Ghost Voices: wavering, breathy voices in a long echo.
        auto& p = v.sound("ghost_voices", kFx, -3.4f);
        p.grain = {4.0f, 1.5f, 20.0f};  // voices' formants, a little blurred
        p.vibrato = {4.0f, 30.0f};
        p.jitter = 0.3f;
        p.breath = 1.0f;
        p.lfo1.rate = 0.1f;
        p.fx.delay.time = 0.55f;
        p.fx.delay.feedback = 0.5f;
        p.fx.chorus = {0.5f, 10.0f};  // deep and slow: it sways the harmonics across the room's comb peaks
    }
}

constexpr void voice_vocals(Voicings& v) {
    {  // Tenor Solo
        v.sound("tenor_solo", kSolo, -13.2f);
    }
    {  // Bass Profundo: a deep, narrow vibrato, near the slowest a singer's goes.
        auto& p = v.sound("bass_profundo", kSolo, -8.8f);
        p.formant_hz = {-40.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 off A4's fundamental
        p.vibrato = {5.2f, 18.0f};
    }
    {  // Soprano Ee
        auto& p = v.sound("soprano_ee", kSolo, -14.9f);
        // F1 and F2 up, as a soprano tunes them to her high notes' harmonics, a singer's vibrato,
        // and formants as wide as a voice allows: the top keys sink least between the harmonics.
        p.formant_hz = {250.0f, 300.0f, 0.0f, 0.0f, 0.0f};
        p.grain.decay = 1.5f;
        p.vibrato = {5.6f, 44.0f};
        p.jitter = 0.2f;
    }
    {  // Gregorian Kavri: near straight-toned chant in a cathedral.
        auto& p = v.sound("gregorian_kavri", kChoir, -4.5f);
        p.vibrato = {4.5f, 12.0f};
        p.fx.reverb.size = 0.9f;
    }
    {  // Bulgarian Voices: a bright chest voice, its vibrato quick and narrow.
        auto& p = v.sound("bulgarian_voices", kChoir, -9.8f);
        // A sharp grain edge for the brightness; formants as wide as a voice allows even the keys.
        p.grain = {2.0f, 1.5f, 20.0f};
        p.vibrato = {5.5f, 13.0f};
        p.breath = 0.0f;
    }
    {  // Boys' Choir: pure and airy, a light vibrato.
        auto& p = v.sound("boys_choir", kChoir, -2.8f);
        p.grain.decay = 1.5f;
        p.vibrato = {5.0f, 12.0f};
        p.jitter = 0.08f;
    }
    {  // Gospel Ooh-Aah
        auto& p = v.sound("gospel_ooh_aah", kChoir, -5.7f);
        p.grain.length = 6.0f;
        // Rough voices and a slow chorus: the middle keys sing as evenly as the rest.
        p.vibrato.depth = 13.0f;
        p.jitter = 0.35f;
        p.fx.chorus = {0.4f, 10.0f};
    }
    {  // Scat Voice: Env 2 shapes a "doo" on every note.
        auto& p = v.sound("scat_voice", kSolo, -10.7f);
        // F1 a little down and a wider vibrato: no key of a line stands out of it.
        p.formant_hz = {-40.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.5f, 20.0f};
        p.mod_env = {0.005f, 0.15f, 0.0f, 0.15f};
        p.glide = 0.0f;
    }
    {  // Humming: closed and soft.
        auto& p = v.sound("humming", kSolo, -8.7f);
        p.grain = {5.0f, 1.0f, 6.0f};
        // F1 lifted, so that the top octave's fundamentals still reach it.
        p.formant_hz = {160.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.0f, 10.0f};
    }
    {  // Opera Diva: the wide vibrato of the opera stage, past a singer's at rest.
        auto& p = v.sound("opera_diva", kSolo, -10.9f);
        p.grain.decay = 1.5f;
        p.vibrato = {6.0f, 72.0f};
        p.jitter = 0.22f;
        p.glide = 0.05f;
    }
}

constexpr void voice_pads(Voicings& v) {
    {  // Choir Pad
        auto& p = v.sound("choir_pad", kPad, -8.1f);
        p.vibrato.depth = 12.0f;
        p.fx.chorus = {0.4f, 12.0f};  // slow and deep: the keys of a line sing alike
        p.fx.reverb.size = 0.9f;
    }
    {  // Frozen Breath: breath through the drifting vowel, the voice faint below it.
        auto& p = v.sound("frozen_breath", kPad, 1.0f);
        p.grain = {6.0f, 4.0f, 20.0f};  // the widest formants: the breath through them outweighs the voice
        p.formant_hz = kDarkAir;
        p.fx.reverb.damp = 0.9f;
        p.jitter = 0.2f;
        p.lfo1.rate = 0.15f;
    }
    {  // Celestial Ee: a high, shimmering "ee".
        auto& p = v.sound("celestial_ee", kPad, -7.1f);
        p.formant_hz = {70.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.grain = {4.0f, 1.5f, 24.0f};
        p.vibrato = {5.0f, 13.0f};
        p.jitter = 0.3f;
        p.lfo1.rate = 0.2f;
    }
    {  // Vowel Tide: the vowel ebbs and flows with two slow LFOs.
        auto& p = v.sound("vowel_tide", kPad, -6.1f);
        // A soft rise and formants as wide as a vowel allows let the breath be heard.
        p.grain = {10.0f, 1.5f, 24.0f};
        p.vibrato.depth = 13.0f;
        p.jitter = 0.3f;
        p.lfo1.rate = 0.09f;
        p.lfo2 = {0.13f, LfoShape::Sine};
    }
    {  // Dusk Choir: the air gone with the light.
        auto& p = v.sound("dusk_choir", kPad, -6.2f);
        p.breath = 0.0f;
        p.grain.decay = 1.5f;
        p.vibrato.depth = 13.0f;
        p.jitter = 0.25f;
    }
    {  // Glass Choir: ringing formants give the choir a glassy shine, too narrow to breathe through.
        auto& p = v.sound("glass_choir", kPad, -4.2f);
        p.grain = {3.0f, 0.5f, 40.0f};
        // F1 high enough that the narrow formant meets a harmonic on the middle keys as well.
        p.formant_hz = {260.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.breath = 0.0f;
    }
    {  // Octave Pad: the voice an octave down, without air.
        auto& p = v.sound("octave_pad", kPad, -4.2f);
        p.breath = 0.0f;
    }
    {  // VOSIM Pad: LFO 1 slowly widens and narrows the pulses.
        auto& p = v.sound("vosim_pad", kPad, -5.0f);
        p.grain = {5.0f, 1.6f, 4.0f};
        p.lfo1 = {0.15f, LfoShape::Triangle};
    }
    {  // Aurora: slow shimmering shifts of the formants and of F2, with an echo.
        auto& p = v.sound("aurora", kPad, -3.4f);
        p.grain = {5.0f, 1.5f, 7.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato.depth = 14.0f;
        p.lfo1.rate = 0.08f;
        p.lfo2 = {0.13f, LfoShape::Sine};
        p.fx.chorus.depth = 12.0f;
    }
}

constexpr void voice_drones_bells_and_plucks(Voicings& v) {
    {  // Tibetan Kavri: an octave below, sharper formants, a throaty chant.
        auto& p = v.sound("tibetan_kavri", kDrone, -9.4f);
        p.grain = {4.0f, 0.6f, 40.0f};
        // F1 a little up: the sharp formant meets a harmonic on every key of the low register.
        p.formant_hz = {60.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.jitter = 0.1f;
        p.fx.reverb.size = 0.95f;
    }
    {  // Didgeridoo: LFO 1 works F2 like the player's mouth; rough and breathy.
        auto& p = v.sound("didgeridoo", kDrone, -7.3f);
        p.grain.length = 2.0f;  // the shortest grains: the widest formants, and the breath heard above them
        p.formant_hz = {300.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {3.0f, 0.0f};
        p.jitter = 0.15f;
        p.breath = 1.0f;
        p.lfo1 = {1.3f, LfoShape::Triangle};
        p.fx.reverb.size = 0.95f;  // the short grains' tail is the room's
    }
    {  // Cave Drone: a huge space and a long echo.
        auto& p = v.sound("cave_drone", kDrone, -0.8f);
        p.grain.length = 5.0f;
        p.fx.reverb.size = 1.0f;
        p.fx.delay.time = 0.7f;
        p.fx.delay.feedback = 0.5f;
    }
    {  // Harmonic Drone: like the Overtone Singer, ringing formants and a slow F2 sweep.
        auto& p = v.sound("harmonic_drone", kDrone, -10.5f);
        p.grain = {4.0f, 0.3f, 60.0f};
        p.lfo1 = {0.06f, LfoShape::Triangle};
    }
    {  // Shruti Box: a reed drone whose bellows (LFO 1) swell its level.
        auto& p = v.sound("shruti_box", kDrone, -6.5f);
        // Wide pulses, a light chorus and a bright room: a reed's steady tone is even on every key
        // with them, without vibrato.
        p.grain = {4.0f, 1.0f, 4.0f};
        p.vibrato = {3.0f, 0.0f};
        p.jitter = 0.02f;
        p.lfo1.rate = 0.3f;
        p.fx.chorus = {0.15f, 6.0f};
        p.fx.reverb = {0.9f, 0.4f, 1.0f};
    }
    {  // Tubular Bell: a long, low ring.
        auto& p = v.sound("tubular_bell", kBell, -3.1f);
        // Wide formants: the ring is the envelope's, even over the keys and rates. F1 at 100 Hz,
        // under every key, rings only in the first grains: the mallet's knock.
        p.grain = {0.5f, 3.0f, 20.0f};
        p.formant_hz = {-270.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        // A damped Room a little under full size: the full one's combs sat C4 0.5 LU apart across
        // the sample rates.
        p.fx.reverb.size = 0.9f;
        p.fx.reverb.damp = 1.0f;
    }
    {  // Glass Bell: bright and glassy.
        auto& p = v.sound("glass_bell", kBell, 2.8f);
        // The shortest rise puts each note's first grain under Env 1's 1 ms attack, so that a
        // chord's notes, whose first grains start together and alike, add less at the strike.
        p.grain = {0.3f, 4.0f, 20.0f};
        p.formant_hz = kStruckF1;
        p.fx.reverb.damp = 1.0f;
        p.fx.delay.time = 0.9f;  // an echo into the ring at 0.4 s swelled some keys and sank others
    }
    {  // Temple Bowl: a struck bowl's dark ring.
        // The narrowest formants, on grains so short that they ring in full within the strike. F2,
        // far over the others, carries the ring: loud on the keys whose harmonics meet it, faint
        // between (the register spans about 16 LU).
        auto& p = v.sound("temple_bowl", kBell, 9.8f);
        p.grain = {0.8f, 0.12f, 5.5f};
        // F2 lifted off the register's fundamentals, which it met one by one from 640 Hz.
        p.formant_hz = {kStruckF1[0], 500.0f, 0.0f, 0.0f, 0.0f};
        p.fx.reverb = {0.75f, 1.0f, 1.0f};  // damped: the bright tail swelled C4 and D#4 after the strike
    }
    {  // Gamelan: a metallic strike.
        auto& p = v.sound("gamelan", kBell, 0.0f);
        // Ringing formants on grains of 15 ms: they have rung in full before the strike's first
        // 20 ms are over, where 70 ms ones swelled into the ring and met one key's harmonics (D#5,
        // 18 LU over the others). The keys whose harmonics meet the narrow F2 ring louder (the
        // register spans about 16 LU).
        p.grain = {0.4f, 0.3f, 15.0f};
        // F1 at 180 Hz, just under the register: it rings at the strike and stays out of the ring.
        p.formant_hz = {-250.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.fx.reverb.damp = 1.0f;  // the bright room's build-up on the ringing keys outgrew their strike
    }
    {  // Music Box: a tiny, bright tine.
        // Ringing formants on short grains, which ring in full under the knock of F1: on 60 ms ones
        // they swelled past it and met one key's harmonics (D#5, 14 LU over the others). The keys
        // whose harmonics meet them still ring louder (the register spans about 13 LU).
        auto& p = v.sound("music_box", kBell, 2.9f);
        p.grain = {0.3f, 0.6f, 6.0f};
        // The tine dies within a second: the smallest Room leaves it 2.5 dB louder beside the
        // same peak where the full one's tail drew its loudness down.
        p.fx.reverb = {0.0f, 1.0f, 1.0f};
        p.formant_hz = kStruckF1;
    }
    {  // Crystal Chime
        auto& p = v.sound("crystal_chime", kBell, 5.5f);
        p.grain = {0.3f, 3.0f, 20.0f};  // as Tubular Bell: wide formants, the envelope's ring
        p.formant_hz = kStruckF1;
        p.fx.reverb.size = 0.9f;  // as Tubular Bell: the full-size Room's combs moved C4 across the rates
    }
    {  // Bell Choir: half bell, half voice; Env 2 turns the struck vowel.
        auto& p = v.sound("bell_choir", kBell, -2.2f);
        // Ringing formants on grains that ring in full within the strike; the vowel turns within
        // it too, where it swelled the ring as it turned onto the harmonics over a second and a
        // half.
        p.grain = {1.0f, 0.5f, 20.0f};
        p.formant_hz = kStruckF1;
        p.mod_env = {0.001f, 0.2f, 0.0f, 0.2f};
        p.fx.reverb.damp = 0.8f;
    }
    {  // Koto Grain: Env 2 bends the formants down after the pluck.
        auto& p = v.sound("koto_grain", kPluck, -11.2f);
        p.grain.rise = 0.3f;  // the first grain under Env 1's attack: a chord's notes add less at the pluck
        p.formant_hz = {40.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 a little up: the top octave plucks alike
        p.mod_env = {0.001f, 0.4f, 0.0f, 0.4f};
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
        p.fx.reverb.damp = 1.0f;  // and dry, its combs lifting fewer keys of a line
    }
    {  // Harp Vowel
        auto& p = v.sound("harp_vowel", kPluck, -3.9f);
        p.grain = {1.0f, 4.0f, 3.0f};
        p.formant_hz = {180.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 up: the top octave's keys stay up
        p.fx.reverb = {1.0f, 1.0f, 0.9f};                 // the half-size Room lifted D#4 by 5 LU
    }
    {  // Vocal Pluck: a sung syllable cut short.
        auto& p = v.sound("vocal_pluck", kPluck, -3.5f);
        p.grain = {1.0f, 3.75f, 3.0f};  // ms grains of natural width rang on some keys, 8 LU over the others
        p.jitter = 0.1f;
        // A short tail: the Room's and the echoes' lowered the cut syllable's loudness, not its peak.
        p.fx.reverb.size = 0.0f;
        p.fx.delay.feedback = 0.1f;
    }
    {  // VOSIM Pluck: Env 2 closes the formants like a filter pluck; narrower pulses.
        auto& p = v.sound("vosim_pluck", kPluck, -4.8f);
        p.grain = {5.0f, 0.8f, 4.0f};
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
    }
    {  // Rubber Pluck: Env 2 bends the formants and the bandwidth with a quick "boing".
        auto& p = v.sound("rubber_pluck", kPluck, -9.2f);
        p.mod_env = {0.001f, 0.15f, 0.0f, 0.15f};
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
    }
}

constexpr void voice_leads_and_basses(Voicings& v) {
    {  // Sung Lead: a lead singer's wide vibrato keeps the line even.
        auto& p = v.sound("sung_lead", kLead, -9.9f);
        p.grain.decay = 1.0f;
        p.vibrato.depth = 40.0f;
    }
    {  // Theremin Voice: a slow glide and a wide, quick vibrato; no roughness.
        auto& p = v.sound("theremin_voice", kLead, -9.5f);
        p.grain = {2.0f, 1.5f, 11.0f};
        // F1 high, where the top octave's fundamentals reach it: lower, the keys sank one by one.
        p.formant_hz = {450.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {6.5f, 45.0f};
        p.jitter = 0.0f;
        p.breath = 0.0f;
        p.glide = 0.2f;
    }
    {  // Wah Lead: LFO 1 works the vowel like a wah pedal.
        auto& p = v.sound("wah_lead", kLead, -11.3f);
        p.lfo1 = {1.8f, LfoShape::Triangle};
    }
    {  // Screaming VOSIM: driven hard, bright.
        auto& p = v.sound("screaming_vosim", kLead, -13.1f);
        // F1 raised as a scream's open throat raises it, and trains of narrow pulses that fill the
        // period: the shaper then brightens the scream a little, where with one narrow pulse a
        // period it flattened the pulses' peaks and darkened it.
        p.grain = {20.0f, 0.3f, 20.0f};
        p.formant_hz = {1000.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {6.0f, 30.0f};
    }
    {  // Overtone Whistle: a whistling F2 on ringing grains.
        auto& p = v.sound("overtone_whistle", kLead, -13.0f);
        p.grain = {3.0f, 0.5f, 21.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.0f, 10.0f};
    }
    {  // Talkbox Lead: Env 2 opens the mouth on every note.
        auto& p = v.sound("talkbox_lead", kLead, -9.7f);
        p.grain = {10.0f, 0.9f, 4.0f};
        p.mod_env = {0.02f, 0.35f, 0.3f, 0.3f};
        p.glide = 0.0f;  // with a glide a chord's notes start in unison and come in as one click
    }
    {  // Octave Lead: a wider vibrato and formants keep the top octave even.
        auto& p = v.sound("octave_lead", kLead, -9.1f);
        p.grain.decay = 1.5f;
        p.vibrato.depth = 35.0f;
        p.jitter = 0.2f;
    }
    {  // Silk Lead: soft-edged and smooth.
        auto& p = v.sound("silk_lead", kLead, -4.6f);
        p.grain = {4.0f, 1.5f, 22.0f};
        p.vibrato = {5.2f, 18.0f};
    }
    {  // Choir Bass
        auto& p = v.sound("choir_bass", kBass, -4.1f);
        p.grain = {0.4f, 0.9f, 2.5f};
        p.formant_hz = {-80.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // Formant Bass
        auto& p = v.sound("formant_bass", kBass, -10.5f);
        p.grain = {1.0f, 0.9f, 3.0f};
        p.formant_hz = {-250.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // Wah Bass: Env 2 gives each note a "wow".
        auto& p = v.sound("wah_bass", kBass, -7.6f);
        p.grain.length = 4.0f;
        p.mod_env = {0.005f, 0.3f, 0.1f, 0.2f};
    }
    {  // Sub Grain Bass
        auto& p = v.sound("sub_grain_bass", kBass, -3.6f);
        // F1 at its 50 Hz floor on grains long enough to ring there: a grain shorter than F1's
        // period is a click, whose energy spreads over every partial. Most of the energy now lies
        // in the sub-octave and the note below 120 Hz.
        p.grain = {1.5f, 1.5f, 40.0f};
        p.formant_hz = {-270.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // Growl Bass: LFO 2 growls the formants; driven hard.
        auto& p = v.sound("growl_bass", kBass, -13.2f);
        p.grain = {20.0f, 0.9f, 3.0f};
        p.glide = 0.0f;  // as VOSIM Bass
        p.lfo2 = {6.0f, LfoShape::Triangle};
    }
    {  // Talking Bass: Env 2 turns the vowel from "ee" to "oo".
        auto& p = v.sound("talking_bass", kBass, -8.2f);
        p.grain = {0.5f, 1.6f, 3.0f};
        p.formant_hz = {-60.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.mod_env = {0.01f, 0.35f, 0.2f, 0.3f};
    }
    {  // Pluck Bass
        auto& p = v.sound("pluck_bass", kBass, -7.6f);
        p.grain = {1.0f, 2.5f, 3.0f};
        p.formant_hz = {-100.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
}

constexpr void voice_keys_and_percussion(Voicings& v) {
    {  // Vowel Piano: a struck vowel that rings.
        auto& p = v.sound("vowel_piano", kKeys, -8.0f);
        // The shortest rise keeps each note's first grain under Env 1's attack, where a chord's
        // notes, starting together and alike, would add in phase.
        p.grain = {0.3f, 4.0f, 3.0f};
        // The smallest Room: a struck note's tail in a larger one lowers its loudness, not its
        // peak, and the keys' gain then leaves the chords less room.
        p.fx.reverb.size = 0.0f;
    }
    {  // Vox Organ: steady, LFO 2 as a rotating speaker's tremolo and pan.
        auto& p = v.sound("vox_organ", kKeys, -11.8f);
        p.grain = {0.3f, 4.0f, 3.0f};  // a reedy buzz; 20 ms grains of narrow formants jumped 9 LU over the keys
        p.lfo2 = {6.0f, LfoShape::Sine};
    }
    {  // Electric Grain: a tine piano with tremolo (LFO 2).
        auto& p = v.sound("electric_grain", kKeys, -5.8f);
        p.grain = {0.6f, 1.5f, 4.0f};
        p.lfo2 = {4.5f, LfoShape::Sine};
    }
    {  // Reed Keys: a reed organ.
        auto& p = v.sound("reed_keys", kKeys, -8.8f);
        p.grain = {2.0f, 0.9f, 4.0f};
    }
    {  // Clav Vowel: a percussive, nasal clavinet of narrow pulses.
        auto& p = v.sound("clav_vowel", kKeys, -5.6f);
        p.grain = {3.0f, 0.8f, 4.0f};
    }
    {  // Celesta Grain
        auto& p = v.sound("celesta_grain", kKeys, -7.8f);
        p.grain = {0.3f, 4.0f, 3.0f};  // the first grain under Env 1's attack, on wide formants
        p.fx.reverb = {1.0f, 1.0f, 0.8f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // Grain Kick: Env 2 drops the pitch fast.
        auto& p = v.sound("grain_kick", kPercussion, -3.0f);
        p.fx.distortion.drive = 2.0f;
        p.grain = {0.3f, 3.0f, 40.0f};
        // F1 near 60 Hz: the thump of a kick, not a tom's ring. A kick is played low: above C3 no
        // harmonic of the note reaches that low, so its high keys sound faint.
        p.formant_hz = {-170.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.mod_env = {0.001f, 0.06f, 0.0f, 0.06f};
    }
    {  // Vocal Snare: mostly noise over a short pitch drop.
        auto& p = v.sound("vocal_snare", kPercussion, 1.1f);
        // Wide formants for a wide rattle, and F1 at 180 Hz, under the fundamentals of the keys
        // it is played on: the drum's body rings at the hit and then cancels, leaving the rattle.
        p.grain = {0.3f, 4.0f, 20.0f};
        p.formant_hz = {-250.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.breath = 1.0f;
        p.jitter = 0.3f;  // more drew the short hit's level 0.6 LU apart across the sample rates
    }
    {  // Tom Grain: a ringing drum head, its pitch falling with Env 2.
        auto& p = v.sound("tom_grain", kPercussion, -9.1f);
        p.grain = {0.3f, 4.0f, 3.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.mod_env = {0.001f, 0.15f, 0.0f, 0.15f};
    }
    {  // Beatbox Hat: noise through the high formants; Random moves them per hit.
        auto& p = v.sound("beatbox_hat", kPercussion, 2.0f);
        // Wide formants, wide noise bands: a hiss rather than a whistle, and a 60 ms hit whose
        // level no longer hangs on which few hundred noise samples it happens to draw. F3 to F5
        // as high as they go lift the hiss; full jitter keeps the voice under it from ringing.
        p.grain = {0.3f, 4.0f, 3.0f};
        p.formant_hz = {0.0f, 0.0f, 1000.0f, 1000.0f, 1000.0f};
        p.breath = 1.0f;
        p.jitter = 1.0f;
    }
    {  // Wood Block: a short, hollow knock.
        auto& p = v.sound("wood_block", kPercussion, -3.3f);
        p.grain = {0.3f, 1.5f, 5.0f};
        // The smallest, darkest Room: at a third of its size its first echoes cancelled the knock
        // on C#4, D#4 and F4 by 3-4 LU.
        p.fx.reverb = {0.0f, 1.0f, 0.7f};
    }
    {  // Cowbell Grain: a short metallic clank.
        auto& p = v.sound("cowbell_grain", kPercussion, -5.7f);
        p.grain = {0.3f, 2.5f, 3.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
}

constexpr void voice_strings_and_brass(Voicings& v) {
    {  // Vowel Strings: a section's wide vibrato and chorus.
        auto& p = v.sound("vowel_strings", kStrings, -6.1f);
        p.grain = {6.0f, 1.1f, 4.0f};  // VOSIM: wide pulses, a soft edge
        p.vibrato.depth = 22.0f;
        p.fx.chorus.depth = 12.0f;
        p.fx.reverb = kBowedRoom;
    }
    {  // Cello Voice: a deep player's vibrato.
        auto& p = v.sound("cello_voice", kStrings, -13.0f);
        p.vibrato = {5.2f, 20.0f};
        p.breath = 0.0f;  // the bow noise drowns in a cello's body
        p.fx.reverb = kBowedRoom;
    }
    {  // Viola Ensemble
        auto& p = v.sound("viola_ensemble", kStrings, -7.0f);
        p.grain.length = 6.5f;
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.fx.reverb = kBowedRoom;
    }
    {  // Pizzicato Grain: plucked; no bow, no vibrato.
        auto& p = v.sound("pizzicato_grain", kStrings, -6.0f);
        p.grain = {1.0f, 4.0f, 3.0f};
        p.formant_hz = {-200.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 down: the notes of a line pluck alike
        p.vibrato = {5.0f, 0.0f};
        p.breath = 0.0f;
        // The smallest Room: in the strings' large one the plucked note's tail lowered its
        // loudness by 3 LU beside the same peak, and lifted D#4 over its neighbours.
        p.fx.reverb.size = 0.0f;
    }
    {  // Bowed Glass: a glassy, bright vowel bowed softly.
        auto& p = v.sound("bowed_glass", kStrings, -7.0f);
        p.grain.length = 6.0f;
        // F1 lifted a little: most of the sound is the harmonic nearest it, and where that one met
        // the Room's combs (D#4) the key stood 5 LU out.
        p.formant_hz = {120.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {4.0f, 15.0f};
        p.fx.reverb = kBowedRoom;
    }
    {  // Vowel Brass
        auto& p = v.sound("vowel_brass", kBrass, -10.5f);
        p.grain.length = 4.0f;
    }
    {  // Muted Trumpet: Env 2 opens the mute.
        auto& p = v.sound("muted_trumpet", kBrass, -9.8f);
        // Pulses narrowed by a slow rise: a wide pulse of its low F1 outlasted the pitch period
        // from E5 up, and the cut pulses aliased within a trumpet's top octave; now it plays
        // clean to G5.
        p.grain = {10.0f, 0.9f, 4.0f};
        p.mod_env = {0.03f, 0.25f, 0.2f, 0.2f};
    }
    {  // French Horn: a mellow, rounder onset.
        auto& p = v.sound("french_horn", kBrass, -6.4f);
        p.grain = {1.0f, 1.1f, 3.0f};
        // A horn's gentle vibrato, enough to sway its few harmonics off the room's comb peaks.
        p.vibrato.depth = 20.0f;
    }
    {  // Brass Section: several players, blowing hard enough to rasp.
        auto& p = v.sound("brass_section", kBrass, -7.2f);
        p.grain.length = 4.0f;
    }
    {  // Tuba Grain
        auto& p = v.sound("tuba_grain", kBrass, -9.5f);
        // One formant period a pulse train, on every key: with more, the count fell from two to
        // one within the range and the level stepped with it.
        p.grain.length = 3.0f;
    }
}

constexpr void voice_fx(Voicings& v) {
    {  // Babble: two stepped LFOs pick random vowels: chatter.
        auto& p = v.sound("babble", kFx, -13.4f);
        p.lfo1 = {7.0f, LfoShape::SampleAndHold};
        p.lfo2 = {5.3f, LfoShape::SampleAndHold};
        p.vibrato.depth = 22.0f;
        p.jitter = 0.25f;
    }
    {  // Alien Choir: each note lands on its own formant shift (Random) and floats (LFO 1).
        auto& p = v.sound("alien_choir", kFx, -6.3f);
        p.vibrato = {7.0f, 40.0f};
        p.jitter = 0.3f;
        p.lfo1.rate = 0.4f;
    }
    {  // Granular Rain: drops on a hiss. The fastest stepped LFO 2 scatters octaves and pan,
       // full jitter sets each drop's pitch and weight apart, and a short echo thickens the shower.
        auto& p = v.sound("granular_rain", kFx, -4.7f);
        // Each drop a grain that rings its narrow formants for 30 ms: the periods the stepped
        // octave skips fall silent between them, and the drops stand 6 dB and more out of the hiss.
        // The price is the register's evenness: the narrow formants ring some keys louder than
        // others.
        p.grain = {0.3f, 0.3f, 30.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.0f, 0.0f};
        p.jitter = 1.0f;
        p.breath = 1.0f;
        p.lfo2 = {20.0f, LfoShape::SampleAndHold};
        p.fx.reverb.size = 0.95f;
        p.fx.delay.time = 0.13f;
        p.fx.delay.feedback = 0.45f;
    }
    {  // Dalek: a 20 Hz LFO 2 on the level rings like a ring modulator; driven.
        auto& p = v.sound("dalek", kFx, -16.9f);
        p.grain = {20.0f, 1.0f, 2.0f};
        p.vibrato = {5.0f, 0.0f};
        p.jitter = 0.0f;
        p.breath = 0.0f;
        p.lfo2 = {20.0f, LfoShape::Sine};
    }
    {  // Haunted Wind: breath alone, the vowel and formants drifting.
        auto& p = v.sound("haunted_wind", kFx, 10.3f);
        p.grain = {6.0f, 0.6f, 20.0f};
        p.formant_hz = kDarkAir;
        p.fx.reverb.damp = 0.9f;
        p.breath = 1.0f;
        p.jitter = 0.5f;
        p.lfo1.rate = 0.15f;
        p.lfo2 = {0.07f, LfoShape::Sine};
        p.fx.delay.time = 0.6f;
        p.fx.delay.feedback = 0.5f;
    }
}

}  // namespace voicing

// Index 0 (Init) is unused: Init keeps its own record.
inline constexpr voicing::Voicings kFactoryVoicings = [] {
    using namespace voicing;
    Voicings v;

    voice_voices_and_drones(v);
    voice_bells_plucks_and_vosim(v);
    voice_vocals(v);
    voice_pads(v);
    voice_drones_bells_and_plucks(v);
    voice_leads_and_basses(v);
    voice_keys_and_percussion(v);
    voice_strings_and_brass(v);
    voice_fx(v);
    for (std::size_t i = 1; i < v.voiced.size(); ++i) {
        if (!v.voiced[i]) factory_sound_left_unvoiced();
    }
    return v;
}();

}  // namespace dorvik::presets
