/*
 * Each process call reads the ring, colours that sample with noise and two low-passes, removes its
 * DC, and returns it. The same sample then goes through the loop filters, joins the band-limited
 * input, and is saturated and written back. All filter memories persist between calls, and the
 * band coefficients are recomputed only when the delay time moves the filter corner.
 */
#include "dorvik/src/effects/delay_fx_channel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dorvik/src/effects/flush.h"
#include "dorvik/src/effects/delay_fx_cut.h"

namespace dorvik::effects {
namespace {

constexpr float kTwoPi = 6.2831855f;

}  // namespace

std::size_t delay_ring_length(float seconds, float sample_rate) {
    const float samples = std::ceil(seconds * sample_rate);
    // Far beyond any real line (about 100 minutes at 48 kHz); keeps the conversion defined.
    constexpr float kMaxSamples = 268435456.0f;
    // The negated test also catches NaN, which would otherwise reach the integer conversion. For a
    // valid size, 0.5 s at 48 kHz gives 24000 + 4 = 24004.
    if (!(samples > 0.0f)) return 4;
    return static_cast<std::size_t>(std::min(samples, kMaxSamples)) + 4;
}

// The NaN cached time equals nothing, so the first process call computes the bandwidth.
DelayChannel::DelayChannel(float sample_rate, float max_time, std::uint32_t noise_seed)
    : ring_(delay_ring_length(max_time, sample_rate)),
      sample_rate_(sample_rate),
      max_time_(max_time),
      dc_coeff_(std::exp(-238.76105f / sample_rate)),
      noise_state_(noise_seed),
      cached_time_(std::numeric_limits<float>::quiet_NaN()) {}

void DelayChannel::clear() {
    ring_.clear();
    fb_highcut_state_ = 0.0f;
    fb_lowcut_state_ = 0.0f;
    dc_in_ = 0.0f;
    dc_out_ = 0.0f;
    in_state_ = 0.0f;
    out_state1_ = 0.0f;
    out_state2_ = 0.0f;
    fb_state_ = 0.0f;
    clock_phase_ = 0.0f;
}

void DelayChannel::update_bandwidth(float t) {
    cached_time_ = t;
    const float top = 0.45f * sample_rate_;
    // Below about 2223 Hz the range 1000 Hz .. 0.45 * rate is empty; the rate's limit wins.
    bandwidth_ = std::min(top, std::max(1000.0f, 1024.0f / t));
    // At 0.1 s the bandwidth is 10240 Hz and v is about 1843 Hz; beyond about 0.23 s, v rests at
    // 800 Hz.
    const float v = std::min(std::max(0.18f * bandwidth_, 800.0f), 7500.0f);
    // A gliding time moves the bandwidth every sample, but v stays at its floor for most times.
    if (v == cached_band_) return;
    cached_band_ = v;
    constexpr std::array<float, 4> kScale = {1.0f, 0.85f, 0.7f, 1.2f};
    for (std::size_t i = 0; i < 4; ++i) {
        band_coeffs_[i] = one_pole_coeff(kScale[i] * v, sample_rate_);
    }
}

float DelayChannel::process(float x, float time, float feedback, float highcut_coeff, float lowcut_coeff) {
    const float t = std::isfinite(time) ? std::min(std::max(time, 0.001f), max_time_) : 0.001f;
    if (!(t == cached_time_)) update_bandwidth(t);

    float y = ring_.read_cubic(t * sample_rate_ - 1.0f);

    // Clock noise and leak grow with the time, up to 1.5 s.
    const float depth = std::min(std::max(t / 1.5f, 0.0f), 1.0f);
    // A xorshift step: a zero state would stay zero forever, so the seed must be nonzero.
    std::uint32_t n = noise_state_;
    n ^= n << 13;
    n ^= n >> 17;
    n ^= n << 5;
    noise_state_ = n;
    const float u = static_cast<float>(n) * 2.3283064e-10f;  // 2^-32
    y += (2.0f * u - 1.0f) * 0.002f * depth;
    // The bandwidth is capped at 0.45 of the rate, so the phase grows by less than half a turn per
    // sample.
    clock_phase_ += bandwidth_ / sample_rate_;
    while (clock_phase_ >= 1.0f) clock_phase_ -= 1.0f;
    y += depth * 0.001f * std::sin(kTwoPi * clock_phase_);

    out_state1_ = normal_or_zero(out_state1_ + (y - out_state1_) * band_coeffs_[0]);
    out_state2_ = normal_or_zero(out_state2_ + (out_state1_ - out_state2_) * band_coeffs_[1]);

    // The blocker feeds on its own last output, so a NaN or infinity left here would persist.
    if (!std::isfinite(dc_in_) || !std::isfinite(dc_out_)) {
        dc_in_ = 0.0f;
        dc_out_ = 0.0f;
    }
    const float out = out_state2_ - dc_in_ + dc_coeff_ * dc_out_;
    dc_in_ = out_state2_;
    dc_out_ = normal_or_zero(out);

    fb_state_ = normal_or_zero(fb_state_ + (out - fb_state_) * band_coeffs_[2]);
    fb_highcut_state_ = normal_or_zero(fb_highcut_state_ + (fb_state_ - fb_highcut_state_) * highcut_coeff);
    fb_lowcut_state_ = normal_or_zero(fb_lowcut_state_ + (fb_highcut_state_ - fb_lowcut_state_) * lowcut_coeff);
    const float loop = fb_highcut_state_ - fb_lowcut_state_;

    in_state_ = normal_or_zero(in_state_ + (x - in_state_) * band_coeffs_[3]);

    const float fb = std::min(std::max(feedback, -0.95f), 0.95f);
    // Small signals pass at nearly unity gain, while the stored value stays within about 0.667
    // either way, which bounds the loop.
    const float w = std::tanh(1.5f * (fb * loop + in_state_)) / 1.5f;
    ring_.write(normal_or_zero(w));
    return out;
}

}  // namespace dorvik::effects
