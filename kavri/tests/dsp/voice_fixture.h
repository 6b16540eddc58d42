// Shared by the voice tests: a plain sound with no randomness, and a voice started on a note.
#pragma once

#include <vector>

#include "kavri/src/dsp/voice.h"

namespace kavri::dsp::test {

inline VoiceSettings steady_settings() {
    VoiceSettings s;  // the Init sound ...
    s.jitter = 0.0f;  // ... without its per-period randomness, vibrato and noise
    s.vibrato_depth = 0.0f;
    s.breath = 0.0f;
    return s;
}

inline Voice started_voice(std::uint8_t note, std::uint64_t serial = 1) {
    Voice v;
    v.start(NoteStart{std::nullopt, serial, 0.8f, 1.0f, note});
    return v;
}

inline std::vector<float> render(Voice& v, const VoiceSettings& s, const VoiceModulation& m, float sr,
                                 std::size_t samples) {
    std::vector<float> out(samples);
    const float dc = std::exp(-2.0f * 3.14159265f * 15.0f / sr);
    for (float& x : out) x = v.render_sample(s, m, sr, dc);
    return out;
}

}  // namespace kavri::dsp::test
