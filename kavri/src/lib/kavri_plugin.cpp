#include "kavri/src/lib/kavri_plugin.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "dorvik/src/params/fx_services.h"
#include "framework/src/log/log.h"
#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/envelope.h"
#include "kavri/src/dsp/fast_math.h"
#include "kavri/src/dsp/voice_lfo.h"
#include "kavri/src/dsp/mod_matrix.h"
#include "kavri/src/params/kavri_state.h"

namespace kavri::lib {

using dorvik::effects::FxSettings;
using dsp::clamp_low;

float steal_fade_step(float sample_rate) noexcept { return 1.0f / std::max(0.003f * sample_rate, 1.0f); }

float choke_fade_step(float sample_rate) noexcept { return 1.0f / (0.003f * sample_rate); }

float smoothing_coeff_5ms(float sample_rate) noexcept {
    const bool usable = std::isfinite(sample_rate) && sample_rate > 0.0f;
    const float a = usable ? -1.0f / (std::max(sample_rate, 1.0f) * 0.005f) : -1.0f / 240.0f;
    return 1.0f - std::exp(a);
}

namespace {

constexpr float default_tempo = 120.0f;
constexpr float two_pi_15 = 94.24778f;          // 2π · 15 Hz: the renderer's DC blocker
constexpr float voice_mix_scale = 0.35355338f;  // 1 / (2√2)
constexpr float output_scale = 2.645f;
constexpr float quarter_pi = 0.7853982f;
using dorvik::params::first_fx_destination;
using dorvik::params::fx_destination_count;
constexpr auto pan_destination = static_cast<std::size_t>(dorvik::params::ModDestination::Pan);
constexpr auto amp_destination = static_cast<std::size_t>(dorvik::params::ModDestination::Amp);
constexpr float amp_top = 4.0f;  // the largest Amp factor
using dorvik::params::ModSource;

// The settings field each effect destination moves, in destination order.
constexpr std::array<float FxSettings::*, fx_destination_count> fx_destination_fields{
    &FxSettings::fxfilter_cutoff, &FxSettings::fxfilter_res, &FxSettings::fxfilter_mix,   &FxSettings::dist_drive,
    &FxSettings::dist_tone,       &FxSettings::dist_mix,     &FxSettings::chorus_rate,    &FxSettings::chorus_depth,
    &FxSettings::chorus_mix,      &FxSettings::flanger_rate, &FxSettings::flanger_depth,  &FxSettings::flanger_feedback,
    &FxSettings::flanger_mix,     &FxSettings::delay_time,   &FxSettings::delay_feedback, &FxSettings::delay_mix,
    &FxSettings::reverb_size,     &FxSettings::reverb_damp,  &FxSettings::reverb_mix,     &FxSettings::eq_low_gain,
    &FxSettings::eq_mid_freq,     &FxSettings::eq_mid_gain,  &FxSettings::eq_high_gain,
};

// One step of a one-pole towards `target`; a result that is not finite or as good as there
// lands on the target, so one bad value never sticks.
float smooth_towards(float value, float target, float coeff) noexcept {
    const float next = value + coeff * (target - value);
    if (!std::isfinite(next) || std::fabs(next - target) <= 1e-5f) return target;
    return next;
}

// Starts a stolen voice's pending note; its release while it waited carries over.
void start_pending(dsp::Voice& v) noexcept {
    const dsp::NoteStart start = *v.pending;
    const bool released = v.pending_released;
    v.pending.reset();
    v.steal_fade = 1.0f;
    v.pending_released = false;
    v.start(start);
    if (released) v.gate_off = true;
}

// The host's table of the parameter tree. A tree whose ids clash is a fault of this build; it is
// logged and the host then sees no parameters rather than wrong ones.
framework::param_map::HostParams host_table(params::KavriParams& params) {
    std::string error;
    if (auto table = framework::param_map::HostParams::build(params.param_map(), &error)) return std::move(*table);
    framework::log::error("kavri::lib", "parameter table: {}", error);
    return *framework::param_map::HostParams::build({});
}

}  // namespace

KavriPlugin::KavriPlugin(EditorMaker make_editor)
    : handles_(make_editor_handles()),
      road_(*handles_.params),
      make_editor_(make_editor),
      editor_state_(make_editor_state()),
      redraw_flag_(std::make_shared<std::atomic<bool>>(true)),
      pool_(*handles_.params, *handles_.note_queue),
      publisher_(handles_, redraw_flag_),
      host_params_(host_table(*handles_.params)) {
    fade_.set_rate(sample_rate_);
}

bool KavriPlugin::initialize(float sample_rate) {
    sample_rate_ = sample_rate;
    fx_chain_ = std::make_unique<dorvik::effects::FxChain>(sample_rate_);
    dc_coeff_ = std::exp(-two_pi_15 / sample_rate_);
    smooth_coeff_ = smoothing_coeff_5ms(sample_rate_);
    steal_step_ = steal_fade_step(sample_rate_);
    choke_step_ = choke_fade_step(sample_rate_);
    fade_.set_rate(sample_rate_);
    initialized_ = true;
    return true;
}

dorvik::effects::FxChain& KavriPlugin::chain() const {
    if (!fx_chain_) [[unlikely]]
        fx_chain_ = std::make_unique<dorvik::effects::FxChain>(44100.0f);
    return *fx_chain_;
}

void KavriPlugin::reset() {
    chain().reset();
    midi_.reset();
    pedal_smoothed_ = 0.0f;
    pedal_latch_smoothed_ = 0.0f;
}

std::string KavriPlugin::save_state() { return params::save_state_json(*handles_.params, host_params_->entries()); }

bool KavriPlugin::restore_state(std::string json) {
    return params::restore_state_json(*handles_.params, host_params_->entries(), std::move(json), initialized_);
}

std::shared_ptr<framework::gui::EditorFactory> KavriPlugin::editor() {
    return make_editor_ ? make_editor_(editor_state_, handles_, redraw_flag_) : nullptr;
}

void KavriPlugin::silence() noexcept {
    for (dsp::Voice& v : pool_.voices()) {
        v.active = false;
        v.pending.reset();
        v.steal_fade = 1.0f;
        v.pending_released = false;
    }
    chain().reset();
}

bool KavriPlugin::audible() const noexcept {
    // A tail that left the last sample within a 24-bit step of silence ends in no audible step.
    constexpr float quiet = 0x1p-24f;
    const bool tail = !chain().idle() && (std::fabs(last_output_[0]) > quiet || std::fabs(last_output_[1]) > quiet);
    return tail ||
           std::any_of(pool_.voices().begin(), pool_.voices().end(), [](const dsp::Voice& v) { return v.active; });
}

void KavriPlugin::apply_note_item(const NoteItem& item) noexcept {
    switch (item.kind) {
    case NoteItem::Kind::note_on: pool_.start_note(item.note, item.velocity); break;
    case NoteItem::Kind::release: pool_.release_note(item.note); break;
    case NoteItem::Kind::choke: pool_.choke_note(item.note); break;
    }
}

void KavriPlugin::apply_note_action(NoteAction action, Block& block) noexcept {
    while (const auto item = action.next()) {
        // While the old sound fades, the notes wait for the new one.
        if (fade_.active()) [[unlikely]] {
            if (fade_.defer(*item)) continue;
            // More than the fade keeps: the new sound now, or, while it is still on its way, the
            // end of a note without its start.
            if (!take_new_sound(block)) {
                if (item->kind == NoteItem::Kind::note_on) continue;
                fade_.drop_note_ons(item->note);
            }
        }
        apply_note_item(*item);
    }
}

void KavriPlugin::process(const framework::AudioOutput& output, const framework::ProcessContext& context) {
    Block block = start_block(context);
    const auto events = context.events;
    const std::uint32_t n = output.frames;
    block.frames = n;
    float* const left = output.channels.size() > 0 ? output.channels[0] : nullptr;
    float* const right = output.channels.size() > 1 ? output.channels[1] : nullptr;

    std::size_t next_event = 0;
    const auto dispatch = [&](std::size_t count) {
        for (; next_event < count; ++next_event) {
            apply_note_action(note_event_dispatch(midi_, events[next_event]), block);
        }
    };
    if (!can_sound(events)) {
        block.silent = true;
        render_silence(left, right, n);
    } else {
        // Spans between the events' samples; the last sample also takes any event that lies past
        // the block, so no note-off is ever lost.
        for (std::uint32_t s = 0; s < n;) {
            std::size_t due = next_event;
            while (due < events.size() && (events[due].timing <= s || s + 1 == n)) ++due;
            if (due != next_event) {
                dispatch(due);
                take_events(block);
            }
            const std::uint32_t end =
                next_event < events.size() ? std::min(static_cast<std::uint32_t>(events[next_event].timing), n - 1) : n;
            const std::uint32_t to = std::max(end, s + 1);
            render_span(left, right, s, to, block);
            s = to;
        }
    }
    // A block of no samples still takes its events.
    dispatch(events.size());
    publish(block);
}

KavriPlugin::Block KavriPlugin::start_block(const framework::ProcessContext& context) {
    params::KavriParams& p = *handles_.params;
    const float tempo = context.tempo ? static_cast<float>(*context.tempo) : default_tempo;

    // A sound on its way (the editor's load or paste, the host's state load) is read by no block
    // until all of it has arrived: such a block plays on with the last whole reading, so the sound
    // never drops out and no note takes values from both.
    Block block;
    block.tempo = tempo;
    block.latency = context.latency;
    // While the old sound fades nothing is read: it fades with its own settings, and the fade's
    // end reads whatever sound has arrived by then.
    if (!fade_.active()) {
        const params::SoundArrival::Reading reading(p.sound_arrival);
        if (reading.whole()) {
            // A new sound silences the voices: the editor's load or paste, and a host's state load
            // that brings another factory sound; a host's load of the same one keeps them. What
            // sounds fades out first, and the new sound's notes start once it is in.
            if (!take_sound_change()) {
                read_parameters(tempo);
            } else if (fade_.can_fade() && audible()) {
                fade_.start();
            } else {
                silence();
                read_parameters(tempo);
            }
        }
    }
    if (context.latency != nullptr) context.latency->record(chain().latency());

    block.watched = handles_.display_feed->watched();
    for (const dsp::Voice& v : pool_.voices()) {
        if (v.active && (!block.newest_valid || v.serial > block.newest_serial)) {
            block.newest_serial = v.serial;
            block.newest_valid = true;
        }
    }
    block.published_sources = controller_sources();
    // The editor's notes wait in their queue while a fade runs.
    if (!fade_.active()) pool_.drain_gui_notes();

    // The controllers the voices' sums were made from may have moved between blocks (a reset
    // drops the pedals), and so may the bend.
    take_events(block);
    return block;
}

bool KavriPlugin::take_sound_change() noexcept {
    params::KavriParams& p = *handles_.params;
    const std::int32_t preset_index = p.preset.index();
    const std::uint8_t preset = preset_index >= 1 && preset_index <= 99 ? static_cast<std::uint8_t>(preset_index) : 0;
    const bool changed = p.sound_changed.exchange(false, std::memory_order_acq_rel);
    const bool new_sound = changed || (current_preset_ != no_preset_seen && current_preset_ != preset);
    current_preset_ = preset;
    return new_sound;
}

void KavriPlugin::read_parameters(float tempo) noexcept {
    params::KavriParams& p = *handles_.params;
    p.fx.apply_to_chain(chain());
    if (road_.follow(tempo, sample_rate_)) publisher_.params_moved();
    pool_.follow_start_values();
}

bool KavriPlugin::take_new_sound(Block& block) noexcept {
    if (fade_.phase() == SoundFade::Phase::fading) {
        silence();
        fade_.mark_silent();
    }
    {
        const params::SoundArrival::Reading reading(handles_.params->sound_arrival);
        if (!reading.whole()) return false;
        // A second sound that came during the fade is the one read: its change is this one.
        (void)take_sound_change();
        read_parameters(block.tempo);
    }
    if (block.latency != nullptr) block.latency->record(chain().latency());
    pool_.drain_gui_notes();
    for (const NoteItem& item : fade_.finish()) apply_note_item(item);
    take_events(block);
    return true;
}

float KavriPlugin::step_fade(Block& block) noexcept {
    const float gain = fade_.step();
    if (gain > 0.0f) return gain;
    return take_new_sound(block) ? 1.0f : 0.0f;
}

dsp::ModSourceValues KavriPlugin::controller_sources() const noexcept {
    return dsp::controller_source_values(
        {midi_.mod_wheel, midi_.pitch_bend, midi_.aftertouch, midi_.breath, pedal_smoothed_, pedal_latch_smoothed_});
}

void KavriPlugin::take_controllers(Block& block) noexcept {
    const dsp::ModSourceValues now = controller_sources();
    block.controllers_moved =
        static_cast<std::uint16_t>(block.controllers_moved | dsp::differing_sources(now, controller_values_));
    controller_values_ = now;
}

void KavriPlugin::take_events(Block& block) noexcept {
    block.bend_ratio = dsp::exp2_fast(static_cast<float>(road_.bend()) * midi_.pitch_bend / 12.0f);
    take_controllers(block);
}

void KavriPlugin::step_road() noexcept {
    if (!road_.step()) [[likely]]
        return;
    ++routes_generation_;
    for (dsp::Voice& v : pool_.voices()) dsp::clear_stale_sums(road_.previous_routes(), road_.routes(), v.mod_sums);
    dsp::clear_stale_sums(road_.previous_routes(), road_.routes(), fallback_sums_);
}

bool KavriPlugin::can_sound(std::span<const framework::NoteEvent> events) const noexcept {
    // Silent for sure: no voice and no event to start one, every effect off and stopped, the
    // controllers' smoothing settled.
    return !events.empty() || !fx_chain_->idle() || fade_.active() ||
           std::any_of(pool_.voices().begin(), pool_.voices().end(), [](const dsp::Voice& v) { return v.active; }) ||
           pedal_smoothed_ != (midi_.pedal_down ? 1.0f : 0.0f) ||
           pedal_latch_smoothed_ != (midi_.pedal_latch ? 1.0f : 0.0f) || expression_smoothed_ != midi_.expression;
}

void KavriPlugin::render_silence(float* left, float* right, std::uint32_t frames) noexcept {
    // Only the ramps move, sample by sample as ever.
    for (std::uint32_t s = 0; s < frames; ++s) step_road();
    handles_.osc_buffer->push_zeros(frames);
    if (frames > 0) last_output_ = {0.0f, 0.0f};
    if (left != nullptr) std::fill_n(left, frames, 0.0f);
    if (right != nullptr) std::fill_n(right, frames, 0.0f);
}

// Inline: it runs for every voice and sample, and a call there costs more than a voice's pan.
[[gnu::always_inline]] inline void KavriPlugin::render_voice(dsp::Voice& v, Block& block, VoiceSample& sample) noexcept {
    const float sr = sample_rate_;
    const dsp::ModRoutes& routes = sample.inputs.routes;

    float g = 1.0f;
    if (v.pending) {
        if (!std::isfinite(sr)) {
            start_pending(v);
        } else {
            v.steal_fade -= steal_step_;
            if (sr <= 0.0f || v.steal_fade <= 0.0f) {
                start_pending(v);
            } else {
                const float f = v.steal_fade;
                g = (3.0f - 2.0f * f) * f * f;
            }
        }
    }
    v.steal_gain = g;

    bool choke_done = false;
    if (v.choking) {
        v.choke_level -= choke_step_;
        choke_done = !(v.choke_level > 0.0f);
    }

    v.step_env1(road_.env1(), sr);
    if (v.onset_ceiling < amp_top) {
        v.onset_ceiling = std::min(v.onset_ceiling + dsp::attack_step(sr, road_.env1()), amp_top);
    }

    if (choke_done || (v.gate_off && v.env1.stage == dsp::EnvelopeStage::Idle)) {
        if (!v.pending) {
            v.active = false;
            return;
        }
        start_pending(v);
        g = 1.0f;
        v.steal_gain = 1.0f;
    }

    // A voice computes only what the routes read, and what only a period's start reads, only
    // then; the newest one, at the sample it shows an open editor, every source and sum.
    const bool newest = block.newest_valid && v.serial == block.newest_serial;
    const bool shown = newest && sample.shown;
    const std::uint16_t now = shown ? routes.sources : routes.per_sample_sources;
    v.advance_modulation(road_.env2(), road_.lfo1(), road_.lfo2(), sr,
                         shown || (now & dsp::source_bit(ModSource::Lfo1)) != 0,
                         shown || (now & dsp::source_bit(ModSource::Lfo2)) != 0);
    v.moved_sources = static_cast<std::uint16_t>(v.moved_sources | block.controllers_moved);
    v.refresh_modulation(sample.inputs, now);
    const dsp::ModSums& sums = v.mod_sums;

    if (newest) {
        block.published_sources = v.source_values(controller_values_);
        block.newest_sums = &sums;
        sample.captured = true;
    }

    const float x = v.render_sample(road_.voice(), v.modulation, sr, dc_coeff_, &sample.inputs);

    // The ceiling only bites where a route to Amp outruns Env 1's attack.
    const float amp = std::min(clamp_low(sums[amp_destination], 0.0f, amp_top), v.onset_ceiling);
    float a = g * amp * x * v.velocity_gain;
    if (v.choking) a *= v.choke_level;

    const float q = clamp_low(sums[pan_destination] + v.spread_offset * road_.spread(), -1.0f, 1.0f);
    if (q != v.last_pan) {
        const float theta = (q + 1.0f) * quarter_pi;
        v.pan_gains = {std::sqrt(2.0f) * std::cos(theta), std::sqrt(2.0f) * std::sin(theta)};
        v.last_pan = q;
    }
    sample.left += v.pan_gains[0] * a;
    sample.right += v.pan_gains[1] * a;
}

void KavriPlugin::render_span(float* left, float* right, std::uint32_t from, std::uint32_t to, Block& block) noexcept {
    // While the effects' settings hold still, the chain's input gathers into a run that the chain
    // takes slot by slot: all eight effects' code outgrows the instruction cache, one effect's not.
    std::uint32_t gathered = 0;
    const auto pass_gathered = [&](std::uint32_t next) {
        if (gathered == 0) return;
        fx_chain_->process_span(gathered_left_.data(), gathered_right_.data(), gathered, road_.fx());
        const std::uint32_t first = next - gathered;
        for (std::uint32_t i = 0; i < gathered; ++i) {
            write_output(gathered_left_[i], gathered_right_[i], gathered_gain_[i], 1.0f, first + i, left, right);
        }
        gathered = 0;
    };

    for (std::uint32_t s = from; s < to; ++s) {
        // A new sound's fade, taken sample by sample: its end silences and reads the new sound
        // before this sample's snapshots.
        float fade = 1.0f;
        const bool fading = fade_.active();
        if (fading) [[unlikely]] {
            pass_gathered(s);
            fade = step_fade(block);
        }

        // 2.-5. The per-sample snapshots: only what ramps moves.
        step_road();
        const dsp::ModRoutes& routes = road_.routes();

        // 8. Pedal sources; a settled one stays where it is.
        const float pedal_target = midi_.pedal_down ? 1.0f : 0.0f;
        const float latch_target = midi_.pedal_latch ? 1.0f : 0.0f;
        if (pedal_smoothed_ != pedal_target || pedal_latch_smoothed_ != latch_target) [[unlikely]] {
            if (pedal_smoothed_ != pedal_target) {
                pedal_smoothed_ = smooth_towards(pedal_smoothed_, pedal_target, smooth_coeff_);
            }
            if (pedal_latch_smoothed_ != latch_target) {
                pedal_latch_smoothed_ = smooth_towards(pedal_latch_smoothed_, latch_target, smooth_coeff_);
            }
            take_controllers(block);
        }

        // 10. Voices.
        VoiceSample sample{{routes, routes_generation_, controller_values_, block.bend_ratio, road_.lfo1(),
                            road_.lfo2()},
                           block.watched && s + 1 == block.frames};
        for (dsp::Voice& v : pool_.voices()) {
            if (v.active) render_voice(v, block, sample);
        }
        block.controllers_moved = 0;

        // 12. Output stage.
        float l = sample.left * voice_mix_scale;
        float r = sample.right * voice_mix_scale;
        const float mid = (l + r) * 0.5f;
        const float side = road_.width() * (l - r) * 0.5f;
        l = mid + side;
        r = mid - side;
        if (!routes.moves_effects && !road_.fx_ramping() && !fading) [[likely]] {
            gathered_left_[gathered] = l;
            gathered_right_[gathered] = r;
            gathered_gain_[gathered] = output_gain();
            if (++gathered == gathered_left_.size()) pass_gathered(s + 1);
            continue;
        }
        pass_gathered(s);
        if (routes.moves_effects) {
            // 11. Effect destinations, from the newest voice or, without it, the block-start sources.
            FxSettings fx_settings = road_.fx();
            const dsp::ModSums* m = block.newest_sums;
            if (!sample.captured) {
                dsp::matrix_sum(routes, block.published_sources, fallback_sums_);
                m = &fallback_sums_;
            }
            for (std::uint8_t k = 0; k < fx_destination_count; ++k) {
                const float offset = (*m)[first_fx_destination + k];
                if (offset == 0.0f) continue;
                float& field = fx_settings.*fx_destination_fields[k];
                field = dorvik::params::fx_modulated_value(handles_.params->fx, k, field, offset);
            }
            std::tie(l, r) = fx_chain_->process(l, r, fx_settings);
        } else {
            std::tie(l, r) = fx_chain_->process(l, r, road_.fx());
        }
        write_output(l, r, output_gain(), fade, s, left, right);
    }
    pass_gathered(to);
}

float KavriPlugin::output_gain() noexcept {
    if (expression_smoothed_ != midi_.expression) {
        expression_smoothed_ += smooth_coeff_ * (midi_.expression - expression_smoothed_);
        if (!std::isfinite(expression_smoothed_)) expression_smoothed_ = midi_.expression;
    }
    return road_.gain() * expression_smoothed_ * output_scale;
}

void KavriPlugin::write_output(float l, float r, float gain, float fade, std::uint32_t s, float* left,
                               float* right) noexcept {
    // The fade comes after the guard, so that an output held at the bound fades as smoothly.
    l = guard_output_sample(l * gain) * fade;
    r = guard_output_sample(r * gain) * fade;
    last_output_ = {l, r};
    handles_.osc_buffer->push((l + r) * 0.5f);
    if (left != nullptr) left[s] = l;
    if (right != nullptr) right[s] = r;
}

void KavriPlugin::publish(const Block& block) {
    publisher_.publish({block.watched, block.published_sources, block.newest_sums, block.frames, block.silent,
                        pool_.voices(), pool_.last_note_hz()});
}

}  // namespace kavri::lib
