/*
 * Maps an effect kind to its display name and to references into the caller's FxParams, so that
 * writing through a result changes that object and the result lives only as long as it does.
 */
#include "velmar/src/panels/effect_params.h"

#include <algorithm>

namespace velmar::panels {

using dorvik::effects::EffectKind;

std::string_view effect_name(EffectKind kind) {
    // The clamp keeps the lookup inside the table: an index of 9 would read the last entry.
    return effect_names[std::min(dorvik::effects::effect_index(kind), effect_names.size() - 1)];
}

framework::params::BoolParam& effect_on(dorvik::params::FxParams& fx, EffectKind kind) {
    switch (kind) {
    case EffectKind::Filter: return fx.filter.on;
    case EffectKind::Distortion: return fx.dist.on;
    case EffectKind::Chorus: return fx.chorus.on;
    case EffectKind::Flanger: return fx.flanger.on;
    case EffectKind::Delay: return fx.delay.on;
    case EffectKind::Reverb: return fx.reverb.on;
    case EffectKind::EQ: return fx.eq.on;
    // Rotary leaves the switch to share the final return with values outside the enum, so each
    // path returns a valid reference.
    case EffectKind::Rotary: break;
    }
    return fx.rotary.on;
}

framework::params::FloatParam& effect_mix(dorvik::params::FxParams& fx, EffectKind kind) {
    switch (kind) {
    case EffectKind::Filter: return fx.filter.mix;
    case EffectKind::Distortion: return fx.dist.mix;
    case EffectKind::Chorus: return fx.chorus.mix;
    case EffectKind::Flanger: return fx.flanger.mix;
    case EffectKind::Delay: return fx.delay.mix;
    case EffectKind::Reverb: return fx.reverb.mix;
    case EffectKind::EQ: return fx.eq.mix;
    case EffectKind::Rotary: break;
    }
    return fx.rotary.mix;
}

}  // namespace velmar::panels
