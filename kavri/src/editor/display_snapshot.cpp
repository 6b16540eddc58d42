/*
 * Builds the values the editor's displays draw from a shared array of floats. While that array
 * reports a sounding voice, its values are used with floors applied; otherwise the picture is
 * computed from the parameters.
 */
#include "kavri/src/editor/display_snapshot.h"

#include <algorithm>

#include "dorvik/src/params/enums/voice_model.h"
#include "kavri/src/dsp/interpolate_formants.h"
#include "kavri/src/lib/editor_handles.h"
#include "kavri/src/lib/voice_display.h"

namespace kavri::editor {

namespace {

// Smaller values, and a NaN, become the floor.
float at_least(float value, float floor) noexcept { return value >= floor ? value : floor; }

}  // namespace

DisplaySnapshot snapshot_from_array(std::span<const float> values, bool vosim) noexcept {
    // Indices past the end read as 0, so a short or empty array gives an inactive snapshot with
    // its floors, such as a pitch of 20 Hz.
    const auto at = [&](std::size_t i) { return i < values.size() ? values[i] : 0.0f; };
    DisplaySnapshot s;
    s.pitch = at_least(at(0), 20.0f);
    s.active = at(1) > 0.5f;
    s.rise = at_least(at(2), 1e-5f);
    s.length = at_least(at(3), 0.001f);
    s.octave = at(4);
    s.pad_x = at(5);
    s.pad_y = at(6);
    for (std::size_t k = 0; k < dsp::formant_count; ++k) {
        // Each formant takes three floats from index 7 on, so the fifth one (k = 4) reads 19, 20
        // and 21.
        s.formants[k].frequency = at_least(at(7 + 3 * k), 1.0f);
        s.formants[k].bandwidth = at_least(at(8 + 3 * k), 1.0f);
        s.formants[k].level = at(9 + 3 * k);
    }
    s.vosim = vosim;
    return s;
}

DisplaySnapshot display_snapshot(const params::KavriParams& params,
                                 const dorvik::shared::SharedFloats& voice_display) noexcept {
    std::array<float, lib::voice_display_length> copy{};
    const std::size_t count = std::min(voice_display.size(), copy.size());
    for (std::size_t i = 0; i < count; ++i) copy[i] = voice_display.load(i);
    const bool vosim = params.model.index() == static_cast<std::int32_t>(dorvik::params::VoiceModel::Vosim);
    DisplaySnapshot s = snapshot_from_array(std::span<const float>(copy.data(), count), vosim);
    if (s.active) return s;

    // No voice sounds: what the parameters would give, without modulation.
    const dsp::VoiceSettings settings = lib::voice_params_snapshot(params);
    // A default VoiceModulation has a pitch ratio of 1 and zero sums, so the formants come from
    // the settings alone.
    const dsp::FormantSet set = dsp::interpolate_formants(settings, dsp::VoiceModulation{});
    DisplaySnapshot p;
    p.pad_x = set.pad_x;
    p.pad_y = set.pad_y;
    // Tests the raw copy because s.pitch was already raised to at least 20 and could never select
    // the fallback.
    p.pitch = copy[0] > 0.0f ? copy[0] : lib::fallback_display_hz;
    p.rise = std::clamp(settings.rise, 0.0003f, 0.02f);
    p.length = std::clamp(settings.length, 0.002f, 0.2f);
    p.octave = std::clamp(settings.octave, 0.0f, 3.0f);
    p.formants = set.formants;
    p.active = false;
    p.vosim = vosim;
    return p;
}

}  // namespace kavri::editor
