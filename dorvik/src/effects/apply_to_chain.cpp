// The once-per-block hand-over from the effect parameters to the chain: order, switches,
// reverb pre-delay, and the rotor positions published for the editor.
#include <array>
#include <cstdint>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/fx_params.h"

namespace dorvik::params {

void FxParams::apply_to_chain(effects::FxChain& chain) const noexcept {
    std::array<std::int32_t, effects::effect_count> slots{};
    for (std::size_t p = 0; p < effects::effect_count; ++p) slots[p] = order[p].kind.value();
    const effects::FxOrder chain_order = effects::fx_order_from_slots(slots);

    const effects::FxSwitches switches{filter.on.value(), dist.on.value(),   chorus.on.value(), flanger.on.value(),
                                       delay.on.value(),  reverb.on.value(), eq.on.value(),     rotary.on.value()};
    effects::fx_order_apply(chain, switches, chain_order);

    // The plain value, not the smoothed one: the reverb crossfades a pre-delay change itself.
    chain.reverb.set_predelay(reverb.pre.value());

    if (rotor_values) {
        rotor_values->store(0, static_cast<float>(chain.rotary.horn_phase));
        rotor_values->store(1, static_cast<float>(chain.rotary.drum_phase));
        for (std::size_t i = 2; i < rotor_values->size(); ++i) rotor_values->store(i, 0.0f);
    }
}

}  // namespace dorvik::params
