// The per-sample snapshot of every effect setting from the effect parameters, with the
// chorus, flanger and delay following the tempo when their sync is set.
#pragma once

#include <cstdint>
#include <optional>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_params.h"
#include "framework/src/params/smoothed_fields.h"

namespace dorvik::params {

// Audio thread, once per sample. Advances the smoother of each of the 49 float parameters by
// exactly one step, reads the choices as they stand (an index the choice does not have reads
// as its first variant) and replaces the rates and the delay time by their tempo-synced
// values when a sync division is set. tempo_bpm is the host's tempo, or 120 without one.
[[nodiscard]] effects::FxSettings fx_params_snapshot(FxParams& fx, float tempo_bpm) noexcept;

// The same record kept from sample to sample: the parameters are looked at once per block and
// only the ramps that run are stepped, so settled effects (switched off ones above all) cost
// nothing per sample. Every sample it equals what fx_params_snapshot would give, for values
// published between blocks.
class FxSnapshot {
public:
    // Main thread: binds the parameters; the record starts from their current values.
    explicit FxSnapshot(FxParams& fx);
    FxSnapshot(const FxSnapshot&) = delete;
    FxSnapshot& operator=(const FxSnapshot&) = delete;

    // Audio thread, once per block before its first step(): new values, the choices and the tempo.
    void follow(float tempo_bpm) noexcept;
    // Audio thread, once per sample before the record is read.
    void step() noexcept {
        if (const std::uint32_t moved = fields_.step()) [[unlikely]]
            apply_sync(moved);
    }
    [[nodiscard]] const effects::FxSettings& settings() const noexcept { return settings_; }
    // True while a ramp runs; once it is false the record holds still until the next follow().
    [[nodiscard]] bool ramping() const noexcept { return fields_.ramping(); }

private:
    void apply_sync(std::uint32_t moved) noexcept;

    FxParams& fx_;
    effects::FxSettings settings_;
    // The free values of the settings that a sync division replaces.
    float chorus_rate_ = 0.0f;
    float flanger_rate_ = 0.0f;
    float delay_time_ = 0.0f;
    std::optional<float> chorus_synced_;
    std::optional<float> flanger_synced_;
    std::optional<float> delay_synced_;
    framework::params::SmoothedFields fields_;
};

}  // namespace dorvik::params
