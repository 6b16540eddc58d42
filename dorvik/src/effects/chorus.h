// The chorus: one to four swept voices read from a left and a right delay line, placed across
// the stereo field with equal-power gains, with a sine/triangle sweep, a slow random drift per
// channel, a one-pole tone filter on the wet signal and a dry/wet mix.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {

struct VoiceGain {
    float left = 0.0f;
    float right = 0.0f;
};
using ChorusGains = std::array<VoiceGain, 4>;

// A smoothed random walk that moves the delay of one channel a little.
struct DriftWalk {
    std::uint32_t seed = 0;
    float target = 0.0f;
    float smooth1 = 0.0f;
    float smooth2 = 0.0f;
    std::uint32_t counter = 0;
};

// This sample's modulation values, shared by every voice.
struct ChorusTaps {
    float base_delay = 0.0f;  // samples
    float offset_l = 0.0f;    // drift, samples
    float offset_r = 0.0f;
    float shape_blend = 0.0f;  // 0 sine .. 1 triangle
    float phase = 0.0f;        // turns
    float phase_step = 0.0f;   // turns between voices
    float depth = 0.0f;        // samples
};

// What the chorus works out from its rate, depth, delay, phase and drift settings and the sample
// rate, kept with the exact bits it was made from: the settings hold still nearly every sample.
struct ChorusControls {
    lanes::f32x4 settings_low{};   // chorus_rate, chorus_depth, chorus_delay, chorus_mix
    lanes::f32x4 settings_high{};  // chorus_spread, chorus_phase, chorus_tone, chorus_drift
    float sample_rate = 0.0f;
    double increment = 0.0;  // sweep phase per sample
    bool advance = false;    // whether the increment is finite
    bool drift_on = false;
    float delay_s = 0.0f;  // samples
    float max_depth = 0.0f;
    float depth_s = 0.0f;
    float phase_step = 0.0f;    // turns between voices
    float drift_amount = 0.0f;  // samples at a full walk
    float drift_room = 0.0f;    // samples the drift may move either way
};

[[nodiscard]] ChorusControls chorus_controls(const FxSettings& settings, float sample_rate) noexcept;

inline constexpr std::uint32_t chorus_seed_left = 0x9e3779b9u;
inline constexpr std::uint32_t chorus_seed_right = 0x85ebca6bu;

struct ChorusFx {
    std::array<DelayLine, 2> lines;
    double lfo_phase = 0.0;
    std::array<float, 2> tone_state{};
    float tone_cutoff_cache = 20000.0f;
    float tone_rate_cache = 0.0f;
    std::array<DriftWalk, 2> drift{};
    ChorusGains gains{};
    std::uint8_t gains_voices = 0;  // 0: none computed yet
    float gains_spread = -1.0f;     // matches no setting
    float tone_coeff = 1.0f;
    std::uint32_t drift_interval = 1;
    float drift_coeff = 1.0f;
    float voice_fade = 1.0f;  // 1: no voice-count crossfade running
    float shape_blend = 0.0f;
    float input_fade = 0.0f;
    float step_10ms = 1.0f;
    float step_20ms = 1.0f;
    bool tone_primed = false;
    std::uint8_t active_voices = 0;  // 0: not yet set since construction or reset
    std::uint8_t old_voices = 0;
    ChorusControls controls;

    ChorusFx() : ChorusFx(44100.0f) {}
    // Allocates the lines; call only while building the chain.
    explicit ChorusFx(float sample_rate);

    std::pair<float, float> process(const FxSettings& settings, float sample_rate, float in_l, float in_r) noexcept;

    // Empty lines, sweep at phase 0, no drift, input fading in afresh; rate-derived values stay.
    void reset() noexcept;
};

// Sine or triangle (or a blend of both) in phase with sin(2 pi p), between -1 and 1.
[[nodiscard]] float chorus_sweep(float phase, float blend) noexcept;

// The sum of the voices' reads for this sample.
[[nodiscard]] std::pair<float, float> chorus_taps(const std::array<DelayLine, 2>& lines, std::uint8_t count,
                                                  const ChorusGains& gains, const ChorusTaps& taps) noexcept;

// Equal-power gains: the squared gains of all voices add up to 2 for any count and spread.
[[nodiscard]] ChorusGains chorus_voice_gains(std::uint8_t voices, float spread) noexcept;

// Magnitude of the chorus's one-pole tone filter at a frequency; 1 at 0 Hz.
[[nodiscard]] float lowpass_response(float cutoff_hz, float frequency_hz, float sample_rate) noexcept;

}  // namespace dorvik::effects
