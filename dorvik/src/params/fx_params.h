// The effects part of the parameter tree: the eight effect groups, the eight slots that hold
// the chain order, the eight XY-pad axis pairs, and the rotor values the audio thread
// publishes for the editor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_groups.h"
#include "dorvik/src/shared/shared_floats.h"
#include "framework/src/params/int_param.h"

namespace dorvik::effects {
struct FxChain;
}

namespace dorvik::params {

// One chain position: the EffectKind plus one of the effect there; 0 and 9..15 name none.
struct FxSlotParams {
    framework::params::IntParam kind;

    [[nodiscard]] static FxSlotParams make(std::size_t position, std::uint8_t order_byte);
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

// Which knobs of an effect its XY pad moves: positions in the effect's knob list.
struct FxPadParams {
    framework::params::IntParam x;
    framework::params::IntParam y;

    [[nodiscard]] static FxPadParams make();
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

using FxOrderBytes = std::array<std::uint8_t, effects::effect_count>;
inline constexpr FxOrderBytes identity_fx_order_bytes{0, 1, 2, 3, 4, 5, 6, 7};

struct FxParams {
    FilterParams filter;
    DistortionParams dist;
    ChorusParams chorus;
    FlangerParams flanger;
    DelayParams delay;
    ReverbParams reverb;
    EqParams eq;
    RotaryParams rotary;
    std::array<FxSlotParams, effects::effect_count> order;  // element n - 1 is chain position n
    std::array<FxPadParams, effects::effect_count> pads;    // indexed by EffectKind
    // Written by the audio thread once per block, read by the editor's rotary display.
    std::shared_ptr<shared::SharedFloats> rotor_values;

    // Every parameter defaults to its field of `settings`; slot n to order[n - 1] + 1 (on 8 bits).
    [[nodiscard]] static FxParams make(const effects::FxSettings& settings, const FxOrderBytes& order);
    [[nodiscard]] static FxParams from_settings(const effects::FxSettings& settings) {
        return make(settings, identity_fx_order_bytes);
    }

    // 94 entries: the effect groups nested under their prefixes, then the slots, then the pads.
    [[nodiscard]] framework::param_map::ParamMap param_map();
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;

    // Audio thread, once per block before any sample (defined with the effects chain).
    void apply_to_chain(effects::FxChain& chain) const noexcept;
};

}  // namespace dorvik::params
