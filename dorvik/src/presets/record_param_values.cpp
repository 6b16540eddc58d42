/*
 * Flattens a record's effects and modulation routes into lists of plain values, not yet tied to
 * live parameters. The effect values follow the key table shared with the preset text; after them
 * comes one On value per effect, worked out from its mix and the routes. The modulation list gives
 * each slot's source, destination and amount, then zeros for the remaining fields.
 */
#include "dorvik/src/presets/record_param_values.h"

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/presets/preset_text_fx_keys.h"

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
// Rows are picked by effect_index, so their order must follow it. Both ends of a range are
// included, which requires each effect's destinations to stay contiguous in ModDestination.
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
    // A mix of zero does not settle it: one route to the effect is still enough to switch it on.
    if (effects::effect_mix(kind, fx) > 0.0f) {
        return true;
    }
    // For Rotary's {1, 0} no byte is both at least 1 and at most 0, so its mix alone decides.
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
    for (const FxKey& k : preset_text_fx_keys()) {
        if (k.kind == FxKeyKind::Float) {
            out.push_back({k.param_id, fx.*k.real});
            continue;
        }
        // Enumeration indices and the voice count travel as plain numbers, so index 2 becomes 2.0.
        const std::uint8_t v = fx.*k.byte;
        // The brake is on or off whatever byte it holds.
        out.push_back({k.param_id, static_cast<double>(k.kind == FxKeyKind::RotaryBrake ? (v != 0 ? 1 : 0) : v)});
    }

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
    // A separate pass, so the zeros follow the stored values of all slots: 8 slots give 24 entries
    // above and 24 here, 48 in all.
    for (std::uint8_t n = 0; n < kPresetModSlots; ++n) {
        out.push_back({n, ModSlotField::Via, 0.0});
        out.push_back({n, ModSlotField::Flip, 0.0});
        out.push_back({n, ModSlotField::Bypass, 0.0});
    }
    return out;
}

}  // namespace dorvik::presets
