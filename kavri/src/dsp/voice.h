// One voice of the instrument: its note and gate state, its envelopes and LFOs, and the FOF and
// VOSIM renderer that turns a pitch-period clock and five formants into one mono sample per call.
// Fixed storage only: 5 × 32 grains and 5 pulse trains live inside the voice.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "dorvik/src/effects/svf.h"
#include "kavri/src/dsp/envelope.h"
#include "kavri/src/dsp/fof_bank.h"
#include "kavri/src/dsp/voice_lfo.h"
#include "kavri/src/dsp/mod_matrix.h"
#include "kavri/src/dsp/note_start.h"
#include "kavri/src/dsp/pulse_train.h"
#include "kavri/src/dsp/voice_records.h"

namespace kavri::dsp {

// What the most recent period start used; read for the editor's displays.
struct VoiceSnapshot {
    bool valid = false;
    float rise = 0.0f;    // s
    float length = 0.0f;  // s
    float octave = 0.0f;
    FormantSet formants;
};

// The controller sources every voice shares in one sample.
struct ControllerSources {
    float mod_wheel = 0.0f;
    float pitch_bend = 0.0f;
    float aftertouch = 0.0f;
    float breath = 0.0f;
    float pedal = 0.0f;        // smoothed
    float pedal_latch = 0.0f;  // smoothed
};

// The thirteen sources with the per-voice ones at 0: what the displays show with no voice.
[[nodiscard]] ModSourceValues controller_source_values(const ControllerSources& controllers) noexcept;

// What every voice's modulation is made from in one sample.
struct ModulationInputs {
    const ModRoutes& routes;
    std::uint64_t routes_generation;  // counts the rebuilds of the routes
    const ModSourceValues& controllers;
    float bend_ratio;
    const LfoRate& lfo1;
    const LfoRate& lfo2;
};

struct Voice {
    // identity
    std::uint8_t note = 0;
    bool active = false;
    std::uint64_t serial = 0;

    // gate (run by the note handling)
    bool gate_off = false;
    bool choking = false;
    std::optional<NoteStart> pending;
    float steal_fade = 1.0f;
    bool pending_released = false;
    float steal_gain = 1.0f;
    float choke_level = 1.0f;

    // note
    float note_hz = 0.0f;
    float velocity = 0.0f;
    float velocity_gain = 1.0f;

    // modulation
    Envelope env1;
    // The most the Amp factor may be: from 0 at the note's start it rises at Env 1's attack rate
    // (stepped with Env 1 by the caller), so no route to Amp brings a note in faster than its attack.
    float onset_ceiling = 0.0f;
    Envelope env2;
    LfoState lfo1;
    LfoState lfo2;
    float lfo1_offset = 0.0f;  // cycles, [0, 1)
    float lfo2_offset = 0.0f;
    std::uint64_t lfo1_offset_bits = 0;  // the offsets as phase bits
    std::uint64_t lfo2_offset_bits = 0;
    std::array<float, 2> lfo_out{};  // the LFO outputs, as of the last sample that computed them
    std::uint8_t lfos_behind = 0;    // bit i: LFO i moved on without computing lfo_out[i]
    float lfo_time = 0.0f;           // the elapsed time this sample's LFO steps read
    float random = 0.0f;             // [-1, 1), fixed for the note
    float elapsed = 0.0f;            // s since the note started
    float spread_offset = 0.0f;      // [-1, 1)
    // This voice's matrix sums and the renderer's record made from them, kept from sample to
    // sample: the sums hold zeros outside the destinations the current routes write.
    ModSums mod_sums{};
    VoiceModulation modulation{};
    float modulation_bend = 1.0f;  // the bend ratio in modulation.pitch_ratio
    // The sources that moved since mod_sums were summed (bit s: ModSource s), marked where each
    // moves, and the generation of the routes they were summed for. Sums made again from sources
    // that did not move would be the same, so they are made only when a routed one moved.
    std::uint16_t moved_sources = all_sources_moved;
    std::uint64_t summed_routes = 0;
    bool sums_valid = false;

    // panning (the caller's equal-power pan cache; NaN makes the first sample compute it)
    float last_pan = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 2> pan_gains{1.0f, 1.0f};

    // glide: a one-pole slide of the log2 frequency
    double log2_frequency = 0.0;
    bool glide_started = false;
    float frequency = 0.0f;  // Hz, after glide
    float cached_target = std::numeric_limits<float>::quiet_NaN();
    double cached_target_log2 = 0.0;
    float cached_glide = std::numeric_limits<float>::quiet_NaN();
    float cached_rate = std::numeric_limits<float>::quiet_NaN();
    double cached_glide_coeff = 0.0;

    // vibrato
    std::uint64_t vibrato_phase = 0;
    float vibrato_offset = 0.0f;  // cycles
    std::uint64_t vibrato_offset_bits = 0;
    float cached_vibrato_rate = std::numeric_limits<float>::quiet_NaN();
    float cached_vibrato_sr = std::numeric_limits<float>::quiet_NaN();
    std::uint64_t cached_vibrato_increment = 0;

    // pitch-period clock
    float period_phase = 0.0f;
    std::uint32_t period_counter = 0;
    float jitter_deviation = 0.0f;
    std::uint32_t jitter_state = 1;
    float fundamental = 0.0f;  // Hz, the last f0

    // events
    FofBanks grains;
    std::array<PulseTrain, formant_count> trains;
    bool trains_running = false;  // a train may be active; false once the trains have all ended

    // breath noise, band-passed at F2 and F3
    std::uint32_t breath_state = 1;
    float breath_envelope = 0.0f;
    float breath_envelope_decay = 0.0f;
    dorvik::effects::Svf breath_f2{dorvik::effects::svf_mode::bandpass};
    dorvik::effects::Svf breath_f3{dorvik::effects::svf_mode::bandpass};
    float breath_weight_f2 = 0.0f;  // the band-passes follow the period's formants
    float breath_weight_f3 = 0.0f;
    float breath_period_f0 = 0.0f;  // the period's f0, for the envelope's decay
    bool breath_tuned = false;      // the filters and the decay are the current period's

    // DC blocker
    float dc_in = 0.0f;
    float dc_out = 0.0f;

    VoiceSnapshot snapshot;

    // (Re)starts the voice for a note at once, with no fade: running grains and trains stop.
    void start(const NoteStart& start) noexcept;

    // Env 1 for one sample, marking it moved when its level changed; the caller steps it first,
    // before it decides whether the voice ends.
    void step_env1(const EnvelopeSettings& settings, float sample_rate) noexcept {
        const float before = env1.level;
        envelope_step(env1, gate_off, sample_rate, settings);
        if (env1.level != before) moved_sources |= source_bit(ModSource::Env1);
    }

    // Env 2, both LFOs and the note's elapsed time for one sample, marking what moved. An LFO
    // whose output is not wanted this sample moves on without computing it, and `lfo_out` keeps
    // its last value. Inline: a held note's Env 2 and unread LFOs cost a few instructions here.
    void advance_modulation(const EnvelopeSettings& env2_settings, const LfoRate& lfo1_rate, const LfoRate& lfo2_rate,
                            float sample_rate, bool want_lfo1 = true, bool want_lfo2 = true) noexcept {
        const float env2_before = env2.level;
        envelope_step(env2, gate_off, sample_rate, env2_settings);
        if (env2.level != env2_before) moved_sources |= source_bit(ModSource::Env2);
        lfo_time = elapsed;
        if (want_lfo1) {
            step_lfo_output(0, lfo1_rate);
            lfos_behind &= 2U;
        } else {
            // Its output is not known, so it counts as moved.
            lfo_advance_bits(lfo1, lfo1_offset_bits, lfo1_rate);
            lfos_behind |= 1U;
            moved_sources |= source_bit(ModSource::Lfo1);
        }
        if (want_lfo2) {
            step_lfo_output(1, lfo2_rate);
            lfos_behind &= 1U;
        } else {
            lfo_advance_bits(lfo2, lfo2_offset_bits, lfo2_rate);
            lfos_behind |= 2U;
            moved_sources |= source_bit(ModSource::Lfo2);
        }
        elapsed += 1.0f / sample_rate;
    }

    // The thirteen modulation sources of this voice in ModSource order, from the values every voice
    // shares (controller_source_values()).
    [[nodiscard]] ModSourceValues source_values(const ModSourceValues& controller_values) const noexcept;

    // Makes mod_sums and `modulation` current for this sample as far as the sources in `wanted`
    // go: summed again when the routes changed or a routed source among them moved, the pitch
    // ratio made again when only the bend moved. Sums from routes whose sources are not wanted
    // yet may lag; a refresh with all the routes' sources brings every sum up to date.
    void refresh_modulation(const ModulationInputs& in, std::uint16_t wanted) noexcept {
        if (!sums_valid || summed_routes != in.routes_generation || (moved_sources & in.routes.sources & wanted) != 0)
            [[unlikely]] {
            sum_modulation(in);
        } else if (in.bend_ratio != modulation_bend) [[unlikely]] {
            modulation = make_voice_modulation(in.bend_ratio, mod_sums);
            modulation_bend = in.bend_ratio;
        }
    }

    // One mono sample. `dc_coeff` is exp(-2π · 15 / sample rate). A sample rate that is not finite
    // or not above 0 renders silence and leaves the voice as it is. With `at_period_start`, `mod`
    // must be this voice's `modulation`: a period's start first brings it up to date from them,
    // so that the sums only a period's start reads are made only then.
    [[nodiscard]] float render_sample(const VoiceSettings& settings, const VoiceModulation& mod, float sample_rate,
                                      float dc_coeff, const ModulationInputs* at_period_start = nullptr) noexcept;

private:
    // One LFO's step with its output into lfo_out[i], marking it moved when the output changed.
    void step_lfo_output(std::size_t i, const LfoRate& rate) noexcept;
    void catch_up_lfos(const ModulationInputs& in) noexcept;
    void sum_modulation(const ModulationInputs& in) noexcept;
    void start_period(const VoiceSettings& settings, const VoiceModulation& mod, float sample_rate,
                      float offset) noexcept;
    void tune_breath(float sample_rate) noexcept;
    // One sample of the noise at breath b (above 0).
    [[nodiscard]] float render_breath(float b, float sample_rate) noexcept;
};

}  // namespace kavri::dsp
