// The once-per-block hand-over from the effect parameters to the chain: order, switches,
// reverb pre-delay, and the rotor positions published for the editor.
#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/fx_params.h"
#include "dorvik/src/params/fx_services.h"

namespace dorvik::params {

void FxParams::apply_to_chain(effects::FxChain& chain) const noexcept {
    const effects::FxOrder chain_order = fx_order_from_params(*this);

    const effects::FxSwitches switches{filter.on.value(), dist.on.value(),   chorus.on.value(), flanger.on.value(),
                                       delay.on.value(),  reverb.on.value(), eq.on.value(),     rotary.on.value()};
    effects::fx_order_apply(chain, switches, chain_order);

    // The plain value, not the smoothed one: the reverb crossfades a pre-delay change itself.
    chain.reverb.set_predelay(reverb.pre.value());

    if (rotor_values) {
        const float rotors[] = {static_cast<float>(chain.rotary.horn_phase),
                                static_cast<float>(chain.rotary.drum_phase)};
        rotor_values->store_all(rotors);
    }
}

}  // namespace dorvik::params
