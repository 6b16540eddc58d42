/*
 * Derives values from the effect parameters and builds lists of parameter changes. Modulation goes
 * from an index through one pointer table to a parameter, whose range then shapes the moved value;
 * the knob lists carry the same indexes, and the knob counts bound the pad axes. The pointer
 * table, the counts and the lists are separate tables that must be kept in agreement by hand. In
 * the other direction, the parameters are read back into a chain order or a plain settings record,
 * with choices outside their expected indexes reduced to 0.
 */
#include "dorvik/src/params/fx_services.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "dorvik/src/params/enums/fx_enums.h"
#include "dorvik/src/params/enums/sync_division.h"

namespace dorvik::params {

using framework::param_map::ParamChange;
using framework::params::FloatParam;

namespace {

// Fx deduces to FxParams or const FxParams, so one table serves both overloads of fx_mod_param and
// constness carries through to the returned pointer.
template <class Fx>
auto* mod_param(Fx& fx, std::uint8_t mod_index) noexcept {
    using P = std::conditional_t<std::is_const_v<Fx>, const FloatParam, FloatParam>;
    // The position in this table is the modulation index, so an entry inserted in the middle would
    // shift the target of every later index. The numbers in effect_knob_list repeat these
    // positions: delay.time stands at 13 here and is listed with 13 there.
    P* table[fx_mod_index_count] = {
        &fx.filter.cutoff, &fx.filter.res,   &fx.filter.mix, &fx.dist.drive,   &fx.dist.tone,     &fx.dist.mix,
        &fx.chorus.rate,   &fx.chorus.depth, &fx.chorus.mix, &fx.flanger.rate, &fx.flanger.depth, &fx.flanger.fb,
        &fx.flanger.mix,   &fx.delay.time,   &fx.delay.fb,   &fx.delay.mix,    &fx.reverb.size,   &fx.reverb.damp,
        &fx.reverb.mix,    &fx.eq.lgain,     &fx.eq.mfreq,   &fx.eq.mgain,     &fx.eq.hgain,
    };
    // The bound is tested before the lookup, so no_fx_mod_index (255) yields nullptr instead of
    // reading past the 23 entries.
    return mod_index < fx_mod_index_count ? table[mod_index] : static_cast<P*>(nullptr);
}

// Looked up by effect_index, so the numbers follow that order. Each must equal the length of the
// list effect_knob_list returns for the same effect: a larger number would let fx_pad_axes give a
// position past the end of the list.
constexpr std::array<std::size_t, effects::effect_count> knob_counts = {3, 8, 8, 7, 5, 5, 10, 4};

constexpr std::uint8_t none = no_fx_mod_index;

}  // namespace

FloatParam* fx_mod_param(FxParams& fx, std::uint8_t mod_index) noexcept { return mod_param(fx, mod_index); }

const FloatParam* fx_mod_param(const FxParams& fx, std::uint8_t mod_index) noexcept { return mod_param(fx, mod_index); }

float fx_modulated_value(const FxParams& fx, std::uint8_t mod_index, float plain, float offset) noexcept {
    const FloatParam* p = fx_mod_param(fx, mod_index);
    if (p == nullptr) return plain;
    // A broken offset must not turn a good value into NaN on the audio road.
    if (!std::isfinite(offset)) offset = 0.0f;
    const auto& range = p->range();
    // The offset is added on the normalised 0..1 scale, so the same offset covers the same share
    // of each parameter's travel whatever its unit. A value at 0.75 with an offset of 0.5 reaches
    // 1.25, is held at 1 and comes back as the top of the range.
    const float u = std::clamp(range.normalize(plain) + offset, 0.0f, 1.0f);
    return range.unnormalize(u);
}

std::optional<float> delay_synced_time(const DelayParams& delay, float tempo_bpm) noexcept {
    const std::int32_t s = delay.sync.index();
    // A negative index is caught before the cast, which would otherwise turn it into a huge
    // unsigned number.
    const auto beats = s >= 0 ? sync_division_beats(static_cast<std::size_t>(s)) : std::nullopt;
    if (!beats) return std::nullopt;
    // A tempo below 1 or no number at all counts as 1 BPM.
    const float tempo = std::isnan(tempo_bpm) ? 1.0f : std::max(tempo_bpm, 1.0f);
    // One minute holds tempo beats, so a division of one beat at 120 BPM lasts 60 * 1 / 120 = 0.5
    // seconds. Long divisions at slow tempos can pass the longest delay, hence the clamp that
    // follows.
    const float seconds = 60.0f * *beats / tempo;
    return delay.time.range().clamp(seconds);
}

// An index past the table counts as zero knobs, which fx_pad_axes relies on to return before it
// indexes the pads.
std::size_t effect_knob_count(effects::EffectKind kind) noexcept {
    const auto i = effects::effect_index(kind);
    return i < knob_counts.size() ? knob_counts[i] : 0;
}

// The order of each list has meaning beyond the panel, because pad axes are stored as positions in
// it: reordering entries makes a stored position move another knob. The param pointers lead into
// fx, so fx must outlive the list and stay in place.
std::vector<FxKnob> effect_knob_list(FxParams& fx, effects::EffectKind kind) {
    using effects::EffectKind;
    switch (kind) {
    case EffectKind::Filter:
        return {{"Cutoff", &fx.filter.cutoff, 0}, {"Resonance", &fx.filter.res, 1}, {"Mix", &fx.filter.mix, 2}};
    case EffectKind::Distortion:
        return {
            {"Drive", &fx.dist.drive, 3},        {"Tone", &fx.dist.tone, 4},       {"Mix", &fx.dist.mix, 5},
            {"Bias", &fx.dist.bias, none},       {"Low cut", &fx.dist.lcut, none}, {"Presence", &fx.dist.pres, none},
            {"Crossover", &fx.dist.xover, none}, {"Low keep", &fx.dist.keep, none}};
    case EffectKind::Chorus:
        return {{"Rate", &fx.chorus.rate, 6},    {"Depth", &fx.chorus.depth, 7},      {"Time", &fx.chorus.delay, none},
                {"Mix", &fx.chorus.mix, 8},      {"Spread", &fx.chorus.spread, none}, {"Phase", &fx.chorus.phase, none},
                {"Tone", &fx.chorus.tone, none}, {"Drift", &fx.chorus.drift, none}};
    case EffectKind::Flanger:
        return {{"Time", &fx.flanger.delay, none}, {"Feedback", &fx.flanger.fb, 11}, {"Rate", &fx.flanger.rate, 9},
                {"Depth", &fx.flanger.depth, 10},  {"Mix", &fx.flanger.mix, 12},     {"Phase", &fx.flanger.phase, none},
                {"Damp", &fx.flanger.damp, none}};
    case EffectKind::Delay:
        return {{"Time", &fx.delay.time, 13},
                {"Feedback", &fx.delay.fb, 14},
                {"Low cut", &fx.delay.lcut, none},
                {"High cut", &fx.delay.hcut, none},
                {"Mix", &fx.delay.mix, 15}};
    case EffectKind::Reverb:
        return {{"Size", &fx.reverb.size, 16},
                {"Damping", &fx.reverb.damp, 17},
                {"Width", &fx.reverb.width, none},
                {"Pre-delay", &fx.reverb.pre, none},
                {"Mix", &fx.reverb.mix, 18}};
    // Modulation indexes follow the pointer table and not the panel order: Low gain sits at
    // position 3 here but has index 19, ahead of Mid freq with 20.
    case EffectKind::EQ:
        return {{"Mid freq", &fx.eq.mfreq, 20},  {"Mid gain", &fx.eq.mgain, 21}, {"Low", &fx.eq.lfreq, none},
                {"Low gain", &fx.eq.lgain, 19},  {"Q", &fx.eq.mq, none},         {"High", &fx.eq.hfreq, none},
                {"High gain", &fx.eq.hgain, 22}, {"Low cut", &fx.eq.lcut, none}, {"High cut", &fx.eq.hcut, none},
                {"Mix", &fx.eq.mix, none}};
    case EffectKind::Rotary:
        return {{"Spread", &fx.rotary.spread, none},
                {"Distance", &fx.rotary.dist, none},
                {"Balance", &fx.rotary.bal, none},
                {"Mix", &fx.rotary.mix, none}};
    }
    // Reached when kind holds a number that matches no enumerator, which a cast from a byte can
    // produce.
    return {};
}

std::optional<std::pair<std::size_t, std::size_t>> fx_pad_axes(const FxParams& fx, effects::EffectKind kind) noexcept {
    const std::size_t n = effect_knob_count(kind);
    // Two distinct axes need at least two knobs. This also stops a kind outside the effects, whose
    // count is 0, before it is used as an index into pads.
    if (n < 2) return std::nullopt;
    const auto& pad = fx.pads[effects::effect_index(kind)];
    const auto last = static_cast<std::int64_t>(n - 1);
    const auto x = static_cast<std::size_t>(std::clamp<std::int64_t>(pad.x.value(), 0, last));
    auto y = static_cast<std::size_t>(std::clamp<std::int64_t>(pad.y.value(), 0, last));
    // Both axes may hold the same position, or meet through the clamp. With the three filter
    // knobs, x = 2 and y = 5 clamp to 2 and 2, and y then wraps round to 0.
    if (x == y) y = (x + 1) % n;
    return std::pair{x, y};
}

std::vector<ParamChange> fx_order_param_changes(FxParams& fx, std::span<const std::uint8_t> order) {
    std::vector<ParamChange> out;
    out.reserve(fx.order.size());
    for (std::size_t i = 0; i < fx.order.size(); ++i) {
        // The same shift as in FxSlotParams::make: byte 0 becomes slot value 1, and 255 wraps to
        // 0, no effect.
        const std::uint8_t v = i < order.size() ? static_cast<std::uint8_t>(order[i] + 1) : 0;
        auto& slot = fx.order[i].kind;
        out.push_back(ParamChange::of(slot, v));
    }
    return out;
}

// The slot values go on as they stand, still counted from 1 with 0 for none; fx_order_from_slots
// does the conversion and the repair.
effects::FxOrder fx_order_from_params(const FxParams& fx) noexcept {
    std::array<std::int32_t, effects::effect_count> slots{};
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = fx.order[i].kind.value();
    return effects::fx_order_from_slots(slots);
}

std::vector<ParamChange> fx_reset_param_changes(FxParams& fx) {
    std::vector<ParamChange> out;
    // Four more than the slots: three syncs and the reverb pre-delay.
    out.reserve(fx.order.size() + 4);
    for (auto& slot : fx.order) out.push_back(ParamChange::of(slot.kind, slot.kind.default_value()));
    for (auto* sync : {&fx.chorus.sync, &fx.flanger.sync, &fx.delay.sync}) {
        const std::int32_t d = sync->default_index();
        // Default indexes 1..12 are kept and anything else becomes 0, the same rule sync_division
        // in the snapshot code applies to the current index.
        out.push_back(ParamChange::of(*sync, (d >= 1 && d <= 12) ? d : 0));
    }
    out.push_back(ParamChange::of(fx.reverb.pre, fx.reverb.pre.default_value()));
    return out;
}

// Reads value() on const parameters, so no smoother advances and the call does not disturb running
// ramps, unlike fx_params_snapshot. The sync choices and the reverb pre-delay are not copied into
// the record.
effects::FxSettings fx_settings_from_params(const FxParams& fx) noexcept {
    effects::FxSettings s;
    s.dist_drive = fx.dist.drive.value();
    s.dist_tone = fx.dist.tone.value();
    s.dist_mix = fx.dist.mix.value();
    s.dist_bias = fx.dist.bias.value();
    s.dist_low_cut = fx.dist.lcut.value();
    s.dist_presence = fx.dist.pres.value();
    s.dist_xover = fx.dist.xover.value();
    s.dist_keep = fx.dist.keep.value();
    s.chorus_rate = fx.chorus.rate.value();
    s.chorus_depth = fx.chorus.depth.value();
    s.chorus_delay = fx.chorus.delay.value();
    s.chorus_mix = fx.chorus.mix.value();
    s.chorus_spread = fx.chorus.spread.value();
    s.chorus_phase = fx.chorus.phase.value();
    s.chorus_tone = fx.chorus.tone.value();
    s.chorus_drift = fx.chorus.drift.value();
    s.delay_time = fx.delay.time.value();  // unchanged also while a division is chosen
    s.delay_feedback = fx.delay.fb.value();
    s.delay_mix = fx.delay.mix.value();
    s.delay_low_cut = fx.delay.lcut.value();
    s.delay_high_cut = fx.delay.hcut.value();
    s.reverb_size = fx.reverb.size.value();
    s.reverb_damp = fx.reverb.damp.value();
    s.reverb_width = fx.reverb.width.value();
    s.reverb_mix = fx.reverb.mix.value();
    s.flanger_rate = fx.flanger.rate.value();
    s.flanger_depth = fx.flanger.depth.value();
    s.flanger_delay = fx.flanger.delay.value();
    s.flanger_feedback = fx.flanger.fb.value();
    s.flanger_mix = fx.flanger.mix.value();
    s.flanger_phase = fx.flanger.phase.value();
    s.flanger_damp = fx.flanger.damp.value();
    s.fxfilter_cutoff = fx.filter.cutoff.value();
    s.fxfilter_res = fx.filter.res.value();
    s.fxfilter_mix = fx.filter.mix.value();
    s.eq_low_cut = fx.eq.lcut.value();
    s.eq_low_freq = fx.eq.lfreq.value();
    s.eq_low_gain = fx.eq.lgain.value();
    s.eq_mid_freq = fx.eq.mfreq.value();
    s.eq_mid_gain = fx.eq.mgain.value();
    s.eq_mid_q = fx.eq.mq.value();
    s.eq_high_freq = fx.eq.hfreq.value();
    s.eq_high_gain = fx.eq.hgain.value();
    s.eq_high_cut = fx.eq.hcut.value();
    s.eq_mix = fx.eq.mix.value();
    s.rotary_distance = fx.rotary.dist.value();
    s.rotary_spread = fx.rotary.spread.value();
    s.rotary_balance = fx.rotary.bal.value();
    s.rotary_mix = fx.rotary.mix.value();

    const auto index_below = [](std::int32_t i, std::int32_t count) {
        return static_cast<std::uint8_t>(i >= 0 && i < count ? i : 0);
    };
    // For choices with three variants: 1 and 2 pass, while 0, 3 or -1 give 0.
    const auto one_or_two = [](std::int32_t i) { return static_cast<std::uint8_t>(i == 1 || i == 2 ? i : 0); };
    s.fxfilter_mode = index_below(fx.filter.mode.index(), static_cast<std::int32_t>(enum_count<FilterMode>));
    s.delay_type = index_below(fx.delay.type.index(), static_cast<std::int32_t>(enum_count<DelayType>));
    s.dist_shape = one_or_two(fx.dist.shape.index());
    s.reverb_type = one_or_two(fx.reverb.type.index());
    s.rotary_speed = one_or_two(fx.rotary.speed.index());
    s.chorus_shape = fx.chorus.shape.index() == 1 ? 1 : 0;
    s.flanger_shape = fx.flanger.shape.index() == 1 ? 1 : 0;
    s.rotary_brake = fx.rotary.brake.value() ? 1 : 0;
    // The mask keeps the low 8 bits, so the byte is not limited to a valid voice count here.
    s.chorus_voices = static_cast<std::uint8_t>(fx.chorus.voices.value() & 0xFF);
    return s;
}

ParamChange float_param_change(FloatParam& param, float plain) { return ParamChange::of(param, plain); }

}  // namespace dorvik::params
