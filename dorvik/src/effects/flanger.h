// The flanger: one swept tap per channel with the right channel's sweep offset in phase,
// feedback through a one-pole damping filter, and a dry/wet mix.
#pragma once

#include <array>
#include <utility>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {

struct FlangerFx {
    std::array<DelayLine, 2> lines;
    double lfo_phase = 0.0;
    std::array<float, 2> damp_state{};
    float damp_cutoff_cache = 20000.0f;
    float damp_rate_cache = 0.0f;
    float damp_coeff = 1.0f;

    FlangerFx() : FlangerFx(44100.0f) {}
    // Allocates the lines; call only while building the chain.
    explicit FlangerFx(float sample_rate);

    std::pair<float, float> process(const FxSettings& settings, float sample_rate, float in_l, float in_r) noexcept;

    // Empty lines, sweep at phase 0, damping state cleared; the coefficient stays.
    void reset() noexcept;
};

// What the flanger writes back into its lines is held within this bound whatever the feedback.
inline constexpr float flanger_write_limit = 32.0f;

}  // namespace dorvik::effects
