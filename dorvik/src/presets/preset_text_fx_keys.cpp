/*
 * Holds the table that ties each effect key of the preset text to an FxSettings field and an
 * effect parameter id. Three small constexpr builders fill in the entries, so that each one
 * carries a single member pointer, to a float or to a byte, with the other left null. Code that
 * walks the table can therefore pick the pointer by `kind` and reach the field in any FxSettings
 * object without naming it.
 */
#include "dorvik/src/presets/preset_text_fx_keys.h"

namespace dorvik::presets {

namespace {

using S = effects::FxSettings;
using K = FxKeyKind;

// Builds an entry for a float that the text must contain. There is no byte counterpart, so a
// required enum or integer key would need a builder of its own.
constexpr FxKey req(std::string_view key, std::string_view id, float S::*field) {
    return {key, id, K::Float, true, field, nullptr};
}
// Builds a float entry that may be absent. It shares its name with the byte builder below; the
// extra `kind` argument selects between them.
constexpr FxKey opt(std::string_view key, std::string_view id, float S::*field) {
    return {key, id, K::Float, false, field, nullptr};
}
// Builds an optional byte entry. The member pointer type stops a float field from being passed
// here, but `kind` is not checked: passing K::Float would compile and produce an entry whose
// `real` is null, breaking the rule stated in FxKey.
constexpr FxKey opt(std::string_view key, std::string_view id, K kind, std::uint8_t S::*field) {
    return {key, id, kind, false, nullptr, field};
}

// Entry order is the order of the written text, so moving a line changes the output. A new entry
// needs kFxKeyCount raised with it: too many entries fail to compile, while too few leave blank
// ones at the end, with kind Float and both pointers null. The id is spelled out because it does
// not follow from the key: "delay_feedback" goes with "fx_delay_fb", and "fxfilter_res" with
// "fx_filter_res".
constexpr std::array<FxKey, kFxKeyCount> kKeys = {
    req("dist_drive", "fx_dist_drive", &S::dist_drive),
    req("dist_tone", "fx_dist_tone", &S::dist_tone),
    req("dist_mix", "fx_dist_mix", &S::dist_mix),
    opt("dist_shape", "fx_dist_shape", K::DistortionShape, &S::dist_shape),
    opt("dist_bias", "fx_dist_bias", &S::dist_bias),
    opt("dist_low_cut", "fx_dist_lcut", &S::dist_low_cut),
    opt("dist_presence", "fx_dist_pres", &S::dist_presence),
    opt("dist_xover", "fx_dist_xover", &S::dist_xover),
    opt("dist_keep", "fx_dist_keep", &S::dist_keep),
    req("chorus_rate", "fx_chorus_rate", &S::chorus_rate),
    req("chorus_depth", "fx_chorus_depth", &S::chorus_depth),
    req("chorus_delay", "fx_chorus_delay", &S::chorus_delay),
    req("chorus_mix", "fx_chorus_mix", &S::chorus_mix),
    opt("chorus_voices", "fx_chorus_voices", K::ChorusVoices, &S::chorus_voices),
    opt("chorus_spread", "fx_chorus_spread", &S::chorus_spread),
    opt("chorus_shape", "fx_chorus_shape", K::SweepShape, &S::chorus_shape),
    opt("chorus_phase", "fx_chorus_phase", &S::chorus_phase),
    opt("chorus_tone", "fx_chorus_tone", &S::chorus_tone),
    opt("chorus_drift", "fx_chorus_drift", &S::chorus_drift),
    req("delay_time", "fx_delay_time", &S::delay_time),
    req("delay_feedback", "fx_delay_fb", &S::delay_feedback),
    req("delay_mix", "fx_delay_mix", &S::delay_mix),
    opt("delay_type", "fx_delay_type", K::DelayType, &S::delay_type),
    opt("delay_low_cut", "fx_delay_lcut", &S::delay_low_cut),
    opt("delay_high_cut", "fx_delay_hcut", &S::delay_high_cut),
    req("reverb_size", "fx_reverb_size", &S::reverb_size),
    req("reverb_damp", "fx_reverb_damp", &S::reverb_damp),
    req("reverb_width", "fx_reverb_width", &S::reverb_width),
    req("reverb_mix", "fx_reverb_mix", &S::reverb_mix),
    opt("reverb_type", "fx_reverb_type", K::ReverbType, &S::reverb_type),
    opt("flanger_rate", "fx_flanger_rate", &S::flanger_rate),
    opt("flanger_depth", "fx_flanger_depth", &S::flanger_depth),
    opt("flanger_delay", "fx_flanger_delay", &S::flanger_delay),
    opt("flanger_feedback", "fx_flanger_fb", &S::flanger_feedback),
    opt("flanger_mix", "fx_flanger_mix", &S::flanger_mix),
    opt("flanger_shape", "fx_flanger_shape", K::SweepShape, &S::flanger_shape),
    opt("flanger_phase", "fx_flanger_phase", &S::flanger_phase),
    opt("flanger_damp", "fx_flanger_damp", &S::flanger_damp),
    opt("fxfilter_mode", "fx_filter_mode", K::FilterMode, &S::fxfilter_mode),
    opt("fxfilter_cutoff", "fx_filter_cutoff", &S::fxfilter_cutoff),
    opt("fxfilter_res", "fx_filter_res", &S::fxfilter_res),
    opt("fxfilter_mix", "fx_filter_mix", &S::fxfilter_mix),
    opt("eq_low_cut", "fx_eq_lcut", &S::eq_low_cut),
    opt("eq_low_freq", "fx_eq_lfreq", &S::eq_low_freq),
    opt("eq_low_gain", "fx_eq_lgain", &S::eq_low_gain),
    opt("eq_mid_freq", "fx_eq_mfreq", &S::eq_mid_freq),
    opt("eq_mid_gain", "fx_eq_mgain", &S::eq_mid_gain),
    opt("eq_mid_q", "fx_eq_mq", &S::eq_mid_q),
    opt("eq_high_freq", "fx_eq_hfreq", &S::eq_high_freq),
    opt("eq_high_gain", "fx_eq_hgain", &S::eq_high_gain),
    opt("eq_high_cut", "fx_eq_hcut", &S::eq_high_cut),
    opt("eq_mix", "fx_eq_mix", &S::eq_mix),
    opt("rotary_speed", "fx_rotary_speed", K::RotarySpeed, &S::rotary_speed),
    opt("rotary_brake", "fx_rotary_brake", K::RotaryBrake, &S::rotary_brake),
    opt("rotary_distance", "fx_rotary_dist", &S::rotary_distance),
    opt("rotary_spread", "fx_rotary_spread", &S::rotary_spread),
    opt("rotary_balance", "fx_rotary_bal", &S::rotary_balance),
    opt("rotary_mix", "fx_rotary_mix", &S::rotary_mix),
};

}  // namespace

const std::array<FxKey, kFxKeyCount>& preset_text_fx_keys() { return kKeys; }

}  // namespace dorvik::presets
