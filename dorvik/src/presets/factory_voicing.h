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
// as a singer's does. What evens a voice without washing it out: a vibrato wide enough to sweep
// the harmonics across the formants, F1 offsets that let the top keys' fundamentals reach it (as a
// soprano tunes F1 to her high notes), and bandwidths up to one and a half the singers'. Sounds
// that are not voices may trade the narrow formants for evenness: short grains widen their
// formants so that every key has harmonics inside them. Breath is either heard (a twentieth of the
// energy or more) or off.
#pragma once

#include <array>
#include <cstddef>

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

// The Room of the bowed strings: small and damped, so that its combs colour the
// keys they line up with (D#4 and F4 most) as little as the Room can.
constexpr decltype(FxVoicing::reverb) kBowedRoom = {0.3f, 0.8f, 0.9f};

// Output gain in dB per sound (index 0, Init, keeps its own), set with tools/bank-table: the
// middle of each sound's register near the bank's loudness there, the four-note chords at full
// velocity below -1 dBTP and, as far as the keys' loudness allows, the spread chords and clusters
// below 0 dBTP.
constexpr std::array<float, params::factory_preset_count> kGainDb = {
    0.0f,   -8.8f,  -2.9f,  -6.0f,  -10.8f, -7.8f,  6.2f,   -7.7f,  -13.0f, -11.0f,  // 0..9
    -3.1f,  -8.1f,  -1.2f,  -7.8f,  -2.1f,  -5.4f,  -7.7f,  -12.7f, -12.5f, -9.8f,   // 10..19
    -5.2f,  -3.4f,  -13.2f, -8.8f,  -14.9f, -4.5f,  -9.8f,  -2.8f,  -5.7f,  -10.7f,  // 20..29
    -8.7f,  -10.9f, -8.1f,  1.6f,   -7.1f,  -6.1f,  -6.2f,  -4.2f,  -4.2f,  -5.0f,   // 30..39
    -3.4f,  -9.4f,  -7.3f,  -0.8f,  -10.5f, -6.5f,  -9.1f,  -5.8f,  -3.2f,  -4.2f,   // 40..49
    -0.1f,  -2.8f,  -12.2f, -11.2f, -3.9f,  -3.5f,  -4.8f,  -9.2f,  -9.9f,  -9.5f,   // 50..59
    -11.3f, -13.1f, -16.3f, -9.7f,  -9.1f,  -4.6f,  -4.1f,  -10.5f, -7.6f,  -3.6f,   // 60..69
    -13.2f, -8.2f,  -7.6f,  -8.0f,  -11.8f, -5.8f,  -8.8f,  -5.6f,  -7.8f,  -3.0f,   // 70..79
    1.1f,   -9.1f,  0.6f,   -3.3f,  -5.7f,  -6.1f,  -13.0f, -7.0f,  -6.0f,  -7.0f,   // 80..89
    -10.5f, -9.8f,  -6.4f,  -7.2f,  -9.5f,  -13.4f, -6.3f,  -6.5f,  -16.9f, 10.3f,   // 90..99
};

using Voicings = std::array<Voicing, params::factory_preset_count>;

// Presets 1..12.
constexpr void voice_voices_and_drones(Voicings& v) {
    {  // 1 Tenor Drone: a held tenor "ah"; a slow, shallow vibrato.
        auto& p = v[1] = kDrone;
        p.vibrato.rate = 4.0f;
    }
    {  // 2 Bass Choir: low men's voices; LFO 1 moves the vowel slowly.
        auto& p = v[2] = kChoir;
        p.lfo1.rate = 0.15f;
        // Formants as wide as a voice allows, a deeper vibrato and more roughness: the few harmonics
        // of the low keys no longer fall in or out of them from key to key.
        p.grain.decay = 1.5f;
        p.vibrato.depth = 22.4f;
        p.jitter = 0.3f;
    }
    {  // 3 Alto Choir: formants as wide as a voice allows and many voices' vibrato even its keys.
        auto& p = v[3] = kChoir;
        p.grain.decay = 1.5f;
        p.vibrato.depth = 30.8f;
        p.jitter = 0.3f;
    }
    {  // 4 Soprano Aah: an open solo soprano with a singer's vibrato.
        auto& p = v[4] = kSolo;
        // F1 where the table puts it (200 Hz up, it left the keys between its harmonics faint), and
        // a soprano's wide vibrato that sweeps the high keys' sparse harmonics across the formants.
        p.grain.decay = 1.5f;
        p.vibrato = {5.6f, 65.0f};
        p.jitter = 0.22f;
    }
    {  // 5 Cathedral Ooh: a dark "oo" choir in a vast room.
        auto& p = v[5] = kPad;
        p.lfo1.rate = 0.1f;
        p.fx.reverb.size = 1.0f;
        // Many voices' vibrato and roughness: the keys whose harmonics miss the narrow "oo" no
        // longer drop out of a line.
        p.vibrato.depth = 30.0f;
        p.jitter = 0.3f;
    }
    {  // 6 Whisper Choir: breath through the formants, the voices barely there.
        auto& p = v[6] = kChoir;
        // Formants a little wider than the table's: narrower, the few harmonics inside them made
        // E4 jump.
        p.grain = {5.0f, 1.5f, 20.0f};
        p.formant_hz = kDarkAir;
        p.fx.reverb.damp = 0.9f;
        p.jitter = 0.3f;
        p.vibrato = {4.5f, 6.0f};
        p.lfo1.rate = 0.18f;
    }
    {  // 7 Vowel Morph: two slow LFOs walk the vowel pad.
        auto& p = v[7] = kPad;
        p.breath = 0.0f;  // the vowels are the sound
        p.lfo1.rate = 0.17f;
        p.lfo2 = {0.11f, LfoShape::Sine};
    }
    {  // 8 Talking Lead: Env 2 opens and closes the vowel like a word on every note.
        auto& p = v[8] = kLead;
        p.mod_env = {0.02f, 0.35f, 0.0f, 0.3f};
        // A singer's wide vibrato and roughness over formants as wide as a voice allows: the top
        // keys speak as loud as the low ones.
        p.grain.decay = 1.5f;
        p.vibrato.depth = 40.0f;
        p.jitter = 0.3f;
    }
    {  // 9 Overtone Singer: ringing narrow formants let F2 pick out single harmonics as LFO 1 sweeps it.
        auto& p = v[9] = kSolo;
        // Long grains on formants narrower than the harmonics' spacing: F2 picks out one at a time.
        p.grain = {4.0f, 0.3f, 60.0f};
        p.vibrato = {4.5f, 4.0f};
        p.glide = 0.0f;
        p.lfo1 = {0.1f, LfoShape::Triangle};
    }
    {  // 10 Monks: low chant, a slow and narrow vibrato.
        auto& p = v[10] = kDrone;
        p.grain.length = 7.0f;
        p.vibrato = {3.5f, 16.0f};  // the low chant's dense harmonics need a wider sway off the room's combs
        p.jitter = 0.1f;
    }
    {  // 11 Sub-octave Drone: LFO 1 slowly fades the lower octave in and out.
        auto& p = v[11] = kDrone;
        p.lfo1.rate = 0.07f;
    }
    {  // 12 Throat Drone: two octaves below, with sharper formants for the overtones of throat singing.
        auto& p = v[12] = kDrone;
        p.grain = {4.0f, 0.6f, 40.0f};
        p.jitter = 0.1f;
    }
}

// Presets 13..21.
constexpr void voice_bells_plucks_and_vosim(Voicings& v) {
    {  // 13 FOF Bell
        auto& p = v[13] = kBell;
        p.grain = {0.5f, 0.5f, 27.0f};
        p.formant_hz = {150.0f, 200.0f, 0.0f, 0.0f, 0.0f};  // F2 up: the top octave rings on it more alike
    }
    {  // 14 Glass Pluck: brittle and ringing.
        auto& p = v[14] = kPluck;
        p.grain = {0.3f, 4.5f, 5.0f};  // wide formants: the top octave's keys no longer ring apart
        p.jitter = 0.15f;
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.fx.delay.time = 0.25f;  // at 0.3 s the echoed note came out 0.6 LU apart across the rates
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
        p.fx.reverb.damp = 1.0f;  // and dry, its combs lifting fewer keys of a line
    }
    {  // 15 Wood Grain: wide formants on short grains: dry and woody.
        auto& p = v[15] = kPluck;
        p.grain = {0.3f, 5.0f, 3.0f};  // 12 ms grains rang on some keys, 9 LU over the others
        p.jitter = 0.15f;
    }
    {  // 16 Grain Kalimba: a tine's long ring.
        auto& p = v[16] = kPluck;
        p.grain = {0.3f, 3.0f, 4.0f};
        p.fx.reverb.damp = 1.0f;
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // 250 Hz up, the top octave's keys rang apart
    }
    {  // 17 VOSIM Buzz Lead: a buzzing VOSIM lead with a touch of distortion.
        auto& p = v[17] = kLead;
        p.grain = {20.0f, 0.8f, 2.0f};
    }
    {  // 18 VOSIM Robot: a stepped LFO 2 makes it talk in random vowels; dead straight pitch.
        auto& p = v[18] = kFx;
        p.grain.length = 4.0f;
        p.vibrato = {5.0f, 0.0f};
        p.jitter = 0.0f;
        p.breath = 0.0f;
        p.lfo2 = {5.0f, LfoShape::SampleAndHold};
    }
    {  // 19 VOSIM Bass: Env 2 sweeps the formants down on each note.
        auto& p = v[19] = kBass;
        p.grain = {10.0f, 0.8f, 2.0f};
        p.glide = 0.0f;  // with a glide a chord's notes start in unison and come in as one peak
        p.mod_env = {0.001f, 0.3f, 0.0f, 0.2f};
    }
    {  // 20 Formant Sweep: Env 2 sweeps the formants down over a second.
        auto& p = v[20] = kLead;
        p.mod_env = {0.01f, 1.2f, 0.0f, 0.5f};
    }
    {  // 21 Ghost Voices: wavering, breathy voices in a long echo.
        auto& p = v[21] = kFx;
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

// Presets 22..31.
constexpr void voice_vocals(Voicings& v) {
    v[22] = kSolo;  // 22 Tenor Solo
    {               // 23 Bass Profundo: a deep, slow vibrato.
        auto& p = v[23] = kSolo;
        p.formant_hz = {-40.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 off A4's fundamental
        p.vibrato = {4.8f, 18.0f};
    }
    {  // 24 Soprano Ee
        auto& p = v[24] = kSolo;
        // F1 and F2 up, as a soprano tunes them to her high notes' harmonics, a wide vibrato, and
        // formants as wide as a voice allows: the top keys no longer sink between the harmonics.
        p.formant_hz = {250.0f, 300.0f, 0.0f, 0.0f, 0.0f};
        p.grain.decay = 1.5f;
        p.vibrato = {5.6f, 60.0f};
        p.jitter = 0.2f;
    }
    {  // 25 Gregorian Kavri: near straight-toned chant in a cathedral.
        auto& p = v[25] = kChoir;
        p.vibrato = {4.5f, 12.0f};
        p.fx.reverb.size = 0.9f;
    }
    {  // 26 Bulgarian Voices: a bright chest voice, its vibrato quick and narrow.
        auto& p = v[26] = kChoir;
        // A sharp grain edge for the brightness; formants as wide as a voice allows even the keys.
        p.grain = {2.0f, 1.5f, 20.0f};
        p.vibrato = {5.5f, 15.0f};
        p.breath = 0.0f;
    }
    {  // 27 Boys' Choir: pure and airy, a light vibrato.
        auto& p = v[27] = kChoir;
        p.grain.decay = 1.5f;
        p.vibrato = {5.0f, 12.0f};
        p.jitter = 0.08f;
    }
    {  // 28 Gospel Ooh-Aah
        auto& p = v[28] = kChoir;
        p.grain.length = 6.0f;
        p.vibrato.depth = 35.0f;  // a gospel choir's wide vibrato: the middle keys sing as evenly as the rest
        p.jitter = 0.3f;
    }
    {  // 29 Scat Voice: Env 2 shapes a "doo" on every note.
        auto& p = v[29] = kSolo;
        // F1 a little down and a wider vibrato: no key of a line stands out of it.
        p.formant_hz = {-40.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.5f, 20.0f};
        p.mod_env = {0.005f, 0.15f, 0.0f, 0.15f};
        p.glide = 0.0f;
    }
    {  // 30 Humming: closed and soft.
        auto& p = v[30] = kSolo;
        p.grain = {5.0f, 1.0f, 6.0f};
        // F1 lifted, so that the top octave's fundamentals still reach it.
        p.formant_hz = {160.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.0f, 10.0f};
    }
    {  // 31 Opera Diva: the wide vibrato of the opera stage.
        auto& p = v[31] = kSolo;
        p.grain.decay = 1.5f;
        p.vibrato = {6.0f, 72.0f};
        p.jitter = 0.22f;
        p.glide = 0.05f;
    }
}

// Presets 32..40.
constexpr void voice_pads(Voicings& v) {
    {  // 32 Choir Pad
        auto& p = v[32] = kPad;
        p.vibrato.depth = 30.0f;  // many voices' vibrato: the keys of a line sing alike
        p.fx.reverb.size = 0.9f;
    }
    {  // 33 Frozen Breath: breath through the drifting vowel, the voice faint below it.
        auto& p = v[33] = kPad;
        p.grain = {6.0f, 2.5f, 20.0f};  // wide enough for the breath to outweigh the voice
        p.formant_hz = kDarkAir;
        p.fx.reverb.damp = 0.9f;
        p.jitter = 0.2f;
        p.lfo1.rate = 0.15f;
    }
    {  // 34 Celestial Ee: a high, shimmering "ee".
        auto& p = v[34] = kPad;
        p.formant_hz = {70.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.grain = {4.0f, 1.5f, 24.0f};
        p.vibrato = {5.0f, 20.0f};
        p.jitter = 0.3f;
        p.lfo1.rate = 0.2f;
    }
    {  // 35 Vowel Tide: the vowel ebbs and flows with two slow LFOs.
        auto& p = v[35] = kPad;
        // A soft rise and formants as wide as a vowel allows let the breath be heard.
        p.grain = {10.0f, 1.5f, 24.0f};
        p.vibrato.depth = 17.6f;
        p.jitter = 0.26f;
        p.lfo1.rate = 0.09f;
        p.lfo2 = {0.13f, LfoShape::Sine};
    }
    {  // 36 Dusk Choir: the air gone with the light.
        auto& p = v[36] = kPad;
        p.breath = 0.0f;
        p.grain.decay = 1.5f;
        p.vibrato.depth = 20.0f;
        p.jitter = 0.25f;
    }
    {  // 37 Glass Choir: ringing formants give the choir a glassy shine, too narrow to breathe through.
        auto& p = v[37] = kPad;
        p.grain = {3.0f, 0.5f, 40.0f};
        // F1 high enough that the narrow formant meets a harmonic on the middle keys as well.
        p.formant_hz = {260.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.breath = 0.0f;
    }
    {  // 38 Octave Pad: the voice an octave down, without air.
        auto& p = v[38] = kPad;
        p.breath = 0.0f;
    }
    {  // 39 VOSIM Pad: LFO 1 slowly widens and narrows the pulses.
        auto& p = v[39] = kPad;
        p.grain = {5.0f, 1.6f, 4.0f};
        p.lfo1 = {0.15f, LfoShape::Triangle};
    }
    {  // 40 Aurora: slow shimmering shifts of the formants and of F2, with an echo.
        auto& p = v[40] = kPad;
        p.grain = {5.0f, 1.5f, 7.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato.depth = 20.0f;
        p.lfo1.rate = 0.08f;
        p.lfo2 = {0.13f, LfoShape::Sine};
        p.fx.chorus.depth = 12.0f;
    }
}

// Presets 41..57.
constexpr void voice_drones_bells_and_plucks(Voicings& v) {
    {  // 41 Tibetan Kavri: an octave below, sharper formants, a throaty chant.
        auto& p = v[41] = kDrone;
        p.grain = {4.0f, 0.6f, 40.0f};
        // F1 a little up: the sharp formant meets a harmonic on every key of the low register.
        p.formant_hz = {60.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.jitter = 0.1f;
        p.fx.reverb.size = 0.95f;
    }
    {  // 42 Didgeridoo: LFO 1 works F2 like the player's mouth; rough and breathy.
        auto& p = v[42] = kDrone;
        p.grain.length = 2.0f;  // the shortest grains: the widest formants, and the breath heard above them
        p.formant_hz = {300.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {3.0f, 0.0f};
        p.jitter = 0.15f;
        p.breath = 1.0f;
        p.lfo1 = {1.3f, LfoShape::Triangle};
        p.fx.reverb.size = 0.95f;  // the short grains' tail is the room's
    }
    {  // 43 Cave Drone: a huge space and a long echo.
        auto& p = v[43] = kDrone;
        p.grain.length = 5.0f;
        p.fx.reverb.size = 1.0f;
        p.fx.delay.time = 0.7f;
        p.fx.delay.feedback = 0.5f;
    }
    {  // 44 Harmonic Drone: like the Overtone Singer, ringing formants and a slow F2 sweep.
        auto& p = v[44] = kDrone;
        p.grain = {4.0f, 0.3f, 60.0f};
        p.lfo1 = {0.06f, LfoShape::Triangle};
    }
    {  // 45 Shruti Box: a reed drone whose bellows (LFO 1) swell its level.
        auto& p = v[45] = kDrone;
        // Wide pulses, a light chorus and a bright room: a reed's steady tone is even on every key
        // with them, without vibrato.
        p.grain = {4.0f, 1.0f, 4.0f};
        p.vibrato = {3.0f, 0.0f};
        p.jitter = 0.02f;
        p.lfo1.rate = 0.3f;
        p.fx.chorus = {0.15f, 6.0f};
        p.fx.reverb = {0.9f, 0.4f, 1.0f};
    }
    {  // 46 Tubular Bell: a long, low ring.
        auto& p = v[46] = kBell;
        // Short grains of wide formants: the ring is the envelope's, even over the keys and rates.
        p.grain = {0.5f, 3.0f, 5.0f};
    }
    {  // 47 Glass Bell: bright and glassy.
        auto& p = v[47] = kBell;
        // The shortest rise puts each note's first grain under Env 1's 1 ms attack, so that a
        // chord's notes, whose first grains start together and alike, add less at the strike.
        p.grain = {0.3f, 4.0f, 3.0f};
        p.formant_hz = {300.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.fx.reverb.damp = 1.0f;
        p.fx.delay.time = 0.9f;  // an echo into the ring at 0.4 s swelled some keys and sank others
    }
    {  // 48 Temple Bowl: the narrowest formants, and a slow waver as a bowl beats.
        auto& p = v[48] = kBell;
        p.grain = {0.8f, 0.12f, 6.0f};
        p.formant_hz = {50.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // the top octave's fundamentals nearer F1
        p.vibrato = {0.8f, 5.0f};
        p.fx.reverb.size = 0.75f;
    }
    {  // 49 Gamelan: a metallic strike.
        auto& p = v[49] = kBell;
        p.grain = {0.4f, 0.3f, 70.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        // The quick waver of a gamelan's paired tuning: its harmonics sweep across the ringing
        // formants, and a line's notes ring more alike.
        p.vibrato = {6.0f, 20.0f};
    }
    {  // 50 Music Box: a tiny, bright tine.
        auto& p = v[50] = kBell;
        p.grain = {0.3f, 0.3f, 60.0f};
        // The tine dies within a second: the smallest Room leaves it 2.5 dB louder beside the
        // same peak where the full one's tail drew its loudness down.
        p.fx.reverb = {0.0f, 1.0f, 1.0f};
        p.formant_hz = {300.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // 51 Crystal Chime
        auto& p = v[51] = kBell;
        p.grain = {0.3f, 2.5f, 3.0f};  // as Tubular Bell: short grains, the envelope's ring
    }
    {  // 52 Bell Choir: half bell, half voice; Env 2 turns the struck vowel.
        auto& p = v[52] = kBell;
        p.grain = {1.0f, 0.5f, 50.0f};
        p.mod_env = {0.001f, 1.5f, 0.0f, 1.5f};
        p.fx.reverb.damp = 0.8f;
    }
    {  // 53 Koto Grain: Env 2 bends the formants down after the pluck.
        auto& p = v[53] = kPluck;
        p.grain.rise = 0.3f;  // the first grain under Env 1's attack: a chord's notes add less at the pluck
        p.formant_hz = {40.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 a little up: the top octave plucks alike
        p.mod_env = {0.001f, 0.4f, 0.0f, 0.4f};
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
        p.fx.reverb.damp = 1.0f;  // and dry, its combs lifting fewer keys of a line
    }
    {  // 54 Harp Vowel
        auto& p = v[54] = kPluck;
        p.grain = {1.0f, 4.0f, 3.0f};
        p.formant_hz = {180.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 up: the top octave's keys stay up
        p.fx.reverb = {1.0f, 1.0f, 0.9f};                 // the half-size Room lifted D#4 by 5 LU
    }
    {  // 55 Vocal Pluck: a sung syllable cut short.
        auto& p = v[55] = kPluck;
        p.grain = {1.0f, 3.75f, 3.0f};  // 20 ms grains of natural width rang on some keys, 8 LU over the others
        p.jitter = 0.1f;
        // A short tail: the Room's and the echoes' lowered the cut syllable's loudness, not its peak.
        p.fx.reverb.size = 0.0f;
        p.fx.delay.feedback = 0.1f;
    }
    {  // 56 VOSIM Pluck: Env 2 closes the formants like a filter pluck; narrower pulses.
        auto& p = v[56] = kPluck;
        p.grain = {5.0f, 0.8f, 4.0f};
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
    }
    {  // 57 Rubber Pluck: Env 2 bends the formants and the bandwidth with a quick "boing".
        auto& p = v[57] = kPluck;
        p.mod_env = {0.001f, 0.15f, 0.0f, 0.15f};
        p.fx.reverb.size = 0.0f;  // the smallest Room: a short tail leaves the chords room under the gain
    }
}

// Presets 58..72.
constexpr void voice_leads_and_basses(Voicings& v) {
    {  // 58 Sung Lead: a lead singer's wide vibrato keeps the line even.
        auto& p = v[58] = kLead;
        p.grain.decay = 1.0f;
        p.vibrato.depth = 50.0f;
    }
    {  // 59 Theremin Voice: a slow glide and a wide, quick vibrato; no roughness.
        auto& p = v[59] = kLead;
        p.grain = {2.0f, 1.5f, 11.0f};
        // F1 high, where the top octave's fundamentals reach it: lower, the keys sank one by one.
        p.formant_hz = {450.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {6.5f, 45.0f};
        p.jitter = 0.0f;
        p.breath = 0.0f;
        p.glide = 0.2f;
    }
    {  // 60 Wah Lead: LFO 1 works the vowel like a wah pedal.
        auto& p = v[60] = kLead;
        p.lfo1 = {1.8f, LfoShape::Triangle};
    }
    {  // 61 Screaming VOSIM: driven hard, bright.
        auto& p = v[61] = kLead;
        p.grain = {20.0f, 0.8f, 2.0f};  // one narrow pulse a period: the most for the shaper to bite
        p.vibrato = {6.0f, 30.0f};
    }
    {  // 62 Overtone Whistle: a whistling F2 on ringing grains.
        auto& p = v[62] = kLead;
        p.grain = {3.0f, 0.5f, 21.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.0f, 10.0f};
    }
    {  // 63 Talkbox Lead: Env 2 opens the mouth on every note.
        auto& p = v[63] = kLead;
        p.grain = {10.0f, 0.9f, 4.0f};
        p.mod_env = {0.02f, 0.35f, 0.3f, 0.3f};
        p.glide = 0.0f;  // with a glide a chord's notes start in unison and come in as one click
    }
    {  // 64 Octave Lead: a wider vibrato and formants keep the top octave even.
        auto& p = v[64] = kLead;
        p.grain.decay = 1.5f;
        p.vibrato.depth = 35.0f;
        p.jitter = 0.2f;
    }
    {  // 65 Silk Lead: soft-edged and smooth.
        auto& p = v[65] = kLead;
        p.grain = {4.0f, 1.5f, 22.0f};
        p.vibrato = {5.2f, 18.0f};
    }
    {  // 66 Choir Bass
        auto& p = v[66] = kBass;
        p.grain = {0.4f, 0.9f, 2.5f};
        p.formant_hz = {-80.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // 67 Formant Bass
        auto& p = v[67] = kBass;
        p.grain = {1.0f, 0.9f, 3.0f};
        p.formant_hz = {-250.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // 68 Wah Bass: Env 2 gives each note a "wow".
        auto& p = v[68] = kBass;
        p.grain.length = 4.0f;
        p.mod_env = {0.005f, 0.3f, 0.1f, 0.2f};
    }
    {  // 69 Sub Grain Bass
        auto& p = v[69] = kBass;
        // F1 at its 50 Hz floor on grains long enough to ring there: a grain shorter than F1's
        // period is a click, whose energy spreads over every partial. Most of the energy now lies
        // in the sub-octave and the note below 120 Hz.
        p.grain = {1.5f, 1.5f, 40.0f};
        p.formant_hz = {-270.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // 70 Growl Bass: LFO 2 growls the formants; driven hard.
        auto& p = v[70] = kBass;
        p.grain = {20.0f, 0.9f, 3.0f};
        p.glide = 0.0f;  // as VOSIM Bass
        p.lfo2 = {6.0f, LfoShape::Triangle};
    }
    {  // 71 Talking Bass: Env 2 turns the vowel from "ee" to "oo".
        auto& p = v[71] = kBass;
        p.grain = {0.5f, 1.6f, 3.0f};
        p.formant_hz = {-60.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.mod_env = {0.01f, 0.35f, 0.2f, 0.3f};
    }
    {  // 72 Pluck Bass
        auto& p = v[72] = kBass;
        p.grain = {1.0f, 2.5f, 3.0f};
        p.formant_hz = {-100.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// Presets 73..84.
constexpr void voice_keys_and_percussion(Voicings& v) {
    {  // 73 Vowel Piano: a struck vowel that rings.
        auto& p = v[73] = kKeys;
        // The shortest rise keeps each note's first grain under Env 1's attack, where a chord's
        // notes, starting together and alike, would add in phase.
        p.grain = {0.3f, 4.0f, 3.0f};
        // The smallest Room: a struck note's tail in a larger one lowers its loudness, not its
        // peak, and the keys' gain then leaves the chords less room.
        p.fx.reverb.size = 0.0f;
    }
    {  // 74 Vox Organ: steady, LFO 2 as a rotating speaker's tremolo and pan.
        auto& p = v[74] = kKeys;
        p.grain = {0.3f, 4.0f, 3.0f};  // a reedy buzz; 20 ms grains of narrow formants jumped 9 LU over the keys
        p.lfo2 = {6.0f, LfoShape::Sine};
    }
    {  // 75 Electric Grain: a tine piano with tremolo (LFO 2).
        auto& p = v[75] = kKeys;
        p.grain = {0.6f, 1.5f, 4.0f};
        p.lfo2 = {4.5f, LfoShape::Sine};
    }
    {  // 76 Reed Keys: a reed organ.
        auto& p = v[76] = kKeys;
        p.grain = {2.0f, 0.9f, 4.0f};
    }
    {  // 77 Clav Vowel: a percussive, nasal clavinet of narrow pulses.
        auto& p = v[77] = kKeys;
        p.grain = {3.0f, 0.8f, 4.0f};
    }
    {  // 78 Celesta Grain
        auto& p = v[78] = kKeys;
        p.grain = {0.3f, 4.0f, 3.0f};  // the first grain under Env 1's attack, on wide formants
        p.fx.reverb = {1.0f, 1.0f, 0.8f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    {  // 79 Grain Kick: Env 2 drops the pitch fast.
        auto& p = v[79] = kPercussion;
        p.fx.distortion.drive = 2.0f;
        p.grain = {0.3f, 3.0f, 40.0f};
        // F1 near 60 Hz: the thump of a kick, not a tom's ring. A kick is played low: above C3 no
        // harmonic of the note reaches that low, so its high keys sound faint.
        p.formant_hz = {-170.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.mod_env = {0.001f, 0.06f, 0.0f, 0.06f};
    }
    {  // 80 Vocal Snare: mostly noise over a short pitch drop.
        auto& p = v[80] = kPercussion;
        p.grain = {0.3f, 2.5f, 20.0f};
        p.breath = 1.0f;
        p.jitter = 0.3f;
    }
    {  // 81 Tom Grain: a ringing drum head, its pitch falling with Env 2.
        auto& p = v[81] = kPercussion;
        p.grain = {0.3f, 4.0f, 3.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.mod_env = {0.001f, 0.15f, 0.0f, 0.15f};
    }
    {  // 82 Beatbox Hat: noise through the high formants; Random moves them per hit.
        auto& p = v[82] = kPercussion;
        // Wide formants, wide noise bands: a hiss rather than a whistle, and a 60 ms hit whose
        // level no longer hangs on which few hundred noise samples it happens to draw.
        p.grain = {0.3f, 4.0f, 3.0f};
        p.breath = 1.0f;
        p.jitter = 0.5f;
    }
    {  // 83 Wood Block: a short, hollow knock.
        auto& p = v[83] = kPercussion;
        p.grain = {0.3f, 1.5f, 5.0f};
        // The smallest, darkest Room: at a third of its size its first echoes cancelled the knock
        // on C#4, D#4 and F4 by 3-4 LU.
        p.fx.reverb = {0.0f, 1.0f, 0.7f};
    }
    {  // 84 Cowbell Grain: a short metallic clank.
        auto& p = v[84] = kPercussion;
        p.grain = {0.3f, 2.5f, 3.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// Presets 85..94.
constexpr void voice_strings_and_brass(Voicings& v) {
    {  // 85 Vowel Strings: a section's wide vibrato and chorus.
        auto& p = v[85] = kStrings;
        p.grain = {6.0f, 1.1f, 4.0f};  // VOSIM: wide pulses, a soft edge
        p.vibrato.depth = 22.0f;
        p.fx.chorus.depth = 12.0f;
        p.fx.reverb = kBowedRoom;
    }
    {  // 86 Cello Voice: a deep player's vibrato.
        auto& p = v[86] = kStrings;
        p.vibrato = {5.2f, 20.0f};
        p.breath = 0.0f;  // the bow noise drowns in a cello's body
        p.fx.reverb = kBowedRoom;
    }
    {  // 87 Viola Ensemble
        auto& p = v[87] = kStrings;
        p.grain.length = 6.5f;
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.fx.reverb = kBowedRoom;
    }
    {  // 88 Pizzicato Grain: plucked; no bow, no vibrato.
        auto& p = v[88] = kStrings;
        p.grain = {1.0f, 4.0f, 3.0f};
        p.formant_hz = {-200.0f, 0.0f, 0.0f, 0.0f, 0.0f};  // F1 down: the notes of a line pluck alike
        p.vibrato = {5.0f, 0.0f};
        p.breath = 0.0f;
        // The smallest Room: in the strings' large one the plucked note's tail lowered its
        // loudness by 3 LU beside the same peak, and lifted D#4 over its neighbours.
        p.fx.reverb.size = 0.0f;
    }
    {  // 89 Bowed Glass: a glassy, bright vowel bowed softly.
        auto& p = v[89] = kStrings;
        p.grain.length = 6.0f;
        // F1 lifted a little: most of the sound is the harmonic nearest it, and where that one met
        // the Room's combs (D#4) the key stood 5 LU out.
        p.formant_hz = {120.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {4.0f, 15.0f};
        p.fx.reverb = kBowedRoom;
    }
    {  // 90 Vowel Brass
        auto& p = v[90] = kBrass;
        p.grain.length = 4.0f;
    }
    {  // 91 Muted Trumpet: Env 2 opens the mute.
        auto& p = v[91] = kBrass;
        // Pulses narrowed by a slow rise: a wide pulse of its low F1 outlasted the pitch period
        // from E5 up, and the cut pulses aliased within a trumpet's top octave; now it plays
        // clean to G5.
        p.grain = {10.0f, 0.9f, 4.0f};
        p.mod_env = {0.03f, 0.25f, 0.2f, 0.2f};
    }
    {  // 92 French Horn: a mellow, rounder onset.
        auto& p = v[92] = kBrass;
        p.grain = {1.0f, 1.1f, 3.0f};
        // A horn's gentle vibrato, enough to sway its few harmonics off the room's comb peaks.
        p.vibrato.depth = 20.0f;
    }
    {  // 93 Brass Section: several players, blowing hard enough to rasp.
        auto& p = v[93] = kBrass;
        p.grain.length = 4.0f;
    }
    {  // 94 Tuba Grain
        auto& p = v[94] = kBrass;
        // One formant period a pulse train, on every key: with more, the count fell from two to
        // one within the range and the level stepped with it.
        p.grain.length = 3.0f;
    }
}

// Presets 95..99.
constexpr void voice_fx(Voicings& v) {
    {  // 95 Babble: two stepped LFOs pick random vowels: chatter.
        auto& p = v[95] = kFx;
        p.lfo1 = {7.0f, LfoShape::SampleAndHold};
        p.lfo2 = {5.3f, LfoShape::SampleAndHold};
        p.vibrato.depth = 22.0f;
        p.jitter = 0.25f;
    }
    {  // 96 Alien Choir: each note lands on its own formant shift (Random) and floats (LFO 1).
        auto& p = v[96] = kFx;
        p.vibrato = {7.0f, 40.0f};
        p.jitter = 0.3f;
        p.lfo1.rate = 0.4f;
    }
    {  // 97 Granular Rain: drops on a hiss. The fastest stepped LFO 2 scatters octaves and pan,
       // full jitter sets each drop's pitch and weight apart, and a short echo thickens the shower.
        auto& p = v[97] = kFx;
        // Each drop a short click of wide formants: the top octave's fundamentals do not ring F1
        // alone, and the hiss stays a twentieth of the sound.
        p.grain = {0.3f, 2.0f, 3.0f};
        p.formant_hz = {150.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        p.vibrato = {5.0f, 0.0f};
        p.jitter = 1.0f;
        p.breath = 1.0f;
        p.lfo2 = {20.0f, LfoShape::SampleAndHold};
        p.fx.reverb.size = 0.95f;
        p.fx.delay.time = 0.13f;
        p.fx.delay.feedback = 0.45f;
    }
    {  // 98 Dalek: a 20 Hz LFO 2 on the level rings like a ring modulator; driven.
        auto& p = v[98] = kFx;
        p.grain = {20.0f, 1.0f, 2.0f};
        p.vibrato = {5.0f, 0.0f};
        p.jitter = 0.0f;
        p.breath = 0.0f;
        p.lfo2 = {20.0f, LfoShape::Sine};
    }
    {  // 99 Haunted Wind: breath alone, the vowel and formants drifting.
        auto& p = v[99] = kFx;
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
inline constexpr std::array<Voicing, params::factory_preset_count> kFactoryVoicings = [] {
    using namespace voicing;
    std::array<Voicing, params::factory_preset_count> v{};

    voice_voices_and_drones(v);
    voice_bells_plucks_and_vosim(v);
    voice_vocals(v);
    voice_pads(v);
    voice_drones_bells_and_plucks(v);
    voice_leads_and_basses(v);
    voice_keys_and_percussion(v);
    voice_strings_and_brass(v);
    voice_fx(v);
    return v;
}();

}  // namespace dorvik::presets
