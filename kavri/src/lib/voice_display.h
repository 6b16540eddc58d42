// The formant and pitch values the editor's displays show: those of the newest sounding voice, or,
// with none, what the parameters would give a new note.
#pragma once

#include "kavri/src/dsp/voice_records.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::lib {

class KavriPlugin;

// Pitch shown before the first note (D3).
inline constexpr float fallback_display_hz = 146.83f;

// Any thread: the voice settings from the parameters' current plain values.
[[nodiscard]] dsp::VoiceSettings voice_params_snapshot(const params::KavriParams& params) noexcept;

// Audio thread, after each block while an editor watches: the 22 display values into
// `voice_display`; whether any of them changed.
bool publish_voice_display(KavriPlugin& plugin) noexcept;

}  // namespace kavri::lib
