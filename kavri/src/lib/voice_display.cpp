/*
 * Fills one display record from either of two sources, a sounding voice or the parameters, using
 * the same slots for both. The parameter route is computed once, then cut down to a pitch update
 * until params_moved() or a sounding voice clears from_params_.
 */
#include "kavri/src/lib/voice_display.h"

#include <algorithm>
#include <array>

#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/interpolate_formants.h"
#include "kavri/src/lib/editor_handles.h"
#include "kavri/src/lib/voice_settings.h"

namespace kavri::lib {

dsp::VoiceSettings voice_params_snapshot(const params::KavriParams& p) noexcept {
    return voice_settings_from(p, [](const framework::params::FloatParam& f) { return f.value(); });
}

namespace {

void write_formants(std::array<float, voice_display_length>& out, const dsp::FormantSet& f) noexcept {
    out[5] = f.pad_x;
    out[6] = f.pad_y;
    // Three slots per formant from 7 on: k = 0 fills 7 to 9, and k = 4 fills 19 to 21, the last of
    // the 22.
    for (std::size_t k = 0; k < dsp::formant_count; ++k) {
        out[7 + 3 * k] = f.formants[k].frequency;
        out[8 + 3 * k] = f.formants[k].bandwidth;
        out[9 + 3 * k] = f.formants[k].level;
    }
}

}  // namespace

bool VoiceDisplayWriter::publish(std::span<const dsp::Voice> voices, std::optional<float> last_note_hz) noexcept {
    const dsp::Voice* newest = nullptr;
    for (const dsp::Voice& v : voices) {
        if (v.active && v.snapshot.valid && (newest == nullptr || v.serial > newest->serial)) newest = &v;
    }
    std::array<float, voice_display_length> out{};
    if (newest != nullptr) {
        out[0] = newest->fundamental;
        out[1] = 1.0f;
        out[2] = newest->snapshot.rise;
        out[3] = newest->snapshot.length;
        out[4] = newest->snapshot.octave;
        write_formants(out, newest->snapshot.formants);
        // The slots now hold a voice's values, so the first call without one must refill them all,
        // not slot 0 alone.
        from_params_ = false;
    } else if (from_params_) {
        // The parameters shown have not moved since: only the pitch of the last note may have.
        return out_.store(0, last_note_hz.value_or(fallback_display_hz));
    } else {
        const dsp::VoiceSettings s = voice_params_snapshot(params_);
        out[0] = last_note_hz.value_or(fallback_display_hz);
        out[1] = 0.0f;
        // The Rise parameter's 0.3 to 20 ms, here in seconds because voice_settings_from() has
        // already multiplied by 0.001.
        out[2] = dsp::clamp_low(s.rise, 0.0003f, 0.02f);
        out[3] = dsp::clamp_low(s.length, 0.002f, 0.2f);
        out[4] = dsp::clamp_low(s.octave, 0.0f, 3.0f);
        write_formants(out, dsp::interpolate_formants(s, dsp::VoiceModulation{}));
        from_params_ = true;
    }
    return out_.store_all(out);
}

}  // namespace kavri::lib
