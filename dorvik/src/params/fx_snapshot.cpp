#include "dorvik/src/params/fx_snapshot.h"

#include <cstdint>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/params/tempo_sync.h"

namespace dorvik::params {
namespace {

using effects::FxSettings;
using framework::params::FloatParam;
namespace rotary_speed = effects::rotary_speed;
namespace sweep_shape = effects::sweep_shape;

// An index in 0..count-1 as a byte; anything else is the first variant.
std::uint8_t choice_byte(std::int32_t index, std::int32_t count) noexcept {
    return index >= 0 && index < count ? static_cast<std::uint8_t>(index) : std::uint8_t{0};
}

std::uint8_t sync_division(std::int32_t index) noexcept {
    return index >= 1 && index <= 12 ? static_cast<std::uint8_t>(index) : std::uint8_t{0};
}

// The 49 smoothed settings in record order, each with its parameter. `chorus_rate`,
// `flanger_rate` and `delay_time` name where the three settings that a sync division
// replaces go.
template <class F>
void for_each_float(FxParams& fx, FxSettings& s, float& chorus_rate, float& flanger_rate, float& delay_time, F f) {
    auto& d = fx.dist;
    f(d.drive, s.dist_drive);
    f(d.tone, s.dist_tone);
    f(d.mix, s.dist_mix);
    f(d.bias, s.dist_bias);
    f(d.lcut, s.dist_low_cut);
    f(d.pres, s.dist_presence);
    f(d.xover, s.dist_xover);
    f(d.keep, s.dist_keep);

    auto& c = fx.chorus;
    f(c.rate, chorus_rate);
    f(c.depth, s.chorus_depth);
    f(c.delay, s.chorus_delay);
    f(c.mix, s.chorus_mix);
    f(c.spread, s.chorus_spread);
    f(c.phase, s.chorus_phase);
    f(c.tone, s.chorus_tone);
    f(c.drift, s.chorus_drift);

    auto& dl = fx.delay;
    f(dl.time, delay_time);
    f(dl.fb, s.delay_feedback);
    f(dl.mix, s.delay_mix);
    f(dl.lcut, s.delay_low_cut);
    f(dl.hcut, s.delay_high_cut);

    auto& r = fx.reverb;
    f(r.size, s.reverb_size);
    f(r.damp, s.reverb_damp);
    f(r.width, s.reverb_width);
    f(r.mix, s.reverb_mix);

    auto& fl = fx.flanger;
    f(fl.rate, flanger_rate);
    f(fl.depth, s.flanger_depth);
    f(fl.delay, s.flanger_delay);
    f(fl.fb, s.flanger_feedback);
    f(fl.mix, s.flanger_mix);
    f(fl.phase, s.flanger_phase);
    f(fl.damp, s.flanger_damp);

    auto& fi = fx.filter;
    f(fi.cutoff, s.fxfilter_cutoff);
    f(fi.res, s.fxfilter_res);
    f(fi.mix, s.fxfilter_mix);

    auto& e = fx.eq;
    f(e.lcut, s.eq_low_cut);
    f(e.lfreq, s.eq_low_freq);
    f(e.lgain, s.eq_low_gain);
    f(e.mfreq, s.eq_mid_freq);
    f(e.mgain, s.eq_mid_gain);
    f(e.mq, s.eq_mid_q);
    f(e.hfreq, s.eq_high_freq);
    f(e.hgain, s.eq_high_gain);
    f(e.hcut, s.eq_high_cut);
    f(e.mix, s.eq_mix);

    auto& ro = fx.rotary;
    f(ro.dist, s.rotary_distance);
    f(ro.spread, s.rotary_spread);
    f(ro.bal, s.rotary_balance);
    f(ro.mix, s.rotary_mix);
}

void read_choices(const FxParams& fx, FxSettings& s) noexcept {
    const std::int32_t speed = fx.rotary.speed.index();
    s.rotary_speed = speed == 1 || speed == 2 ? static_cast<std::uint8_t>(speed) : rotary_speed::stop;
    s.rotary_brake = fx.rotary.brake.value() ? 1 : 0;
    s.chorus_voices = static_cast<std::uint8_t>(fx.chorus.voices.value());  // the chorus clamps it
    s.fxfilter_mode = choice_byte(fx.filter.mode.index(), 4);
    s.delay_type = choice_byte(fx.delay.type.index(), 4);
    s.dist_shape = choice_byte(fx.dist.shape.index(), 3);
    s.reverb_type = choice_byte(fx.reverb.type.index(), 3);
    s.chorus_shape = fx.chorus.shape.index() == 1 ? sweep_shape::triangle : sweep_shape::sine;
    s.flanger_shape = fx.flanger.shape.index() == 1 ? sweep_shape::triangle : sweep_shape::sine;
}

std::optional<float> synced_rate(const framework::params::EnumParam& sync, float tempo_bpm) noexcept {
    const auto rate = tempo_sync_hz(sync_division(sync.index()), tempo_bpm);
    return rate.synced ? std::optional<float>(rate.hz) : std::nullopt;
}

// Groups of the bound fields: the plain ones, and the three a sync division may replace.
constexpr std::uint32_t plain_field = 1;
constexpr std::uint32_t chorus_rate_field = 2;
constexpr std::uint32_t flanger_rate_field = 4;
constexpr std::uint32_t delay_time_field = 8;

}  // namespace

FxSettings fx_params_snapshot(FxParams& fx, float tempo_bpm) noexcept {
    FxSettings s;
    float chorus_rate = 0.0f;
    float flanger_rate = 0.0f;
    float delay_time = 0.0f;
    for_each_float(fx, s, chorus_rate, flanger_rate, delay_time,
                   [](FloatParam& p, float& field) { field = p.next_smoothed(); });
    read_choices(fx, s);
    s.chorus_rate = synced_rate(fx.chorus.sync, tempo_bpm).value_or(chorus_rate);
    s.flanger_rate = synced_rate(fx.flanger.sync, tempo_bpm).value_or(flanger_rate);
    s.delay_time = delay_synced_time(fx.delay, tempo_bpm).value_or(delay_time);
    return s;
}

FxSnapshot::FxSnapshot(FxParams& fx) : fx_(fx) {
    for_each_float(fx_, settings_, chorus_rate_, flanger_rate_, delay_time_, [this](FloatParam& p, float& field) {
        const std::uint32_t group = &field == &chorus_rate_    ? chorus_rate_field
                                    : &field == &flanger_rate_ ? flanger_rate_field
                                    : &field == &delay_time_   ? delay_time_field
                                                               : plain_field;
        fields_.bind(p, field, group);
    });
    read_choices(fx_, settings_);
    apply_sync(chorus_rate_field | flanger_rate_field | delay_time_field);
}

void FxSnapshot::follow(float tempo_bpm) noexcept {
    (void)fields_.follow();
    read_choices(fx_, settings_);
    chorus_synced_ = synced_rate(fx_.chorus.sync, tempo_bpm);
    flanger_synced_ = synced_rate(fx_.flanger.sync, tempo_bpm);
    delay_synced_ = delay_synced_time(fx_.delay, tempo_bpm);
    apply_sync(chorus_rate_field | flanger_rate_field | delay_time_field);
}

void FxSnapshot::apply_sync(std::uint32_t moved) noexcept {
    if ((moved & chorus_rate_field) != 0) settings_.chorus_rate = chorus_synced_.value_or(chorus_rate_);
    if ((moved & flanger_rate_field) != 0) settings_.flanger_rate = flanger_synced_.value_or(flanger_rate_);
    if ((moved & delay_time_field) != 0) settings_.delay_time = delay_synced_.value_or(delay_time_);
}

}  // namespace dorvik::params
