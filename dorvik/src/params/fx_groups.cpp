/*
 * Turns one effect settings record into the parameter groups of the eight effects. Each make reads
 * its own fields of the record, passes them through small helpers that fix range, smoothing, unit
 * and text form, and returns a struct filled by position. param_map then pairs each parameter with
 * a short id. Nothing is restored through deserialize_fields, which only hands its keys to the
 * trace. The groups share the helpers and the log target but do not refer to each other, so one
 * effect can be changed alone.
 */
#include "dorvik/src/params/fx_groups.h"

#include <string>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/builders.h"
#include "dorvik/src/params/enums/fx_enums.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/skew.h"
#include "dorvik/src/params/value_text.h"
#include "framework/src/params/formatters.h"
#include "framework/src/state/persisted_fields.h"

namespace dorvik::params {

using framework::param_map::param_entry;
using framework::params::BoolParam;
using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::IntParam;
using framework::params::IntRange;
using framework::params::SmoothingStyle;

namespace {

// All eight groups trace under this target, so the target alone does not tell which effect was
// given an unclaimed key.
constexpr std::string_view fx_log_target = "dorvik::params::fx";

// A plain effect float: smoothed over 20 ms unless said otherwise, 2 decimals.
FloatParam knob(std::string name, float value, FloatRange range, std::string unit = {},
                SmoothingStyle smoothing = SmoothingStyle::linear(20.0f), int decimals = 2) {
    // The decimals go only to the text formatter; the default value itself is passed on unrounded.
    // Unit, smoothing and decimals are positional, so a caller that wants other decimals has to
    // spell out the two before them.
    return FloatParam(std::move(name), value, range)
        .with_smoother(smoothing)
        .with_unit(std::move(unit))
        .with_value_to_string(framework::params::rounded_value_to_string(decimals));
}

// For the 0..1 amounts. It takes knob's defaults: no unit, 20 ms of smoothing and two decimals.
FloatParam unit_knob(std::string name, float value) {
    return knob(std::move(name), value, FloatRange::linear(0.0f, 1.0f));
}

// An effect is on by default when its mix is above 0 (a mix that is no number gives off).
BoolParam on_switch(std::string name, float mix) { return BoolParam(std::move(name), mix > 0.0f); }

// A settings byte that names no variant falls back to the first one.
template <class E>
EnumParam choice(std::string name, std::uint8_t index) {
    // The bound is the variant count of E. With 13 variants, as in SyncDivision, 12 is kept while
    // 13 or 255 becomes 0.
    const auto i = index < enum_count<E> ? static_cast<std::int32_t>(index) : 0;
    // Labels and ids come from the same E as the bound. The record's byte carries no type, so the
    // template argument at the call has to name the enum that the byte is meant for; a wrong one
    // would compile and show the wrong choices.
    return EnumParam(std::move(name), i, enum_display_names<E>(), enum_ids<E>());
}

// The synced rates and times always start free-running: the record has no field for them.
EnumParam sync_choice(std::string name) { return choice<SyncDivision>(std::move(name), 0); }

}  // namespace

// --- filter

FilterParams FilterParams::make(const effects::FxSettings& s) {
    // The order has to follow the fields of FilterParams; cutoff, res and mix share a type, so a
    // swap would go unnoticed by the compiler. One record value sets both the switch and the mix
    // knob: a mix of 0.3 starts the filter on at 0.3, a mix of 0 starts it off.
    return FilterParams{
        on_switch("Filter On", s.fxfilter_mix),
        choice<FilterMode>("Filter Mode", s.fxfilter_mode),
        freq_param("Filter Cutoff", s.fxfilter_cutoff, 20.0f, 20000.0f),
        unit_knob("Filter Resonance", s.fxfilter_res),
        unit_knob("Filter Mix", s.fxfilter_mix),
    };
}

// "on" and "mix" occur in the maps of all eight effects, and "rate", "sync" or "type" in several.
// The ids are therefore unique only within a group, and it takes the enclosing prefix to tell them
// apart.
framework::param_map::ParamMap FilterParams::param_map() {
    return {param_entry(on, "on"), param_entry(mode, "mode"), param_entry(cutoff, "cutoff"), param_entry(res, "res"),
            param_entry(mix, "mix")};
}

// Const, and no parameter is touched: the keys are only passed to the trace.
void FilterParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- distortion

DistortionParams DistortionParams::make(const effects::FxSettings& s) {
    // Drive, bias and presence go through knob because their ranges differ from 0..1; tone, mix
    // and keep use unit_knob. Drive starts at 1 rather than 0, bias is symmetric around 0, and
    // presence runs from 0 to 12 dB with no negative side.
    return DistortionParams{
        on_switch("Dist On", s.dist_mix),
        knob("Dist Drive", s.dist_drive, FloatRange::skewed(1.0f, 20.0f, skew_half)),
        unit_knob("Dist Tone", s.dist_tone),
        unit_knob("Dist Mix", s.dist_mix),
        choice<DistortionShape>("Dist Shape", s.dist_shape),
        knob("Dist Bias", s.dist_bias, FloatRange::linear(-1.0f, 1.0f)),
        freq_param("Dist Low Cut", s.dist_low_cut, 20.0f, 800.0f),
        knob("Dist Presence", s.dist_presence, FloatRange::linear(0.0f, 12.0f), " dB"),
        freq_param("Dist Crossover", s.dist_xover, 60.0f, 500.0f),
        unit_knob("Dist Keep", s.dist_keep),
    };
}

// Ids are independent of the display names: renaming "Dist Low Cut" leaves "lcut" as it is, and
// the reverse.
framework::param_map::ParamMap DistortionParams::param_map() {
    return {param_entry(on, "on"),     param_entry(drive, "drive"), param_entry(tone, "tone"),
            param_entry(mix, "mix"),   param_entry(shape, "shape"), param_entry(bias, "bias"),
            param_entry(lcut, "lcut"), param_entry(pres, "pres"),   param_entry(xover, "xover"),
            param_entry(keep, "keep")};
}

void DistortionParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- chorus

ChorusParams ChorusParams::make(const effects::FxSettings& s) {
    // Rate and sync work as a pair. Sync starts at index 0, shown as "Hz", where the rate in its
    // own unit applies, so the record's chorus_rate is what counts at first. The extra last
    // argument of freq_param_with_off sits on the upper bound, 20000, for the tone; for the EQ low
    // cut it sits on the lower one.
    return ChorusParams{
        on_switch("Chorus On", s.chorus_mix),
        knob("Chorus Rate", s.chorus_rate, FloatRange::skewed(0.05f, 10.0f, skew_steep), " Hz"),
        sync_choice("Chorus Sync"),
        knob("Chorus Depth", s.chorus_depth, FloatRange::linear(0.0f, 15.0f), " ms"),
        knob("Chorus Delay", s.chorus_delay, FloatRange::linear(1.0f, 25.0f), " ms"),
        unit_knob("Chorus Mix", s.chorus_mix),
        IntParam("Chorus Voices", s.chorus_voices, IntRange{1, 4}),
        unit_knob("Chorus Spread", s.chorus_spread),
        choice<SweepShape>("Chorus Shape", s.chorus_shape),
        knob("Chorus Phase", s.chorus_phase, FloatRange::linear(0.0f, 180.0f), "\u00B0"),
        freq_param_with_off("Chorus Tone", s.chorus_tone, 1000.0f, 20000.0f, 20000.0f),
        unit_knob("Chorus Drift", s.chorus_drift),
    };
}

// Rate and sync are both listed, whichever of them is in effect, so choosing a note length does
// not remove the free rate from the map.
framework::param_map::ParamMap ChorusParams::param_map() {
    return {param_entry(on, "on"),         param_entry(rate, "rate"),     param_entry(sync, "sync"),
            param_entry(depth, "depth"),   param_entry(delay, "delay"),   param_entry(mix, "mix"),
            param_entry(voices, "voices"), param_entry(spread, "spread"), param_entry(shape, "shape"),
            param_entry(phase, "phase"),   param_entry(tone, "tone"),     param_entry(drift, "drift")};
}

void ChorusParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- flanger

FlangerParams FlangerParams::make(const effects::FxSettings& s) {
    // Close to the chorus but with tighter ranges: depth runs from 0.1 to 7 ms instead of 0 to 15,
    // delay from 1 to 15 ms instead of 1 to 25. Feedback may take either sign and stops at 0.95 in
    // magnitude, short of unity, where a feedback loop would no longer decay.
    return FlangerParams{
        on_switch("Flanger On", s.flanger_mix),
        knob("Flanger Rate", s.flanger_rate, FloatRange::skewed(0.05f, 10.0f, skew_steep), " Hz"),
        sync_choice("Flanger Sync"),
        knob("Flanger Depth", s.flanger_depth, FloatRange::linear(0.1f, 7.0f), " ms"),
        knob("Flanger Delay", s.flanger_delay, FloatRange::linear(1.0f, 15.0f), " ms"),
        knob("Flanger Feedback", s.flanger_feedback, FloatRange::linear(-0.95f, 0.95f)),
        unit_knob("Flanger Mix", s.flanger_mix),
        choice<SweepShape>("Flanger Shape", s.flanger_shape),
        knob("Flanger Phase", s.flanger_phase, FloatRange::linear(0.0f, 180.0f), "\u00B0"),
        freq_param("Flanger Damp", s.flanger_damp, 500.0f, 20000.0f),
    };
}

// The feedback is listed as "fb", the same id the delay uses.
framework::param_map::ParamMap FlangerParams::param_map() {
    return {param_entry(on, "on"),       param_entry(rate, "rate"),   param_entry(sync, "sync"),
            param_entry(depth, "depth"), param_entry(delay, "delay"), param_entry(fb, "fb"),
            param_entry(mix, "mix"),     param_entry(shape, "shape"), param_entry(phase, "phase"),
            param_entry(damp, "damp")};
}

void FlangerParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- delay

DelayParams DelayParams::make(const effects::FxSettings& s) {
    // The time asks for three decimals because its range starts at 0.02 s: with two, 0.025 s could
    // not be told from a neighbouring value. Feedback is 0 to 0.95, without the flanger's negative
    // half. The ranges of low cut (20 to 2000) and high cut (500 to 20000) overlap, so a low cut
    // above the high cut is a possible setting.
    return DelayParams{
        on_switch("Delay On", s.delay_mix),
        choice<DelayType>("Delay Type", s.delay_type),
        sync_choice("Delay Sync"),
        // Unsmoothed: a gliding time would pitch-bend the echoes.
        knob("Delay Time", s.delay_time, FloatRange::skewed(0.02f, 2.0f, skew_half), " s", SmoothingStyle::none(), 3),
        knob("Delay Feedback", s.delay_feedback, FloatRange::linear(0.0f, 0.95f)),
        freq_param("Delay Low Cut", s.delay_low_cut, 20.0f, 2000.0f),
        freq_param("Delay High Cut", s.delay_high_cut, 500.0f, 20000.0f),
        unit_knob("Delay Mix", s.delay_mix),
    };
}

framework::param_map::ParamMap DelayParams::param_map() {
    return {param_entry(on, "on"), param_entry(type, "type"), param_entry(sync, "sync"), param_entry(time, "time"),
            param_entry(fb, "fb"), param_entry(lcut, "lcut"), param_entry(hcut, "hcut"), param_entry(mix, "mix")};
}

void DelayParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- reverb

ReverbParams ReverbParams::make(const effects::FxSettings& s) {
    // Pre-delay starts at 0 whatever the record holds. It skips knob, which would add a smoother
    // and the plain rounding. The value is kept in seconds, 0 to 0.25, while its text is in
    // milliseconds, so both converters are needed: without the second, a typed 100 would be taken
    // as 100 seconds.
    return ReverbParams{
        on_switch("Reverb On", s.reverb_mix),
        choice<ReverbType>("Reverb Type", s.reverb_type),
        unit_knob("Reverb Size", s.reverb_size),
        unit_knob("Reverb Damp", s.reverb_damp),
        unit_knob("Reverb Width", s.reverb_width),
        unit_knob("Reverb Mix", s.reverb_mix),
        FloatParam("Reverb Pre-delay", 0.0f, FloatRange::linear(0.0f, 0.25f))
            .with_unit(" ms")
            .with_value_to_string(v2s_fx_milliseconds())
            .with_string_to_value(s2v_fx_milliseconds()),
    };
}

framework::param_map::ParamMap ReverbParams::param_map() {
    return {param_entry(on, "on"),     param_entry(type, "type"),   param_entry(size, "size"),
            param_entry(damp, "damp"), param_entry(width, "width"), param_entry(mix, "mix"),
            param_entry(pre, "pre")};
}

void ReverbParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- equaliser

EqParams EqParams::make(const effects::FxSettings& s) {
    // The switch follows eq_mix alone, so a record with a positive mix starts the equaliser on
    // even when all three gains are 0. The bands overlap: low 30 to 500, mid 100 to 10000, high
    // 1000 to 16000. For each cut the extra argument is the outer end of its range, 20 for the low
    // one and 20000 for the high one.
    return EqParams{
        on_switch("EQ On", s.eq_mix),
        freq_param_with_off("EQ Low Cut", s.eq_low_cut, 20.0f, 1000.0f, 20.0f),
        freq_param("EQ Low Freq", s.eq_low_freq, 30.0f, 500.0f),
        gain_db_param("EQ Low Gain", s.eq_low_gain),
        freq_param("EQ Mid Freq", s.eq_mid_freq, 100.0f, 10000.0f),
        gain_db_param("EQ Mid Gain", s.eq_mid_gain),
        knob("EQ Mid Q", s.eq_mid_q, FloatRange::skewed(0.3f, 8.0f, skew_steep)),
        freq_param("EQ High Freq", s.eq_high_freq, 1000.0f, 16000.0f),
        gain_db_param("EQ High Gain", s.eq_high_gain),
        freq_param_with_off("EQ High Cut", s.eq_high_cut, 1000.0f, 20000.0f, 20000.0f),
        unit_knob("EQ Mix", s.eq_mix),
    };
}

// The leading l, m or h of an id marks the band; "mix" is the overall mix and belongs to none.
framework::param_map::ParamMap EqParams::param_map() {
    return {param_entry(on, "on"),       param_entry(lcut, "lcut"),   param_entry(lfreq, "lfreq"),
            param_entry(lgain, "lgain"), param_entry(mfreq, "mfreq"), param_entry(mgain, "mgain"),
            param_entry(mq, "mq"),       param_entry(hfreq, "hfreq"), param_entry(hgain, "hgain"),
            param_entry(hcut, "hcut"),   param_entry(mix, "mix")};
}

void EqParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// --- rotary speaker

RotaryParams RotaryParams::make(const effects::FxSettings& s) {
    // Distance and spread move the virtual microphones; 200 ms keeps that from zippering.
    const auto slow = SmoothingStyle::linear(200.0f);
    // Any non-zero brake byte starts the brake on, whereas the speed byte has to name a variant or
    // falls back to the first. Only distance and spread take the slow smoothing; balance and mix
    // keep the 20 ms default.
    return RotaryParams{
        on_switch("Rotary On", s.rotary_mix),
        choice<RotarySpeed>("Rotary Speed", s.rotary_speed),
        BoolParam("Rotary Brake", s.rotary_brake != 0),
        knob("Rotary Distance", s.rotary_distance, FloatRange::linear(0.4f, 2.0f), " m", slow),
        knob("Rotary Spread", s.rotary_spread, FloatRange::linear(0.0f, 180.0f), "\u00B0", slow),
        knob("Rotary Balance", s.rotary_balance, FloatRange::linear(-1.0f, 1.0f)),
        unit_knob("Rotary Mix", s.rotary_mix),
    };
}

framework::param_map::ParamMap RotaryParams::param_map() {
    return {param_entry(on, "on"),     param_entry(speed, "speed"),   param_entry(brake, "brake"),
            param_entry(dist, "dist"), param_entry(spread, "spread"), param_entry(bal, "bal"),
            param_entry(mix, "mix")};
}

void RotaryParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

}  // namespace dorvik::params
