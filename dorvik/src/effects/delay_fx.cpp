#include "dorvik/src/effects/delay_fx.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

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
      pingpong_step_(1.0f / (0.01f * sample_rate)),
      glide_step_(0.5f / sample_rate),
      steps_positive_(bbd_step_ > 0.0f && tape_step_ > 0.0f && pingpong_step_ > 0.0f && glide_step_ > 0.0f) {}

void DelayFx::reset() {
    for (DelayLine& line : lines_) line.clear();
    loop_highcut_ = Lanes{};
    loop_lowcut_ = Lanes{};
    for (DelayChannel& ch : channels_) ch.clear();
    wow_phase_ = 0.0f;
    flutter_phase_ = 0.0f;
    line_path_active_ = true;
    bbd_path_active_ = true;
    starting_ = true;
}

[[gnu::always_inline]] inline DelayFx::Lanes DelayFx::run_line_path(Lanes in, float fb) {
    const float sr = sample_rate_;
    Lanes mod{};
    if (tape_amount_ > 0.0f) {
        wow_phase_ = fraction(wow_phase_ + 0.6f / sr);
        flutter_phase_ = fraction(flutter_phase_ + 7.0f / sr);
        // Times under 3.3 ms are modulated proportionally less.
        const float m = std::min(current_time_ / 0.0033f, 1.0f) * tape_amount_;
        mod[0] = m * (0.0015f * std::sin(kTwoPi * wow_phase_) + 0.00015f * std::sin(kTwoPi * flutter_phase_));
        mod[1] = m * (0.0015f * std::sin(kTwoPi * (wow_phase_ + 0.25f)) +
                      0.00015f * std::sin(kTwoPi * (flutter_phase_ + 0.25f)));
    }

    // Read before writing, so the echo lands current_time * sr samples after its input.
    const Lanes r = read_cubic_lanes<2>({&lines_[0], &lines_[1]}, (current_time_ + mod) * sr - 1.0f);

    // Ping-pong: the mono input enters the left line only and each line feeds the other. Adding
    // -0 leaves the right lane's product as it is, zeros and NaNs included.
    const Lanes normal = in + fb * r;
    const Lanes pp = Lanes{(in[0] + in[1]) / 2.0f, -0.0f} + fb * __builtin_shufflevector(r, r, 1, 0, 2, 3);
    Lanes w = normal + pingpong_amount_ * (pp - normal);

    loop_highcut_ = lanes::normal_or_zero(loop_highcut_ + (w - loop_highcut_) * highcut_coeff_);
    loop_lowcut_ = lanes::normal_or_zero(loop_lowcut_ + (loop_highcut_ - loop_lowcut_) * lowcut_coeff_);
    w = loop_highcut_ - loop_lowcut_;

    if (tape_amount_ > 0.0f) {
        const Lanes x = 1.2f * w;
        const Lanes shaped{std::tanh(x[0]), std::tanh(x[1])};
        w += tape_amount_ * (shaped / 1.2f - w);
    }

    const Lanes written = lanes::normal_or_zero(w);
    lines_[0].write(written[0]);
    lines_[1].write(written[1]);
    return r;
}

void DelayFx::take_settings(const FxSettings& s) {
    settings_seen_ = lanes::load(&s.delay_time);
    high_cut_seen_ = s.delay_high_cut;
    settings_valid_ = true;
    time_finite_ = std::isfinite(s.delay_time);
    target_time_ = time_finite_ ? std::min(std::max(s.delay_time, 0.001f), max_time_) : 0.0f;
    feedback_ = std::isfinite(s.delay_feedback) ? std::min(std::max(s.delay_feedback, 0.0f), 0.95f) : 0.0f;
    mix_ = std::isfinite(s.delay_mix) ? s.delay_mix : 0.0f;
    // Non-finite cuts keep the old coefficients.
    if (std::isfinite(s.delay_low_cut) && std::isfinite(s.delay_high_cut) &&
        !(s.delay_low_cut == cut_cache_[0] && s.delay_high_cut == cut_cache_[1])) {
        cut_cache_ = {s.delay_low_cut, s.delay_high_cut};
        const CutCoeffs coeffs = one_pole_cut_coeffs(s.delay_low_cut, s.delay_high_cut, sample_rate_);
        highcut_coeff_ = coeffs.highcut;
        lowcut_coeff_ = coeffs.lowcut;
    }
}

std::pair<float, float> DelayFx::process(const FxSettings& s, float raw_l, float raw_r) {
    // A non-finite input sample counts as silence, so it reaches neither the loops nor the
    // dry side of the mix.
    const Lanes in = lanes::finite_or_zero(Lanes{raw_l, raw_r});
    const std::uint8_t type = s.delay_type;
    const bool is_bbd = type == delay_type::bbd;

    // Settings with the bits seen on the last sample give what they gave then; the cut
    // coefficients in particular are then up to date.
    static_assert(offsetof(FxSettings, delay_low_cut) == offsetof(FxSettings, delay_time) + 3 * sizeof(float));
    if (!settings_valid_ || lanes::same_bits_lanes(lanes::load(&s.delay_time), settings_seen_) != 0xf ||
        std::bit_cast<std::uint32_t>(s.delay_high_cut) != std::bit_cast<std::uint32_t>(high_cut_seen_)) [[unlikely]] {
        take_settings(s);
    }
    const float target = time_finite_ ? target_time_ : current_time_;

    if (starting_) {
        starting_ = false;
        current_time_ = target;
        bbd_amount_ = is_bbd ? 1.0f : 0.0f;
        tape_amount_ = type == delay_type::tape ? 1.0f : 0.0f;
        pingpong_amount_ = type == delay_type::ping_pong ? 1.0f : 0.0f;
        settled_type_ = kNoType;
    }
    if (!is_bbd) last_line_type_ = type;

    // The time moves by at most 0.5 s per second of audio.
    if (!(steps_positive_ && current_time_ == target)) {
        current_time_ += std::min(std::max(target - current_time_, -glide_step_), glide_step_);
    }

    // While the type stays where all three amounts arrived, none of them moves.
    if (type != settled_type_) {
        const float bbd_target = is_bbd ? 1.0f : 0.0f;
        const float tape_target = type == delay_type::tape ? 1.0f : 0.0f;
        // While BBD is selected the routing keeps heading where the last line type left it.
        const float pingpong_target = last_line_type_ == delay_type::ping_pong ? 1.0f : 0.0f;
        bbd_amount_ = ramp_toward(bbd_amount_, bbd_target, bbd_step_);
        tape_amount_ = ramp_toward(tape_amount_, tape_target, tape_step_);
        pingpong_amount_ = ramp_toward(pingpong_amount_, pingpong_target, pingpong_step_);
        const bool settled = steps_positive_ && bbd_amount_ == bbd_target && tape_amount_ == tape_target &&
                             pingpong_amount_ == pingpong_target;
        settled_type_ = settled ? type : kNoType;
    }

    const bool need_bbd = is_bbd || bbd_amount_ > 0.0f;
    // A path that wakes up starts silent, so it never replays stale audio.
    if (need_bbd && !bbd_path_active_) {
        for (DelayChannel& ch : channels_) ch.clear();
    }

    Lanes r{};
    if (bbd_amount_ < 1.0f) {
        if (!line_path_active_) {
            for (DelayLine& line : lines_) line.clear();
            loop_highcut_ = Lanes{};
            loop_lowcut_ = Lanes{};
        }
        bbd_path_active_ = need_bbd;
        line_path_active_ = true;
        r = run_line_path(in, feedback_);
    } else {
        bbd_path_active_ = need_bbd;
        line_path_active_ = false;
    }

    Lanes o{};
    if (need_bbd) {
        o[0] = channels_[0].process(in[0], current_time_, feedback_, highcut_coeff_, lowcut_coeff_);
        o[1] = channels_[1].process(in[1], current_time_, feedback_, highcut_coeff_, lowcut_coeff_);
    }

    const Lanes wet = r + bbd_amount_ * (o - r);
    const Lanes out = in + (wet - in) * mix_;
    return lanes::left_right(out);
}

}  // namespace dorvik::effects
