#include "dorvik/src/presets/record_param_values.h"

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/enums/mod_destination.h"

namespace dorvik::presets {

namespace {

using effects::EffectKind;
using S = effects::FxSettings;
using Dst = params::ModDestination;

constexpr std::uint8_t byte(Dst d) { return static_cast<std::uint8_t>(d); }

// The modulation destinations of each effect, by EffectKind; the rotary speaker has none.
struct DestinationRange {
    std::uint8_t first;
    std::uint8_t last;
};
constexpr std::array<DestinationRange, effects::effect_count> kDestinations = {{
    {byte(Dst::FxFilterCutoff), byte(Dst::FxFilterMix)},
    {byte(Dst::FxDistDrive), byte(Dst::FxDistMix)},
    {byte(Dst::FxChorusRate), byte(Dst::FxChorusMix)},
    {byte(Dst::FxFlangerRate), byte(Dst::FxFlangerMix)},
    {byte(Dst::FxDelayTime), byte(Dst::FxDelayMix)},
    {byte(Dst::FxReverbSize), byte(Dst::FxReverbMix)},
    {byte(Dst::FxEqLowGain), byte(Dst::FxEqHighGain)},
    {1, 0},  // Rotary: an empty range
}};

}  // namespace

bool effect_switched_on(EffectKind kind, const S& fx, std::span<const PresetModSlot, kPresetModSlots> routes) {
    if (effects::effect_mix(kind, fx) > 0.0f) {
        return true;
    }
    const auto range = kDestinations[effects::effect_index(kind)];
    for (const auto& route : routes) {
        // Whatever the source and amount.
        if (route.destination >= range.first && route.destination <= range.last) {
            return true;
        }
    }
    return false;
}

std::vector<FxParamValue> fx_param_values(const S& fx, std::span<const PresetModSlot, kPresetModSlots> routes) {
    std::vector<FxParamValue> out;
    out.reserve(kFxValueCount + kFxOnSwitchCount);
    const auto real = [&](std::string_view id, float value) { out.push_back({id, value}); };
    const auto index = [&](std::string_view id, std::uint8_t value) {
        out.push_back({id, static_cast<double>(value)});
    };
    real("fx_dist_drive", fx.dist_drive);
    real("fx_dist_tone", fx.dist_tone);
    real("fx_dist_mix", fx.dist_mix);
    index("fx_dist_shape", fx.dist_shape);
    real("fx_dist_bias", fx.dist_bias);
    real("fx_dist_lcut", fx.dist_low_cut);
    real("fx_dist_pres", fx.dist_presence);
    real("fx_dist_xover", fx.dist_xover);
    real("fx_dist_keep", fx.dist_keep);
    real("fx_chorus_rate", fx.chorus_rate);
    real("fx_chorus_depth", fx.chorus_depth);
    real("fx_chorus_delay", fx.chorus_delay);
    real("fx_chorus_mix", fx.chorus_mix);
    index("fx_chorus_voices", fx.chorus_voices);
    real("fx_chorus_spread", fx.chorus_spread);
    index("fx_chorus_shape", fx.chorus_shape);
    real("fx_chorus_phase", fx.chorus_phase);
    real("fx_chorus_tone", fx.chorus_tone);
    real("fx_chorus_drift", fx.chorus_drift);
    real("fx_delay_time", fx.delay_time);
    real("fx_delay_fb", fx.delay_feedback);
    real("fx_delay_mix", fx.delay_mix);
    index("fx_delay_type", fx.delay_type);
    real("fx_delay_lcut", fx.delay_low_cut);
    real("fx_delay_hcut", fx.delay_high_cut);
    real("fx_reverb_size", fx.reverb_size);
    real("fx_reverb_damp", fx.reverb_damp);
    real("fx_reverb_width", fx.reverb_width);
    real("fx_reverb_mix", fx.reverb_mix);
    index("fx_reverb_type", fx.reverb_type);
    real("fx_flanger_rate", fx.flanger_rate);
    real("fx_flanger_depth", fx.flanger_depth);
    real("fx_flanger_delay", fx.flanger_delay);
    real("fx_flanger_fb", fx.flanger_feedback);
    real("fx_flanger_mix", fx.flanger_mix);
    index("fx_flanger_shape", fx.flanger_shape);
    real("fx_flanger_phase", fx.flanger_phase);
    real("fx_flanger_damp", fx.flanger_damp);
    index("fx_filter_mode", fx.fxfilter_mode);
    real("fx_filter_cutoff", fx.fxfilter_cutoff);
    real("fx_filter_res", fx.fxfilter_res);
    real("fx_filter_mix", fx.fxfilter_mix);
    real("fx_eq_lcut", fx.eq_low_cut);
    real("fx_eq_lfreq", fx.eq_low_freq);
    real("fx_eq_lgain", fx.eq_low_gain);
    real("fx_eq_mfreq", fx.eq_mid_freq);
    real("fx_eq_mgain", fx.eq_mid_gain);
    real("fx_eq_mq", fx.eq_mid_q);
    real("fx_eq_hfreq", fx.eq_high_freq);
    real("fx_eq_hgain", fx.eq_high_gain);
    real("fx_eq_hcut", fx.eq_high_cut);
    real("fx_eq_mix", fx.eq_mix);
    index("fx_rotary_speed", fx.rotary_speed);
    index("fx_rotary_brake", fx.rotary_brake != 0 ? 1 : 0);
    real("fx_rotary_dist", fx.rotary_distance);
    real("fx_rotary_spread", fx.rotary_spread);
    real("fx_rotary_bal", fx.rotary_balance);
    real("fx_rotary_mix", fx.rotary_mix);

    const struct {
        std::string_view id;
        EffectKind kind;
    } switches[kFxOnSwitchCount] = {
        {"fx_filter_on", EffectKind::Filter}, {"fx_dist_on", EffectKind::Distortion},
        {"fx_chorus_on", EffectKind::Chorus}, {"fx_flanger_on", EffectKind::Flanger},
        {"fx_delay_on", EffectKind::Delay},   {"fx_reverb_on", EffectKind::Reverb},
        {"fx_eq_on", EffectKind::EQ},         {"fx_rotary_on", EffectKind::Rotary},
    };
    for (const auto& s : switches) {
        out.push_back({s.id, effect_switched_on(s.kind, fx, routes) ? 1.0 : 0.0});
    }
    return out;
}

std::vector<ModSlotParamValue> mod_slots_param_values(std::span<const PresetModSlot, kPresetModSlots> routes) {
    std::vector<ModSlotParamValue> out;
    out.reserve(kModSlotValueCount);
    for (std::uint8_t n = 0; n < kPresetModSlots; ++n) {
        const auto& r = routes[n];
        out.push_back({n, ModSlotField::Src, static_cast<double>(r.source)});
        out.push_back({n, ModSlotField::Dst, static_cast<double>(r.destination)});
        out.push_back({n, ModSlotField::Amt, static_cast<double>(r.amount)});
    }
    for (std::uint8_t n = 0; n < kPresetModSlots; ++n) {
        out.push_back({n, ModSlotField::Via, 0.0});
        out.push_back({n, ModSlotField::Flip, 0.0});
        out.push_back({n, ModSlotField::Bypass, 0.0});
    }
    return out;
}

}  // namespace dorvik::presets
