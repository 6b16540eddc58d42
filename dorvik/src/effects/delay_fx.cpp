#include "dorvik/src/effects/delay_fx.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "dorvik/src/effects/flush.h"
#include "dorvik/src/effects/fminmax.h"
#include "dorvik/src/effects/ramp.h"

namespace dorvik::effects {
namespace {

constexpr float kTwoPi = 6.2831855f;
// How far the tape's wow and flutter can reach beyond the longest time, in seconds.
constexpr float kTapeReach = 0.00165f;

float fraction(float phase) { return fraction_of(phase); }

}  // namespace

DelayFx::DelayFx(float sample_rate, float max_time)
    : lines_{DelayLine(delay_ring_length(kTapeReach + max_time, sample_rate)),
             DelayLine(delay_ring_length(kTapeReach + max_time, sample_rate))},
      channels_{DelayChannel(sample_rate, max_time, 0x1234abcdu), DelayChannel(sample_rate, max_time, 0x9e3779b9u)},
      cut_cache_{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
      sample_rate_(sample_rate),
      max_time_(max_time),
      bbd_step_(1.0f / (0.02f * sample_rate)),
      tape_step_(1.0f / (0.2f * sample_rate)),
      pingpong_step_(1.0f / (0.01f * sample_rate)) {}

void DelayFx::reset() {
    for (DelayLine& line : lines_) line.clear();
    loop_state_.fill(0.0f);
    for (DelayChannel& ch : channels_) ch.clear();
    wow_phase_ = 0.0f;
    flutter_phase_ = 0.0f;
    line_path_active_ = true;
    bbd_path_active_ = true;
    starting_ = true;
}

float DelayFx::loop_filter(std::size_t ch, float w) {
    float& a = loop_state_[2 * ch];
    float& b = loop_state_[2 * ch + 1];
    a = normal_or_zero(a + (w - a) * highcut_coeff_);
    b = normal_or_zero(b + (a - b) * lowcut_coeff_);
    return a - b;
}

std::pair<float, float> DelayFx::run_line_path(float in_l, float in_r, float fb) {
    const float sr = sample_rate_;
    float mod_l = 0.0f;
    float mod_r = 0.0f;
    if (tape_amount_ > 0.0f) {
        wow_phase_ = fraction(wow_phase_ + 0.6f / sr);
        flutter_phase_ = fraction(flutter_phase_ + 7.0f / sr);
        // Times under 3.3 ms are modulated proportionally less.
        const float m = std::min(current_time_ / 0.0033f, 1.0f) * tape_amount_;
        mod_l = m * (0.0015f * std::sin(kTwoPi * wow_phase_) + 0.00015f * std::sin(kTwoPi * flutter_phase_));
        mod_r = m * (0.0015f * std::sin(kTwoPi * (wow_phase_ + 0.25f)) +
                     0.00015f * std::sin(kTwoPi * (flutter_phase_ + 0.25f)));
    }

    // Read before writing, so the echo lands current_time * sr samples after its input.
    const float r_l = lines_[0].read_cubic((current_time_ + mod_l) * sr - 1.0f);
    const float r_r = lines_[1].read_cubic((current_time_ + mod_r) * sr - 1.0f);

    // Ping-pong: the mono input enters the left line only and each line feeds the other.
    const float normal_l = in_l + fb * r_l;
    const float normal_r = in_r + fb * r_r;
    const float pp_l = (in_l + in_r) / 2.0f + fb * r_r;
    const float pp_r = fb * r_l;
    float w_l = normal_l + pingpong_amount_ * (pp_l - normal_l);
    float w_r = normal_r + pingpong_amount_ * (pp_r - normal_r);

    w_l = loop_filter(0, w_l);
    w_r = loop_filter(1, w_r);

    if (tape_amount_ > 0.0f) {
        w_l += tape_amount_ * (std::tanh(1.2f * w_l) / 1.2f - w_l);
        w_r += tape_amount_ * (std::tanh(1.2f * w_r) / 1.2f - w_r);
    }

    lines_[0].write(normal_or_zero(w_l));
    lines_[1].write(normal_or_zero(w_r));
    return {r_l, r_r};
}

std::pair<float, float> DelayFx::process(const FxSettings& s, float raw_l, float raw_r) {
    const float sr = sample_rate_;
    // A non-finite input sample counts as silence, so it reaches neither the loops nor the
    // dry side of the mix.
    const float in_l = std::isfinite(raw_l) ? raw_l : 0.0f;
    const float in_r = std::isfinite(raw_r) ? raw_r : 0.0f;
    const std::uint8_t type = s.delay_type;
    const bool is_bbd = type == delay_type::bbd;

    const float target =
        std::isfinite(s.delay_time) ? std::min(std::max(s.delay_time, 0.001f), max_time_) : current_time_;

    if (starting_) {
        starting_ = false;
        current_time_ = target;
        bbd_amount_ = is_bbd ? 1.0f : 0.0f;
        tape_amount_ = type == delay_type::tape ? 1.0f : 0.0f;
        pingpong_amount_ = type == delay_type::ping_pong ? 1.0f : 0.0f;
    }
    if (!is_bbd) last_line_type_ = type;

    const float fb = std::isfinite(s.delay_feedback) ? std::min(std::max(s.delay_feedback, 0.0f), 0.95f) : 0.0f;

    if (std::isfinite(s.delay_low_cut) && std::isfinite(s.delay_high_cut) &&
        !(s.delay_low_cut == cut_cache_[0] && s.delay_high_cut == cut_cache_[1])) {
        cut_cache_ = {s.delay_low_cut, s.delay_high_cut};
        const CutCoeffs coeffs = one_pole_cut_coeffs(s.delay_low_cut, s.delay_high_cut, sr);
        highcut_coeff_ = coeffs.highcut;
        lowcut_coeff_ = coeffs.lowcut;
    }

    const float glide = 0.5f / sr;
    current_time_ += std::min(std::max(target - current_time_, -glide), glide);

    bbd_amount_ = ramp_toward(bbd_amount_, is_bbd ? 1.0f : 0.0f, bbd_step_);
    tape_amount_ = ramp_toward(tape_amount_, type == delay_type::tape ? 1.0f : 0.0f, tape_step_);
    // While BBD is selected the routing keeps heading where the last line type left it.
    pingpong_amount_ =
        ramp_toward(pingpong_amount_, last_line_type_ == delay_type::ping_pong ? 1.0f : 0.0f, pingpong_step_);

    const bool need_bbd = is_bbd || bbd_amount_ > 0.0f;
    // A path that wakes up starts silent, so it never replays stale audio.
    if (need_bbd && !bbd_path_active_) {
        for (DelayChannel& ch : channels_) ch.clear();
    }

    float r_l = 0.0f;
    float r_r = 0.0f;
    if (bbd_amount_ < 1.0f) {
        if (!line_path_active_) {
            for (DelayLine& line : lines_) line.clear();
            loop_state_.fill(0.0f);
        }
        bbd_path_active_ = need_bbd;
        line_path_active_ = true;
        std::tie(r_l, r_r) = run_line_path(in_l, in_r, fb);
    } else {
        bbd_path_active_ = need_bbd;
        line_path_active_ = false;
    }

    float o_l = 0.0f;
    float o_r = 0.0f;
    if (need_bbd) {
        o_l = channels_[0].process(in_l, current_time_, fb, highcut_coeff_, lowcut_coeff_);
        o_r = channels_[1].process(in_r, current_time_, fb, highcut_coeff_, lowcut_coeff_);
    }

    const float mix = std::isfinite(s.delay_mix) ? s.delay_mix : 0.0f;
    const float wet_l = r_l + bbd_amount_ * (o_l - r_l);
    const float wet_r = r_r + bbd_amount_ * (o_r - r_r);
    return {in_l + (wet_l - in_l) * mix, in_r + (wet_r - in_r) * mix};
}

}  // namespace dorvik::effects
