/*
 * Copies the plug-in's parameters into one preset record, field by field. It reads unmodulated
 * values, so what modulation adds at the moment does not end up in the record. Choices go through
 * index_of and envelopes through envelope, while the gain and the effects are converted by the
 * preset and parameter helpers.
 */
#include "kavri/src/editor/current_sound.h"

#include <algorithm>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/presets/preset_text_writer.h"

namespace kavri::editor {

namespace {

std::uint8_t index_of(const framework::params::EnumParam& p) {
    // Clamping comes before the narrowing cast, which would otherwise wrap: 256 would turn into
    // choice 0 instead of 255.
    return static_cast<std::uint8_t>(std::clamp(p.unmodulated_index(), 0, 255));
}

std::array<float, 4> envelope(const dorvik::params::EnvParams& e) {
    // The position carries the meaning: attack, decay, sustain, release, for both envelopes of the
    // record.
    return {e.atk.unmodulated_value(), e.dec.unmodulated_value(), e.sus.unmodulated_value(), e.rel.unmodulated_value()};
}

}  // namespace

dorvik::presets::PresetRecord current_sound_record(const params::KavriParams& p) {
    dorvik::presets::PresetRecord r;
    for (std::size_t s = 0; s < r.mods.size(); ++s) {
        const auto& slot = p.mod.slots[s];
        // Filled by position as amount, destination, source. The last two have the same type here,
        // so swapping them would still compile and reroute the modulation.
        r.mods[s] = {slot.amt.unmodulated_value(), index_of(slot.dst), index_of(slot.src)};
    }
    r.rise = p.rise.unmodulated_value();
    r.grain_decay = p.g_dec.unmodulated_value();
    r.length = p.len.unmodulated_value();
    r.octave = p.oct.unmodulated_value();
    r.vowel_x = p.vx.unmodulated_value();
    r.vowel_y = p.vy.unmodulated_value();
    for (std::size_t k = 0; k < r.formant_freq.size(); ++k) {
        r.formant_freq[k] = p.formants[k].hz.unmodulated_value();
        r.formant_db[k] = p.formants[k].db.unmodulated_value();
    }
    r.vib_rate = p.vib_r.unmodulated_value();
    r.vib_depth = p.vib_d.unmodulated_value();
    r.jitter = p.jitter.unmodulated_value();
    r.breath = p.breath.unmodulated_value();
    r.glide = p.glide.unmodulated_value();
    r.spread = p.spread.unmodulated_value();
    r.amp_env = envelope(p.env1);
    r.mod_env = envelope(p.env2);
    r.lfo1_rate = p.lfo1.rate.unmodulated_value();
    r.lfo2_rate = p.lfo2.rate.unmodulated_value();
    r.lfo1_delay = p.lfo1.delay.unmodulated_value();
    r.lfo2_delay = p.lfo2.delay.unmodulated_value();
    r.width = p.width.unmodulated_value();
    // The parameter holds a linear factor, so it is converted where the other values are copied as
    // they are.
    r.gain_db = dorvik::presets::gain_db_from_linear(p.gain.unmodulated_value());
    r.fx = dorvik::params::fx_settings_from_params(p.fx);
    r.lfo1_sync = index_of(p.lfo1.sync);
    r.lfo2_sync = index_of(p.lfo2.sync);
    r.lfo1_shape = index_of(p.lfo1.shape);
    r.lfo2_shape = index_of(p.lfo2.shape);
    r.vowel_table = index_of(p.table);
    r.model = index_of(p.model);
    return r;
}

}  // namespace kavri::editor
