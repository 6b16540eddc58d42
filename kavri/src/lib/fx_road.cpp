/*
 * Carries the effect parameters to the effect chain: fx_block_apply sets its order and switches,
 * and fx_sample_settings reads the settings for a given tempo.
 */
#include "kavri/src/lib/fx_road.h"

#include <array>
#include <cstdint>

#include "dorvik/src/params/fx_services.h"

namespace kavri::lib {

void fx_block_apply(dorvik::params::FxParams& fx, dorvik::effects::FxChain& chain) noexcept {
    using dorvik::effects::effect_count;
    std::array<std::int32_t, effect_count> slots{};
    for (std::size_t i = 0; i < effect_count; ++i) slots[i] = fx.order[i].kind.value();
    // The switches are given by position, so they must keep the order of the FxSwitches fields,
    // whatever order the slots hold.
    const dorvik::effects::FxSwitches switches{fx.filter.on.value(), fx.dist.on.value(),   fx.chorus.on.value(),
                                               fx.flanger.on.value(), fx.delay.on.value(), fx.reverb.on.value(),
                                               fx.eq.on.value(),      fx.rotary.on.value()};
    dorvik::effects::fx_order_apply(chain, switches, dorvik::effects::fx_order_from_slots(slots));
}

dorvik::effects::FxSettings fx_sample_settings(dorvik::params::FxParams& fx, float tempo) noexcept {
    dorvik::effects::FxSettings s = dorvik::params::fx_settings_from_params(fx);
    // A synced time replaces the one read from the parameters; without one, that time stands.
    if (const auto t = dorvik::params::delay_synced_time(fx.delay, tempo)) s.delay_time = *t;
    return s;
}

}  // namespace kavri::lib
