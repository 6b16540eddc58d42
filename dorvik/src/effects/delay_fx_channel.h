// One bucket-brigade delay channel: a ring whose bandwidth falls as the delay grows, with
// input and output band-limiting, clock noise and leak tone, a DC blocker and a saturating
// feedback loop through the delay's cut filters.
#pragma once

#include <array>
#include <limits>
#include <cstddef>
#include <cstdint>

#include "dorvik/src/effects/delay_line.h"

namespace dorvik::effects {

// Ring length for a longest time: ceil(rate * time) + 4, guarded against non-finite input.
[[nodiscard]] std::size_t delay_ring_length(float seconds, float sample_rate);

class DelayChannel {
public:
    // Allocates the ring; call only while building the owner.
    DelayChannel(float sample_rate, float max_time, std::uint32_t noise_seed);

    // One sample (audio thread): x the input, time in seconds, and the loop's high-cut and
    // low-cut coefficients as one_pole_cut_coeffs gives them.
    [[nodiscard]] float process(float x, float time, float feedback, float highcut_coeff, float lowcut_coeff);

    // Silences the signal path; the noise generator and the bandwidth cache keep their values.
    void clear();

    [[nodiscard]] float bandwidth() const { return bandwidth_; }
    // The four one-pole coefficients at 1.0, 0.85, 0.7 and 1.2 times the filter corner.
    [[nodiscard]] const std::array<float, 4>& band_coeffs() const { return band_coeffs_; }

private:
    void update_bandwidth(float t);

    DelayLine ring_;
    float fb_highcut_state_ = 0.0f;
    float fb_lowcut_state_ = 0.0f;
    float dc_in_ = 0.0f;
    float dc_out_ = 0.0f;
    std::array<float, 4> band_coeffs_{};
    float sample_rate_;
    float max_time_;
    float in_state_ = 0.0f;
    float out_state1_ = 0.0f;
    float out_state2_ = 0.0f;
    float fb_state_ = 0.0f;
    float dc_coeff_;
    std::uint32_t noise_state_;
    float clock_phase_ = 0.0f;
    float cached_time_;
    float bandwidth_ = 0.0f;
    float cached_band_ = std::numeric_limits<float>::quiet_NaN();  // the v band_coeffs_ were made for
};

}  // namespace dorvik::effects
