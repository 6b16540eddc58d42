/*
 * Fills one settings record for the current sample from the effect parameters. The floats come
 * first, each taken by stepping its smoother; then the choices are read and reduced to known
 * variants; last, the chorus rate, flanger rate and delay time are overwritten if their sync
 * yields a value. That order matters, because the synced values replace numbers already written to
 * the record. The smoothers live in the parameters, so each call changes state that the next one
 * continues from.
 */
#include "dorvik/src/params/fx_snapshot.h"

#include <cstdint>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/params/tempo_sync.h"

namespace dorvik::params {
namespace {

using effects::FxSettings;
namespace rotary_speed = effects::rotary_speed;
namespace sweep_shape = effects::sweep_shape;

// An index in 0..count-1 as a byte; anything else is the first variant.
std::uint8_t choice_byte(std::int32_t index, std::int32_t count) noexcept {
    // With a count of 4, index 3 passes and both 4 and -1 give 0. Testing before the cast matters,
    // since 256 cut to a byte would look like a valid 0 by accident and 257 like 1.
    return index >= 0 && index < count ? static_cast<std::uint8_t>(index) : std::uint8_t{0};
}

// Unlike choice_byte, the range starts at 1 and includes 12, so 13 and -1 give 0 just as 0 does.
std::uint8_t sync_division(std::int32_t index) noexcept {
    return index >= 1 && index <= 12 ? static_cast<std::uint8_t>(index) : std::uint8_t{0};
}

}  // namespace

// Takes fx by non-const reference because next_smoothed moves the ramps on. A second call within
// the same sample would run them at double speed, so callers that only want to look at the values
// should use fx_settings_from_params.
FxSettings fx_params_snapshot(FxParams& fx, float tempo_bpm) noexcept {
    FxSettings s;
    auto& d = fx.dist;
    s.dist_drive = d.drive.next_smoothed();
    s.dist_tone = d.tone.next_smoothed();
    s.dist_mix = d.mix.next_smoothed();
    s.dist_bias = d.bias.next_smoothed();
    s.dist_low_cut = d.lcut.next_smoothed();
    s.dist_presence = d.pres.next_smoothed();
    s.dist_xover = d.xover.next_smoothed();
    s.dist_keep = d.keep.next_smoothed();

    auto& c = fx.chorus;
    s.chorus_rate = c.rate.next_smoothed();
    s.chorus_depth = c.depth.next_smoothed();
    s.chorus_delay = c.delay.next_smoothed();
    s.chorus_mix = c.mix.next_smoothed();
    s.chorus_spread = c.spread.next_smoothed();
    s.chorus_phase = c.phase.next_smoothed();
    s.chorus_tone = c.tone.next_smoothed();
    s.chorus_drift = c.drift.next_smoothed();

    auto& dl = fx.delay;
    s.delay_time = dl.time.next_smoothed();
    s.delay_feedback = dl.fb.next_smoothed();
    s.delay_mix = dl.mix.next_smoothed();
    s.delay_low_cut = dl.lcut.next_smoothed();
    s.delay_high_cut = dl.hcut.next_smoothed();

    auto& r = fx.reverb;
    s.reverb_size = r.size.next_smoothed();
    s.reverb_damp = r.damp.next_smoothed();
    s.reverb_width = r.width.next_smoothed();
    s.reverb_mix = r.mix.next_smoothed();

    auto& fl = fx.flanger;
    s.flanger_rate = fl.rate.next_smoothed();
    s.flanger_depth = fl.depth.next_smoothed();
    s.flanger_delay = fl.delay.next_smoothed();
    s.flanger_feedback = fl.fb.next_smoothed();
    s.flanger_mix = fl.mix.next_smoothed();
    s.flanger_phase = fl.phase.next_smoothed();
    s.flanger_damp = fl.damp.next_smoothed();

    auto& f = fx.filter;
    s.fxfilter_cutoff = f.cutoff.next_smoothed();
    s.fxfilter_res = f.res.next_smoothed();
    s.fxfilter_mix = f.mix.next_smoothed();

    auto& e = fx.eq;
    s.eq_low_cut = e.lcut.next_smoothed();
    s.eq_low_freq = e.lfreq.next_smoothed();
    s.eq_low_gain = e.lgain.next_smoothed();
    s.eq_mid_freq = e.mfreq.next_smoothed();
    s.eq_mid_gain = e.mgain.next_smoothed();
    s.eq_mid_q = e.mq.next_smoothed();
    s.eq_high_freq = e.hfreq.next_smoothed();
    s.eq_high_gain = e.hgain.next_smoothed();
    s.eq_high_cut = e.hcut.next_smoothed();
    s.eq_mix = e.mix.next_smoothed();

    auto& ro = fx.rotary;
    s.rotary_distance = ro.dist.next_smoothed();
    s.rotary_spread = ro.spread.next_smoothed();
    s.rotary_balance = ro.bal.next_smoothed();
    s.rotary_mix = ro.mix.next_smoothed();

    const std::int32_t speed = ro.speed.index();
    s.rotary_speed = speed == 1 || speed == 2 ? static_cast<std::uint8_t>(speed) : rotary_speed::stop;
    s.rotary_brake = ro.brake.value() ? 1 : 0;
    s.chorus_voices = static_cast<std::uint8_t>(c.voices.value());  // the chorus clamps it
    // These counts are written out by hand and must follow the number of variants of each choice;
    // a variant added without raising its count here would read as 0. fx_settings_from_params
    // takes the filter and delay counts from enum_count instead.
    s.fxfilter_mode = choice_byte(f.mode.index(), 4);
    s.delay_type = choice_byte(dl.type.index(), 4);
    s.dist_shape = choice_byte(d.shape.index(), 3);
    s.reverb_type = choice_byte(r.type.index(), 3);
    s.chorus_shape = c.shape.index() == 1 ? sweep_shape::triangle : sweep_shape::sine;
    s.flanger_shape = fl.shape.index() == 1 ? sweep_shape::triangle : sweep_shape::sine;

    // The free rate has already been stepped above, so its ramp keeps running while a division is
    // chosen and is up to date when sync is turned off. The synced rate goes into the record
    // directly, without a ramp.
    if (const auto rate = tempo_sync_hz(sync_division(c.sync.index()), tempo_bpm); rate.synced) {
        s.chorus_rate = rate.hz;
    }
    if (const auto rate = tempo_sync_hz(sync_division(fl.sync.index()), tempo_bpm); rate.synced) {
        s.flanger_rate = rate.hz;
    }
    // Delay sync takes the raw parameter group, as delay_synced_time checks the index itself and
    // returns empty when there is no division, leaving the smoothed time in place.
    if (const auto time = delay_synced_time(dl, tempo_bpm)) s.delay_time = *time;
    return s;
}

}  // namespace dorvik::params
