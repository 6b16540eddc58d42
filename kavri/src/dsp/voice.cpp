#include "kavri/src/dsp/voice.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/params/enums/mod_source.h"
#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/count_cast.h"
#include "kavri/src/dsp/fast_math.h"
#include "kavri/src/dsp/interpolate_formants.h"
#include "kavri/src/dsp/rng.h"

namespace kavri::dsp {

namespace {

constexpr float silent_level_db = -60.0f;

// The rate at which the breath's level was voiced. White noise of a fixed level spreads its
// energy over the whole band, so a band-pass of fixed width keeps less of it the higher the rate:
// the noise is scaled by the square root of the power the same band-pass passes at 48 kHz over
// what it passes here, so it sounds the same at every rate.
constexpr float breath_reference_rate = 48000.0f;

// The share of white noise's power that a unit-peak trapezoidal band-pass passes, with
// g = tan(pi fc / rate) and damping d. Roughly d g, so about 1 / rate, but the tangent's warp
// narrows high bands at low rates: a square-root rule was 0.7 dB off for F3 at 192 kHz.
float band_noise_power(float g, float damping) noexcept {
    const float dg = damping * g;
    return dg / (1.0f + g * g + dg);
}

// The factor that gives a prepared breath band-pass at this rate the noise power it has at the
// reference rate; exactly 1 there.
float breath_rate_gain(const dorvik::effects::Svf& band, float damping, float sr) noexcept {
    if (sr == breath_reference_rate) return 1.0f;
    const float fc = std::min(band.cached_cutoff, 0.45f * breath_reference_rate);
    const float g_ref = std::tan(fc * 3.14159274f / breath_reference_rate);
    const float here = band_noise_power(band.g, damping);
    const float there = band_noise_power(g_ref, damping);
    return here > 0.0f && there > 0.0f ? std::sqrt(there / here) : 1.0f;
}

// Period skipping: at octave 1, 2 and 3 only every 2nd, 4th and 8th period sounds; fractional
// values attenuate the skipped periods instead.
float octave_gain(float octave, std::uint32_t period) noexcept {
    const float o1 = std::min(1.0f, octave);
    if (o1 <= 0.0f) return 1.0f;
    float gain = period % 2 == 0 ? 1.0f : 1.0f - o1;
    const float o2 = clamp_low(octave - 1.0f, 0.0f, 1.0f);
    if (o2 > 0.0f && period % 4 != 0) gain *= 1.0f - o2;
    const float o3 = clamp_low(octave - 2.0f, 0.0f, 1.0f);
    if (o3 > 0.0f && period % 8 != 0) gain *= 1.0f - o3;
    return gain;
}

float unit_u32(std::uint32_t x) noexcept { return static_cast<float>(x) * 0x1p-32f; }

using dorvik::params::ModSource;
constexpr std::size_t at(ModSource s) noexcept { return static_cast<std::size_t>(s); }

}  // namespace

ModSourceValues controller_source_values(const ControllerSources& c) noexcept {
    ModSourceValues v{};
    v[at(ModSource::ModWheel)] = c.mod_wheel;
    v[at(ModSource::PitchBend)] = c.pitch_bend;
    v[at(ModSource::Aftertouch)] = c.aftertouch;
    v[at(ModSource::Breath)] = c.breath;
    v[at(ModSource::Pedal)] = c.pedal;
    v[at(ModSource::PedalLatch)] = c.pedal_latch;
    return v;
}

void Voice::start(const NoteStart& start) noexcept {
    note_hz = 440.0f * std::exp2((static_cast<float>(start.note) - 69.0f) / 12.0f);
    note = start.note;
    serial = start.serial;
    velocity = start.velocity;
    velocity_gain = start.velocity_gain;
    active = true;
    gate_off = false;
    choking = false;
    pending.reset();
    steal_fade = 1.0f;
    pending_released = false;
    steal_gain = 1.0f;
    choke_level = 1.0f;

    // Modulation, seeded from the serial so that a note's randomness is a function of it.
    const std::uint64_t s = serial;
    env1 = Envelope{0.0f, EnvelopeStage::Attack};
    onset_ceiling = 0.0f;
    env2 = Envelope{0.0f, EnvelopeStage::Attack};
    lfo1 = lfo_seed(s, lfo1_salt);
    lfo2 = lfo_seed(s, lfo2_salt);
    lfo1_offset = unit_from(s * 0xbf58476d1ce4e5b9ULL);
    lfo2_offset = unit_from(s * 0xc2b2ae3d27d4eb4fULL);
    lfo1_offset_bits = lfo_offset_bits(lfo1_offset);
    lfo2_offset_bits = lfo_offset_bits(lfo2_offset);
    random = 2.0f * unit_from(s * 0xd6e8feb86659fd93ULL) - 1.0f;
    spread_offset = 2.0f * unit_from(s * 0x94d049bb133111ebULL) - 1.0f;
    lfo_out = {0.0f, 0.0f};
    lfos_behind = 0;
    elapsed = 0.0f;
    moved_sources = all_sources_moved;
    sums_valid = false;

    const float from = start.glide_from.value_or(note_hz);
    log2_frequency = std::log2(std::max(0.000001, static_cast<double>(from)));
    glide_started = true;
    frequency = from;

    // Phase 1 makes the first rendered sample begin a period.
    period_phase = 1.0f;
    period_counter = 0;
    jitter_deviation = 0.0f;

    vibrato_phase = 0;
    vibrato_offset = unit_from(s * 0x9e3779b97f4a7c15ULL);
    vibrato_offset_bits = phase_increment(vibrato_offset);

    grains.clear();
    for (PulseTrain& train : trains) train.active = false;
    breath_f2.reset();
    breath_f3.reset();
    dc_in = dc_out = 0.0f;
    breath_envelope = 0.0f;
    breath_tuned = false;

    const auto noise_seed = static_cast<std::uint32_t>(splitmix64(note ^ s)) | 1U;
    jitter_state = noise_seed;
    breath_state = noise_seed;
}

void Voice::step_lfo_output(std::size_t i, const LfoRate& rate) noexcept {
    const float out = i == 0 ? lfo_step_bits(lfo1, lfo1_offset_bits, rate, elapsed)
                             : lfo_step_bits(lfo2, lfo2_offset_bits, rate, elapsed);
    if (out != lfo_out[i]) moved_sources |= i == 0 ? source_bit(ModSource::Lfo1) : source_bit(ModSource::Lfo2);
    lfo_out[i] = out;
}

void Voice::catch_up_lfos(const ModulationInputs& in) noexcept {
    // The output the step of this sample would have given: the phase has moved already, and
    // lfo_time is the time that step reads.
    if ((lfos_behind & 1U) != 0 && (in.routes.sources & source_bit(ModSource::Lfo1)) != 0) {
        lfo_out[0] = lfo_output_bits(lfo1, lfo1_offset_bits, in.lfo1, lfo_time);
        lfos_behind &= 2U;
    }
    if ((lfos_behind & 2U) != 0 && (in.routes.sources & source_bit(ModSource::Lfo2)) != 0) {
        lfo_out[1] = lfo_output_bits(lfo2, lfo2_offset_bits, in.lfo2, lfo_time);
        lfos_behind &= 1U;
    }
}

void Voice::sum_modulation(const ModulationInputs& in) noexcept {
    if (lfos_behind != 0) catch_up_lfos(in);
    matrix_sum(in.routes, source_values(in.controllers), mod_sums);
    modulation = make_voice_modulation(in.bend_ratio, mod_sums);
    modulation_bend = in.bend_ratio;
    moved_sources = 0;
    summed_routes = in.routes_generation;
    sums_valid = true;
}

ModSourceValues Voice::source_values(const ModSourceValues& controller_values) const noexcept {
    ModSourceValues v = controller_values;
    v[at(ModSource::Env1)] = env1.level;
    v[at(ModSource::Env2)] = env2.level;
    v[at(ModSource::Lfo1)] = lfo_out[0];
    v[at(ModSource::Lfo2)] = lfo_out[1];
    v[at(ModSource::Velocity)] = velocity;
    v[at(ModSource::KeyTrack)] = clamp_low((static_cast<float>(note) - 60.0f) / 60.0f, -1.0f, 1.0f);
    v[at(ModSource::Random)] = random;
    return v;
}

float Voice::render_sample(const VoiceSettings& settings, const VoiceModulation& mod, float sample_rate,
                           float dc_coeff, const ModulationInputs* at_period_start) noexcept {
    if (!(sample_rate > 0.0f) || !std::isfinite(sample_rate)) return 0.0f;
    const float sr = sample_rate;
    const float inverse_rate = 1.0f / sr;  // off the pitch chain, unlike a division there

    // 1. Glide.
    float target = note_hz * mod.pitch_ratio;
    if (std::isfinite(target)) {
        if (target != cached_target) {
            cached_target = target;
            cached_target_log2 = std::log2(std::max(0.000001, static_cast<double>(target)));
        }
        const double j = cached_target_log2;
        if (!glide_started) {
            log2_frequency = j;
            glide_started = true;
        } else if (!(settings.glide >= 0.000001f) || std::abs(j - log2_frequency) < 0.000001) {
            log2_frequency = j;
        } else {
            const float g = std::min(settings.glide, 600.0f);
            if (g != cached_glide || sr != cached_rate) {
                cached_glide = g;
                cached_rate = sr;
                cached_glide_coeff = 1.0 - std::exp(-1.0 / (static_cast<double>(sr) * g));
            }
            log2_frequency += (j - log2_frequency) * cached_glide_coeff;
            target = static_cast<float>(std::exp2(log2_frequency));
        }
        frequency = target;
    }

    // 2. Vibrato.
    float vibrato_cents = 0.0f;
    const float depth = clamp_low(settings.vibrato_depth + 100.0f * mod.vibrato_depth, 0.0f, 200.0f);
    if (depth > 0.0f) {
        if (settings.vibrato_rate != cached_vibrato_rate || sr != cached_vibrato_sr) {
            cached_vibrato_rate = settings.vibrato_rate;
            cached_vibrato_sr = sr;
            cached_vibrato_increment = phase_increment(static_cast<double>(settings.vibrato_rate) / sr);
        }
        vibrato_phase += cached_vibrato_increment;
        const std::uint64_t p = vibrato_phase + vibrato_offset_bits;
        vibrato_cents = depth * sin_turns(static_cast<float>(p >> 40) * 0x1p-24f);
    }

    // 3. Fundamental (the vibrato swings at most 200 cents, a sixth of an octave). Below a 32 Hz
    // sample rate the bounds would cross; the upper one is raised to the lower so f0 stays at 8 Hz
    // there.
    const float f0 = clamp_low(frequency * exp2_near_zero(vibrato_cents * (1.0f / 1200.0f)) * (1.0f + jitter_deviation),
                               8.0f, std::max(8.0f, 0.25f * sr));
    fundamental = f0;

    // 4. Period clock.
    period_phase += f0 * inverse_rate;
    if (period_phase >= 1.0f) {
        const float e = period_phase - 1.0f;
        const float offset = e * sr / f0;  // samples since the exact period start
        period_phase = std::min(e, 0.999f);
        // `mod` is this voice's own record here, so the sums made now reach it.
        if (at_period_start != nullptr) refresh_modulation(*at_period_start, at_period_start->routes.sources);
        start_period(settings, mod, sr, offset);
    }

    // 6., 7. Events.
    float sum = grains.render();
    if (trains_running) {
        bool any = false;
        for (PulseTrain& train : trains) {
            sum += train.render();
            any = any || train.active;
        }
        trains_running = any;
    }

    // 8. Breath, skipped whole while it and its modulation are 0.
    const float breath = clamp_low(settings.breath + mod.breath, 0.0f, 1.0f);
    if (breath > 0.0f) [[unlikely]]
        sum += render_breath(breath, sr);

    // 9. DC blocker.
    if (!std::isfinite(dc_in) || !std::isfinite(dc_out)) dc_in = dc_out = 0.0f;
    const float y = sum - dc_in + dc_coeff * dc_out;
    dc_in = sum;
    dc_out = y;
    return y;
}

void Voice::start_period(const VoiceSettings& settings, const VoiceModulation& mod, float sr, float offset) noexcept {
    const float f0 = fundamental;
    const std::uint32_t period = ++period_counter;

    // Jitter: the pitch deviation applies from the next sample on, the amplitude at once.
    float amplitude_jitter = 1.0f;
    const float jitter = clamp_low(settings.jitter + mod.jitter, 0.0f, 1.0f);
    if (jitter > 0.0f) {
        const std::uint32_t s1 = xorshift32(jitter_state);
        const std::uint32_t s2 = xorshift32(s1);
        jitter_state = s2;
        jitter_deviation = (2.0f * unit_u32(s1) - 1.0f) * 0.04f * jitter;
        amplitude_jitter = std::max(0.0f, 1.0f + (2.0f * unit_u32(s2) - 1.0f) * 0.4f * jitter);
    } else {
        jitter_deviation = 0.0f;
    }

    const FormantSet formants = interpolate_formants(settings, mod);
    const float rise = clamp_low(settings.rise * std::exp2(3.0f * mod.rise), 0.0003f, 0.02f);
    const float length = clamp_low(settings.length * std::exp2(2.0f * mod.length), 0.002f, 0.2f);
    const float octave = clamp_low(settings.octave + 3.0f * mod.octave, 0.0f, 3.0f);
    const float amplitude = amplitude_jitter * octave_gain(octave, period);
    const float f = clamp_low(offset, 0.0f, 1.0f);

    if (!settings.vosim) {
        if (amplitude > 0.00001f) {
            // A grain never outlasts 30 periods.
            const float grain_length = std::min(length, 30.0f / std::max(1.0f, f0));
            FofGrainStart grain;
            grain.total = floor_count(sr * grain_length, 4);
            grain.attack = std::min(floor_count(sr * rise, 1), grain.total / 2);
            grain.release = std::min(floor_count(0.3f * grain_length * sr, 1), grain.total - grain.attack);
            grain.release_start = grain.total - grain.release;
            grain.offset = f;
            const auto peaks = fof_grain_params(formants, f0, static_cast<float>(grain.attack) / sr);
            for (std::size_t k = 0; k < formant_count; ++k) {
                const Formant& fm = formants.formants[k];
                if (!(fm.level > silent_level_db)) continue;
                grain.amplitude = peaks[k] * 0.5f * amplitude;
                grain.frequency = fm.frequency;
                grain.bandwidth = fm.bandwidth;
                grains.start(k, grain, sr);
            }
        }
    } else if (!(amplitude > 0.00001f)) {
        for (PulseTrain& train : trains) train.active = false;
    } else {
        for (std::size_t k = 0; k < formant_count; ++k) {
            const Formant& fm = formants.formants[k];
            PulseTrain& train = trains[k];
            if (!(fm.level > silent_level_db)) {
                train.active = false;
                continue;
            }
            const PulseTrainStart p =
                pulse_train_params(fm.frequency, fm.bandwidth, fm.level, f0, length, rise, amplitude, sr);
            const float fc = std::min(fm.frequency, 0.45f * sr);
            train.phase = f * fc / sr;
            train.increment = fc / sr;
            train.index = 0;
            train.count = p.count;
            train.width = p.width;
            train.amplitude = p.amplitude;
            train.decay = p.decay;
            train.active = true;
            trains_running = true;
        }
    }

    breath_envelope = std::min(amplitude, 1.0f);
    breath_period_f0 = f0;
    breath_tuned = false;
    snapshot = VoiceSnapshot{true, rise, length, octave, formants};
}

void Voice::tune_breath(float sr) noexcept {
    breath_envelope_decay = std::exp(-4.0f * breath_period_f0 / sr);  // e^-4 over one period
    const Formant& f2 = snapshot.formants.formants[1];
    const Formant& f3 = snapshot.formants.formants[2];
    const float q2 = clamp_low(1.0f - 1.5f * f2.bandwidth / std::max(1.0f, f2.frequency), 0.0f, 0.9f);
    const float q3 = clamp_low(1.0f - 1.5f * f3.bandwidth / std::max(1.0f, f3.frequency), 0.0f, 0.9f);
    const float d2 = dorvik::effects::Svf::damping(q2);
    const float d3 = dorvik::effects::Svf::damping(q3);
    breath_f2.prepare(f2.frequency, d2, sr);
    breath_f3.prepare(f3.frequency, d3, sr);
    // 2(1 − q) is the filter's damping: each band-pass has unit gain at its centre.
    breath_weight_f2 = breath_rate_gain(breath_f2, d2, sr) * 2.0f * (1.0f - q2);
    breath_weight_f3 = breath_rate_gain(breath_f3, d3, sr) * 0.7f * 2.0f * (1.0f - q3);
}

float Voice::render_breath(float b, float sr) noexcept {
    // The filters follow the period's formants; tuned at the period's first breath sample, which
    // gives what tuning at its start would.
    if (!breath_tuned) {
        tune_breath(sr);
        breath_tuned = true;
    }
    breath_envelope *= breath_envelope_decay;
    breath_state = xorshift32(breath_state);
    const float x = (breath_envelope * 0.65f + 0.35f) * signed_unit(breath_state);
    const float y2 = breath_f2.run(x).band;
    const float y3 = breath_f3.run(x).band;
    return 0.5f * b * (breath_weight_f2 * y2 + breath_weight_f3 * y3);
}

}  // namespace kavri::dsp
