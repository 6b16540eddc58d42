#include "dorvik/src/presets/preset_text_fx_keys.h"

namespace dorvik::presets {

namespace {

using S = effects::FxSettings;
using K = FxKeyKind;

constexpr FxKey req(std::string_view key, float S::*field) { return {key, K::Float, true, field, nullptr}; }
constexpr FxKey opt(std::string_view key, float S::*field) { return {key, K::Float, false, field, nullptr}; }
constexpr FxKey opt(std::string_view key, K kind, std::uint8_t S::*field) { return {key, kind, false, nullptr, field}; }

constexpr std::array<FxKey, kFxKeyCount> kKeys = {
    req("dist_drive", &S::dist_drive),
    req("dist_tone", &S::dist_tone),
    req("dist_mix", &S::dist_mix),
    opt("dist_shape", K::DistortionShape, &S::dist_shape),
    opt("dist_bias", &S::dist_bias),
    opt("dist_low_cut", &S::dist_low_cut),
    opt("dist_presence", &S::dist_presence),
    opt("dist_xover", &S::dist_xover),
    opt("dist_keep", &S::dist_keep),
    req("chorus_rate", &S::chorus_rate),
    req("chorus_depth", &S::chorus_depth),
    req("chorus_delay", &S::chorus_delay),
    req("chorus_mix", &S::chorus_mix),
    opt("chorus_voices", K::ChorusVoices, &S::chorus_voices),
    opt("chorus_spread", &S::chorus_spread),
    opt("chorus_shape", K::SweepShape, &S::chorus_shape),
    opt("chorus_phase", &S::chorus_phase),
    opt("chorus_tone", &S::chorus_tone),
    opt("chorus_drift", &S::chorus_drift),
    req("delay_time", &S::delay_time),
    req("delay_feedback", &S::delay_feedback),
    req("delay_mix", &S::delay_mix),
    opt("delay_type", K::DelayType, &S::delay_type),
    opt("delay_low_cut", &S::delay_low_cut),
    opt("delay_high_cut", &S::delay_high_cut),
    req("reverb_size", &S::reverb_size),
    req("reverb_damp", &S::reverb_damp),
    req("reverb_width", &S::reverb_width),
    req("reverb_mix", &S::reverb_mix),
    opt("reverb_type", K::ReverbType, &S::reverb_type),
    opt("flanger_rate", &S::flanger_rate),
    opt("flanger_depth", &S::flanger_depth),
    opt("flanger_delay", &S::flanger_delay),
    opt("flanger_feedback", &S::flanger_feedback),
    opt("flanger_mix", &S::flanger_mix),
    opt("flanger_shape", K::SweepShape, &S::flanger_shape),
    opt("flanger_phase", &S::flanger_phase),
    opt("flanger_damp", &S::flanger_damp),
    opt("fxfilter_mode", K::FilterMode, &S::fxfilter_mode),
    opt("fxfilter_cutoff", &S::fxfilter_cutoff),
    opt("fxfilter_res", &S::fxfilter_res),
    opt("fxfilter_mix", &S::fxfilter_mix),
    opt("eq_low_cut", &S::eq_low_cut),
    opt("eq_low_freq", &S::eq_low_freq),
    opt("eq_low_gain", &S::eq_low_gain),
    opt("eq_mid_freq", &S::eq_mid_freq),
    opt("eq_mid_gain", &S::eq_mid_gain),
    opt("eq_mid_q", &S::eq_mid_q),
    opt("eq_high_freq", &S::eq_high_freq),
    opt("eq_high_gain", &S::eq_high_gain),
    opt("eq_high_cut", &S::eq_high_cut),
    opt("eq_mix", &S::eq_mix),
    opt("rotary_speed", K::RotarySpeed, &S::rotary_speed),
    opt("rotary_brake", K::RotaryBrake, &S::rotary_brake),
    opt("rotary_distance", &S::rotary_distance),
    opt("rotary_spread", &S::rotary_spread),
    opt("rotary_balance", &S::rotary_balance),
    opt("rotary_mix", &S::rotary_mix),
};

}  // namespace

const std::array<FxKey, kFxKeyCount>& preset_text_fx_keys() { return kKeys; }

}  // namespace dorvik::presets
