// The record that starts a voice, also held by a stolen voice as its pending note.
#pragma once

#include <cstdint>
#include <optional>

namespace kavri::dsp {

struct NoteStart {
    std::optional<float> glide_from;  // Hz; absent when the note does not glide
    std::uint64_t serial = 0;         // the note counter value; larger is newer
    float velocity = 0.0f;
    float velocity_gain = 1.0f;
    std::uint8_t note = 0;
};

}  // namespace kavri::dsp
