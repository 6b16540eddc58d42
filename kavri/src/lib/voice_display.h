// The formant and pitch values the editor's displays show: those of the newest sounding voice, or,
// with none, what the parameters would give a new note.
#pragma once

#include <optional>
#include <span>

#include "dorvik/src/shared/shared_floats.h"
#include "kavri/src/dsp/voice.h"
#include "kavri/src/dsp/voice_records.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::lib {

// Pitch shown before the first note (D3).
inline constexpr float fallback_display_hz = 146.83f;

// Any thread: the voice settings from the parameters' current plain values.
[[nodiscard]] dsp::VoiceSettings voice_params_snapshot(const params::KavriParams& params) noexcept;

// The audio thread's writer of the 22 display values into the editor's shared array.
class VoiceDisplayWriter {
public:
    VoiceDisplayWriter(const params::KavriParams& params, dorvik::shared::SharedFloats& out) noexcept
        : params_(params), out_(out) {}

    // Audio thread: the parameters may have moved (or an editor has just begun to watch), so the
    // values they give are worked out afresh the next time no voice sounds.
    void params_moved() noexcept { from_params_ = false; }
    // Audio thread, after each block while an editor watches; whether any value changed.
    bool publish(std::span<const dsp::Voice> voices, std::optional<float> last_note_hz) noexcept;

private:
    const params::KavriParams& params_;
    dorvik::shared::SharedFloats& out_;
    // The display shows what the parameters give a new note, and none of them moved since.
    bool from_params_ = false;
};

}  // namespace kavri::lib
