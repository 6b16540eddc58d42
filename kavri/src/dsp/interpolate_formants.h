// The vowel interpolation: the pad point, the voice type, the per-formant offsets and the
// modulation turned into the five formants a voice sounds. Pure; called once per pitch period on
// the audio thread and by the editor's displays.
#pragma once

#include "kavri/src/dsp/voice_records.h"

namespace kavri::dsp {

[[nodiscard]] FormantSet interpolate_formants(const VoiceSettings& settings, const VoiceModulation& mod) noexcept;

}  // namespace kavri::dsp
