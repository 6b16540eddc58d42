// The flanger: one swept tap per channel with the right channel's sweep offset in phase,
// feedback through a one-pole damping filter, and a dry/wet mix.
#pragma once

#include <array>
#include <utility>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {

// What the flanger works out from its rate, depth, delay and phase settings and the sample rate,
// kept with the exact bits it was made from: the settings hold still nearly every sample.
struct FlangerControls {
    lanes::f32x4 settings{};  // flanger_rate, flanger_depth, flanger_delay, flanger_feedback
    float phase_setting = 0.0f;
    float sample_rate = 0.0f;
    double increment = 0.0;  // sweep phase per sample
    bool advance = false;    // whether the increment is finite
    float depth_s = 0.0f;    // samples
    float delay_s = 0.0f;
    float phase_offset = 0.0f;  // turns of the right channel's sweep ahead of the left
};

[[nodiscard]] FlangerControls flanger_controls(const FxSettings& settings, float sample_rate) noexcept;

struct FlangerFx {
    std::array<DelayLine, 2> lines;
    double lfo_phase = 0.0;
    std::array<float, 2> damp_state{};
    float damp_cutoff_cache = 20000.0f;
    float damp_rate_cache = 0.0f;
    float damp_coeff = 1.0f;
    FlangerControls controls;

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
