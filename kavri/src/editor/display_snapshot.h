// The one small record the Main page's displays and the vowel pad draw: the newest sounding
// voice as the audio thread published it, or, with none sounding, the sound the parameters would
// make now. Rebuilt when the editor opens, on every tick and after every parameter message.
#pragma once

#include <array>
#include <span>

#include "dorvik/src/shared/shared_floats.h"
#include "kavri/src/dsp/voice_records.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::editor {

struct DisplaySnapshot {
    float pad_x = 0.0f;   // "Vowel F2", 0..1
    float pad_y = 0.0f;   // "Vowel F1", 0..1
    float pitch = 0.0f;   // Hz
    float rise = 0.0f;    // s
    float length = 0.0f;  // s
    float octave = 0.0f;  // 0..3
    std::array<dsp::Formant, dsp::formant_count> formants{};
    bool active = false;  // the values come from a sounding voice
    bool vosim = false;

    friend bool operator==(const DisplaySnapshot& a, const DisplaySnapshot& b) noexcept {
        for (std::size_t k = 0; k < dsp::formant_count; ++k) {
            const dsp::Formant &x = a.formants[k], &y = b.formants[k];
            if (x.frequency != y.frequency || x.bandwidth != y.bandwidth || x.level != y.level) return false;
        }
        return a.pad_x == b.pad_x && a.pad_y == b.pad_y && a.pitch == b.pitch && a.rise == b.rise &&
               a.length == b.length && a.octave == b.octave && a.active == b.active && a.vosim == b.vosim;
    }
};

// The published values (as many as there are) with their floors; the missing ones read as
// their defaults.
[[nodiscard]] DisplaySnapshot snapshot_from_array(std::span<const float> values, bool vosim) noexcept;

// GUI thread; reads the array and the parameters without locks.
[[nodiscard]] DisplaySnapshot display_snapshot(const params::KavriParams& params,
                                               const dorvik::shared::SharedFloats& voice_display) noexcept;

}  // namespace kavri::editor
