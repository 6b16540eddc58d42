// One channel of the distortion: low cut, Linkwitz-Riley crossover, 2x-oversampled
// anti-aliased waveshaping with bias, tone, presence, DC blocking and loudness matching,
// mixed against the dry path delayed by the oversampler's 31 samples.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "dorvik/src/effects/biquad.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/svf.h"

namespace dorvik::effects {

// The samples that the wet path lags the input; the chain reports it as its latency.
inline constexpr std::uint32_t kDistortionLatency = 31;

struct DistortionSettings {
    float dist_drive = 1.0f;
    float dist_tone = 0.5f;
    float dist_mix = 0.0f;
    float dist_bias = 0.0f;
    float dist_low_cut = 20.0f;
    float dist_presence = 0.0f;
    float dist_xover = 150.0f;
    float dist_keep = 0.0f;
    std::uint8_t dist_shape = distortion_shape::soft;
};

[[nodiscard]] DistortionSettings distortion_settings(const FxSettings& fx);

// Presence-shelf coefficients in the single precision the shelf runs in.
struct ToneFilterCoeffs {
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

[[nodiscard]] ToneFilterCoeffs tone_filter_new(const BiquadSpec& spec, float sample_rate);

// Remembers the last two values of a pure per-shape function, so an argument that comes back
// on the next call (the previous sample's shaper argument) is not evaluated again.
struct ShapeMemo {
    std::array<float, 2> arg{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};
    std::array<float, 2> value{};
    std::uint8_t next = 0;
};

// State of one channel. Fixed storage only; a default-constructed state is fresh.
struct DistortionFx {
    using Ring = std::array<float, 32>;
    // The oversampler's rings hold every value twice (at p and p + 32), so the 32 newest
    // values always lie side by side for the filter's dot product.
    using MirrorRing = std::array<float, 64>;

    Ring align_low{};
    Ring align_dry{};
    Ring align_in{};
    MirrorRing up_ring{};
    std::uint64_t up_pos = 0;
    MirrorRing down_odd{};
    Ring down_even{};
    std::uint64_t down_pos = 0;
    float presence_key_gain = std::numeric_limits<float>::quiet_NaN();
    float presence_key_rate = 0.0f;
    float dc_x1 = 0.0f;
    float dc_y1 = 0.0f;
    std::uint64_t align_pos = 0;
    Svf xover1{};
    Svf xover2{};
    float prev_in = 0.0f;
    float prev_in_old = 0.0f;
    float fade = 1.0f;
    float tone_lp = 0.0f;
    float pres_b0 = 0.0f, pres_b1 = 0.0f, pres_b2 = 0.0f, pres_a1 = 0.0f, pres_a2 = 0.0f;
    float pres_s1 = 0.0f, pres_s2 = 0.0f;
    float env_slow_in = 0.0f, env_slow_out = 0.0f, env_fast_in = 0.0f, env_fast_out = 0.0f;
    float log_gain = 0.0f;
    float cached_rate = 0.0f;
    float tone_pole = 0.0f, slow_coef = 0.0f, fast_coef = 0.0f, fall_coef = 0.0f;
    float rise_coef = 0.0f, fade_step = 0.0f, dc_pole = 0.0f;
    Svf low_cut{};
    std::uint8_t shape_now = distortion_shape::soft;
    std::uint8_t old_shape = distortion_shape::soft;
    bool first = true;
    // Antiderivative values of the current and the faded-out shape, and the shapes' values
    // at the bias (which changes far more rarely than every sample).
    ShapeMemo memo_now{};
    ShapeMemo memo_old{};
    ShapeMemo bias_now{};
    ShapeMemo bias_old{};

    // Back to the fresh state (the chain's reset of the effect).
    void reset() { *this = DistortionFx{}; }
};

// The settings as a sample reads them: held to their ranges, NaN at its default, presence on its
// 0.05 dB grid. Both channels read the same, so a stereo caller makes them once.
struct DistortionControls {
    float sample_rate = 0.0f;
    float sr = 1.0f;  // the rate, at least 1 Hz
    float drive = 1.0f;
    float tone = 0.5f;
    float mix = 0.0f;
    float bias = 0.0f;
    float low_cut = 20.0f;
    float presence = 0.0f;
    float xover = 150.0f;
    float keep = 0.0f;
    std::uint8_t shape = distortion_shape::soft;
};

[[nodiscard]] DistortionControls distortion_controls(const DistortionSettings& settings, float sample_rate);

// One sample of one channel; returns the channel's output, already mixed.
[[nodiscard]] float distortion_process(DistortionFx& state, float x, const DistortionSettings& settings,
                                       float sample_rate);
[[nodiscard]] float distortion_process(DistortionFx& state, float x, const DistortionControls& controls);

// One sample of both channels (left, right), side by side in the vector lanes that one channel
// takes alone, so each is exactly what the single-channel call gives it.
[[nodiscard]] std::pair<float, float> distortion_process(std::array<DistortionFx, 2>& states, float left, float right,
                                                         const DistortionControls& controls);

}  // namespace dorvik::effects
