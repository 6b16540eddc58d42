/*
 * Turns a stored preset record into a flat list of parameter changes by pairing each live
 * parameter with the record field that feeds it. Single values go through `add` and envelopes
 * through `add_envelope`, while the effects and modulation slots come from shared dorvik helpers
 * whose results are appended. The list is returned by value, and applying it is left to the
 * caller.
 */
#include "kavri/src/params/sound_param_changes.h"

#include "dorvik/src/presets/record_param_changes.h"
#include "dorvik/src/presets/preset_text_writer.h"

namespace kavri::params {

namespace {

using framework::param_map::ParamChange;
using framework::params::ParamRef;

void add(std::vector<ParamChange>& out, ParamRef param, double plain) { out.push_back(ParamChange::of(param, plain)); }

// The array order is a contract with the record: attack, decay, sustain, release. Swapping two
// entries would still compile, since all four are floats.
void add_envelope(std::vector<ParamChange>& out, dorvik::params::EnvParams& env, const std::array<float, 4>& adsr) {
    add(out, env.atk, adsr[0]);
    add(out, env.dec, adsr[1]);
    add(out, env.sus, adsr[2]);
    add(out, env.rel, adsr[3]);
}

}  // namespace

std::vector<ParamChange> sound_param_changes(KavriParams& p, const dorvik::presets::PresetRecord& r,
                                             std::uint8_t preset_index) {
    std::vector<ParamChange> out;
    // Only a capacity hint that saves regrowth; the vector still grows if the helpers return more.
    out.reserve(112);
    add(out, p.model, r.model);
    add(out, p.rise, r.rise);
    add(out, p.g_dec, r.grain_decay);
    add(out, p.len, r.length);
    add(out, p.oct, r.octave);
    add(out, p.vx, r.vowel_x);
    add(out, p.vy, r.vowel_y);
    add(out, p.table, r.vowel_table);
    add(out, p.vib_r, r.vib_rate);
    add(out, p.vib_d, r.vib_depth);
    add(out, p.jitter, r.jitter);
    add(out, p.breath, r.breath);
    add(out, p.glide, r.glide);
    add(out, p.spread, r.spread);
    add_envelope(out, p.env1, r.amp_env);
    add_envelope(out, p.env2, r.mod_env);
    add(out, p.lfo1.rate, r.lfo1_rate);
    add(out, p.lfo1.shape, r.lfo1_shape);
    add(out, p.lfo2.rate, r.lfo2_rate);
    add(out, p.lfo2.shape, r.lfo2_shape);
    add(out, p.lfo1.sync, r.lfo1_sync);
    add(out, p.lfo2.sync, r.lfo2_sync);
    add(out, p.lfo1.delay, r.lfo1_delay);
    add(out, p.lfo2.delay, r.lfo2_delay);
    add(out, p.width, r.width);
    // -100 dB and below, and a NaN, are silence.
    add(out, p.gain, dorvik::presets::gain_linear_from_db(r.gain_db));
    // The live parameter array sets the count, so both record arrays need at least that many
    // entries.
    for (std::size_t k = 0; k < p.formants.size(); ++k) {
        add(out, p.formants[k].hz, r.formant_freq[k]);
        add(out, p.formants[k].db, r.formant_db[k]);
    }
    for (const ParamChange& c : dorvik::presets::fx_param_changes(p.fx, r.fx, r.mods)) out.push_back(c);
    for (const ParamChange& c : dorvik::presets::mod_slots_param_changes(p.mod.slots, r.mods)) out.push_back(c);
    // Index 0 is a real preset and is added; only 255 is skipped, which leaves the current preset
    // value alone.
    if (preset_index != no_preset_index) add(out, p.preset, preset_index);
    return out;
}

}  // namespace kavri::params
