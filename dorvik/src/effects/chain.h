// The stereo effects chain every output sample passes after the voices: the user's order of
// the eight effects, each effect's on/off crossfade, latency and resets. The plug-in object
// owns exactly one; it is built off the audio thread and only processed on it.
//
// Each effect is a member built in the constructor from the sample rate, cleared by its case
// in effect_reset_by_type and stepped by its case in FxChain::process_slot.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>

#include "dorvik/src/effects/chorus.h"
#include "dorvik/src/effects/delay_fx.h"
#include "dorvik/src/effects/distortion.h"
#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/effects/eq.h"
#include "dorvik/src/effects/filter_fx.h"
#include "dorvik/src/effects/flanger.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/reverb.h"
#include "dorvik/src/effects/rotary.h"

namespace dorvik::effects {

using FxOrder = std::array<EffectKind, effect_count>;
using FxSwitches = std::array<bool, effect_count>;

// The longest echo the delay effect is built for, in seconds.
inline constexpr float chain_delay_max_time = 2.5f;

struct FxChain {
    ChorusFx chorus;
    FlangerFx flanger;
    DelayFx delay;
    ReverbFx reverb;
    RotaryFx rotary;
    EqFx eq;
    // Per-effect arrays are indexed by EffectKind; only `order` is indexed by chain position.
    FxSwitches enabled{};                      // each On switch as last applied
    FxOrder order{};                           // always each kind exactly once
    FxSwitches running{};                      // the slot is started; false implies level 0
    FxSwitches just_enabled{};                 // switched off->on and the slot loop has not taken note yet
    // Running, on, at level 1 and with its input full: the slot runs its effect and mixes at once.
    // Kept wherever those change, so the slot loop tests one flag.
    FxSwitches steady{};
    std::array<DistortionFx, 2> distortion{};  // left, right
    // Both channels' distortion controls, and the settings and rate they were made from.
    DistortionControls distortion_controls_now{};
    DistortionSettings distortion_made_from{};
    bool distortion_controls_valid = false;
    FilterFx filter;
    std::array<float, effect_count> level{};       // output crossfade, 0..1
    std::array<float, effect_count> input_ramp{};  // input gain while fading in, 0..1
    float sample_rate = 44100.0f;

    FxChain() : FxChain(44100.0f) {}
    // Builds every effect for the rate and sizes every buffer; the only place the chain
    // allocates. A rate that is not a positive finite number builds at 44100 Hz; rates
    // above 1536000 Hz are held there.
    explicit FxChain(float rate);

    // Clears every effect's signal state and stops every slot; switches, order, just_enabled
    // and everything derived from the rate stay. Audio thread.
    void reset() noexcept;

    // 31 samples while the distortion's switch is on, else 0.
    [[nodiscard]] std::uint32_t latency() const noexcept;

    // True while every effect is switched off and stopped: process() then passes its input
    // through untouched, so a caller may skip it.
    [[nodiscard]] bool idle() const noexcept {
        static_assert(sizeof(FxSwitches) == sizeof(std::uint64_t));
        return (std::bit_cast<std::uint64_t>(enabled) | std::bit_cast<std::uint64_t>(running)) == 0;
    }

    // One stereo sample through the eight positions of `order`. Audio thread.
    [[nodiscard]] std::pair<float, float> process(float in_l, float in_r, const FxSettings& settings) noexcept;

    // `frames` stereo samples in place, with settings that hold still for all of them: slot by slot
    // over every sample, so that one effect's code and state stay in the cache while it runs. Each
    // effect sees what process() would give it sample by sample, as `order` names every kind once.
    void process_span(float* left, float* right, std::uint32_t frames, const FxSettings& settings) noexcept;

    // One effect's step; its output already carries the effect's own dry/wet mix.
    [[nodiscard]] std::pair<float, float> process_slot(EffectKind kind, float in_l, float in_r,
                                                       const FxSettings& settings) noexcept;

    // Step of every 10 ms crossfade at this chain's rate.
    [[nodiscard]] float crossfade_step() const noexcept { return 1.0f / (0.01f * sample_rate); }
};

// Values 1..8 name kind value - 1 and keep their first occurrence; other values are skipped;
// the kinds no value names follow in ascending order. Always a permutation.
[[nodiscard]] FxOrder fx_order_from_slots(std::span<const std::int32_t> slots) noexcept;

// Marks just_enabled from the off->on changes, then takes the new switches and order. An order
// that is not a permutation of the eight kinds is repaired as fx_order_from_slots would.
void fx_order_apply(FxChain& chain, const FxSwitches& switches, const FxOrder& order) noexcept;

// Clears the signal state of one effect, as a slot start does.
void effect_reset_by_type(FxChain& chain, EffectKind kind) noexcept;

// The effect's mix; at or below 0 it stops the slot, except for the distortion, which the chain
// never stops on its mix.
[[nodiscard]] float effect_mix(EffectKind kind, const FxSettings& settings) noexcept;

}  // namespace dorvik::effects
