// The plain records a voice is rendered with and the formants it sounds. The plug-in object
// fills `VoiceSettings` and `VoiceModulation` from its parameters and matrix each sample, so the
// renderer never sees a parameter object.
#pragma once

#include <array>
#include <cstdint>

namespace kavri::dsp {

inline constexpr std::size_t formant_count = 5;

// Voice-wide settings, shared by every voice in one sample. The defaults are the Init sound's.
struct VoiceSettings {
    std::array<float, formant_count> formant_hz{};  // frequency offsets, Hz
    std::array<float, formant_count> formant_db{};  // level offsets, dB
    float rise = 0.003f;                            // grain rise, s
    float decay = 1.0f;                             // bandwidth factor
    float length = 0.02f;                           // grain length, s
    float octave = 0.0f;                            // period skipping, 0 ... 3
    float pad_x = 0.71f;                            // "Vowel F2", 0 ... 1
    float pad_y = 0.67f;                            // "Vowel F1", 0 ... 1
    float vibrato_rate = 5.5f;                      // Hz
    float vibrato_depth = 15.0f;                    // cents
    float jitter = 0.05f;                           // 0 ... 1
    float breath = 0.05f;                           // 0 ... 1
    float glide = 0.0f;                             // s
    std::uint8_t table = 1;                         // VowelTable index; the builder stores 0 when outside 0 ... 3
    bool vosim = false;                             // VOSIM model instead of FOF
};

// One voice's modulation: the frequency ratio, then the matrix sums of the destinations from
// VowelX to F2Freq, unscaled.
struct VoiceModulation {
    float pitch_ratio = 1.0f;  // bend ratio times 2^(Pitch sum)
    float vowel_x = 0.0f;
    float vowel_y = 0.0f;
    float formant_shift = 0.0f;
    float bandwidth = 0.0f;
    float rise = 0.0f;
    float length = 0.0f;
    float octave = 0.0f;
    float vibrato_depth = 0.0f;
    float jitter = 0.0f;
    float breath = 0.0f;
    float f2_freq = 0.0f;
};

struct Formant {
    float frequency = 0.0f;  // Hz
    float bandwidth = 0.0f;  // Hz
    float level = 0.0f;      // dB
};

// The five formants a voice sounds, with the pad point that produced them.
struct FormantSet {
    std::array<Formant, formant_count> formants{};
    float pad_x = 0.0f;
    float pad_y = 0.0f;
};

}  // namespace kavri::dsp
