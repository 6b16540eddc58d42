// Small operations on the effect parameters that the audio road, the presets, the clipboard
// writer and the editor call. None of them sets a parameter: change lists are applied by
// their callers through the GUI context.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/effects/effect_kind.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_params.h"
#include "framework/src/param_map/param_change.h"

namespace dorvik::params {

// The effect modulation index: a ModDestination minus 15 for the 23 effect floats that routes
// reach; this value marks a knob that no route reaches.
inline constexpr std::uint8_t no_fx_mod_index = 255;
inline constexpr std::uint8_t fx_mod_index_count = 23;

struct FxKnob {
    std::string_view label;
    framework::params::FloatParam* param;
    std::uint8_t mod_index;  // 0..22, or no_fx_mod_index
};

// The parameter a modulation index names; nullptr outside 0..22.
[[nodiscard]] framework::params::FloatParam* fx_mod_param(FxParams& fx, std::uint8_t mod_index) noexcept;
[[nodiscard]] const framework::params::FloatParam* fx_mod_param(const FxParams& fx, std::uint8_t mod_index) noexcept;

// Any thread, allocation-free. The plain value moved by `offset` in the parameter's
// normalised space; an index outside 0..22 returns the value unchanged.
[[nodiscard]] float fx_modulated_value(const FxParams& fx, std::uint8_t mod_index, float plain, float offset) noexcept;

// Any thread, allocation-free. The tempo-synced delay time in seconds, clamped into the
// "Delay Time" range; empty while "Delay Sync" is Hz.
[[nodiscard]] std::optional<float> delay_synced_time(const DelayParams& delay, float tempo_bpm) noexcept;

// GUI thread. The effect's knobs in panel order; empty for an index outside the effects.
[[nodiscard]] std::vector<FxKnob> effect_knob_list(FxParams& fx, effects::EffectKind kind);
[[nodiscard]] std::size_t effect_knob_count(effects::EffectKind kind) noexcept;

// GUI thread. Two distinct positions in the effect's knob list for its XY pad; empty for an
// index outside the effects.
[[nodiscard]] std::optional<std::pair<std::size_t, std::size_t>> fx_pad_axes(const FxParams& fx,
                                                                             effects::EffectKind kind) noexcept;

// GUI thread. Eight slot changes for a chain order (one EffectKind per position); positions
// the sequence does not reach get 0, bytes past the eighth are ignored.
[[nodiscard]] std::vector<framework::param_map::ParamChange> fx_order_param_changes(
    FxParams& fx, std::span<const std::uint8_t> order);

// Any thread; never allocates. The chain order the eight slots name, repaired into one of each
// effect.
[[nodiscard]] effects::FxOrder fx_order_from_params(const FxParams& fx) noexcept;

// GUI thread. The changes a preset load adds for what a sound record does not carry: the
// slots to their defaults, the three syncs to free-running, the reverb pre-delay to 0.
[[nodiscard]] std::vector<framework::param_map::ParamChange> fx_reset_param_changes(FxParams& fx);

// The current plain values of every effect parameter that has a settings field.
[[nodiscard]] effects::FxSettings fx_settings_from_params(const FxParams& fx) noexcept;

// A change that sets a float parameter to a plain value (clamped into its range).
[[nodiscard]] framework::param_map::ParamChange float_param_change(framework::params::FloatParam& param, float plain);

}  // namespace dorvik::params
