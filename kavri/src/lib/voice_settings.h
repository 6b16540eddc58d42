// The renderer's settings record taken from the parameter tree. The audio road reads each float
// through its smoother's next step, the displays read the current values: one mapping serves both.
#pragma once

#include <cstdint>

#include "dorvik/src/params/enums/voice_model.h"
#include "kavri/src/dsp/voice_records.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::lib {

// `Params` is KavriParams, const or not; `read` takes a float parameter and returns its value.
template <class Params, class Read>
[[nodiscard]] dsp::VoiceSettings voice_settings_from(Params& p, Read read) noexcept {
    dsp::VoiceSettings s;
    for (std::size_t k = 0; k < dsp::formant_count; ++k) s.formant_hz[k] = read(p.formants[k].hz);
    for (std::size_t k = 0; k < dsp::formant_count; ++k) s.formant_db[k] = read(p.formants[k].db);
    s.rise = read(p.rise) * 0.001f;
    s.decay = read(p.g_dec);
    s.length = read(p.len) * 0.001f;
    s.octave = read(p.oct);
    s.pad_x = read(p.vx);
    s.pad_y = read(p.vy);
    s.vibrato_rate = read(p.vib_r);
    s.vibrato_depth = read(p.vib_d);
    s.jitter = read(p.jitter);
    s.breath = read(p.breath);
    s.glide = read(p.glide);
    const std::int32_t table = p.table.index();
    s.table = table >= 0 && table < 4 ? static_cast<std::uint8_t>(table) : 0;
    s.vosim = p.model.index() == static_cast<std::int32_t>(dorvik::params::VoiceModel::Vosim);
    return s;
}

}  // namespace kavri::lib
