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
    std::pair<float, float> run_line_path(float in_l, float in_r, float fb);
    float loop_filter(std::size_t ch, float w);

    std::array<DelayLine, 2> lines_;
    std::array<DelayChannel, 2> channels_;
    std::array<float, 4> loop_state_{};  // left high cut, left low cut, right high cut, right low cut
    std::array<float, 2> cut_cache_;     // (low cut, high cut) behind the coefficients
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
    // Steps of the three crossfades, fixed with the rate.
    float bbd_step_;
    float tape_step_;
    float pingpong_step_;
};

}  // namespace dorvik::effects
