// The echo effect: Digital, Ping-Pong and Tape on a pair of interpolated lines with a filtered
// feedback loop, BBD on two bucket-brigade channels. Type changes crossfade the paths (20 ms),
// the tape behaviour (200 ms) and the ping-pong routing (10 ms); the time glides at 0.5 s/s.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/delay_fx_channel.h"
#include "dorvik/src/effects/delay_fx_cut.h"
#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {

class DelayFx {
public:
    // Sizes every buffer for max_time seconds plus the tape modulation's reach. Allocates:
    // call only while building the chain.
    DelayFx(float sample_rate, float max_time);

    // One stereo sample (audio thread). A non-finite input sample or mix counts as 0.
    [[nodiscard]] std::pair<float, float> process(const FxSettings& settings, float in_l, float in_r);

    // Silences both paths and lets the next sample take the time and type at once.
    void reset();

    [[nodiscard]] float current_time() const { return current_time_; }
    [[nodiscard]] float bbd_amount() const { return bbd_amount_; }
    [[nodiscard]] float tape_amount() const { return tape_amount_; }
    [[nodiscard]] float pingpong_amount() const { return pingpong_amount_; }
    [[nodiscard]] CutCoeffs cut_coeffs() const { return {highcut_coeff_, lowcut_coeff_}; }
    [[nodiscard]] const DelayChannel& channel(std::size_t i) const { return channels_[i & 1]; }

private:
    // Left and right in lanes 0 and 1.
    using Lanes = lanes::f32x4;

    Lanes run_line_path(Lanes in, float fb);
    void take_settings(const FxSettings& s);

    std::array<DelayLine, 2> lines_;
    std::array<DelayChannel, 2> channels_;
    Lanes loop_highcut_{};  // the line path's loop filter memories, left and right
    Lanes loop_lowcut_{};
    std::array<float, 2> cut_cache_;  // (low cut, high cut) behind the coefficients
    float highcut_coeff_ = 1.0f;
    float lowcut_coeff_ = 0.0f;
    float sample_rate_;
    float max_time_;
    float current_time_ = 0.3f;
    float tape_amount_ = 0.0f;
    float pingpong_amount_ = 0.0f;
    float bbd_amount_ = 0.0f;
    float wow_phase_ = 0.0f;
    float flutter_phase_ = 0.0f;
    bool line_path_active_ = true;
    bool bbd_path_active_ = true;
    bool starting_ = true;
    std::uint8_t last_line_type_ = delay_type::digital;
    // Steps of the three crossfades and of the time's glide, fixed with the rate.
    float bbd_step_;
    float tape_step_;
    float pingpong_step_;
    float glide_step_;
    // With steps above 0 a ramp at its target and a glide at its target stand still, so they
    // can be skipped once there.
    bool steps_positive_;
    // The delay_type for which all three amounts sit at their targets; none is above any byte.
    std::uint16_t settled_type_ = kNoType;
    static constexpr std::uint16_t kNoType = 0x100;

    // What the float settings gave when they last changed, with their bits: time, feedback, mix
    // and low cut, then high cut.
    Lanes settings_seen_{};
    float high_cut_seen_ = 0.0f;
    bool settings_valid_ = false;
    bool time_finite_ = false;
    float target_time_ = 0.0f;  // the clamped time, when it is finite
    float feedback_ = 0.0f;
    float mix_ = 0.0f;
};

}  // namespace dorvik::effects
