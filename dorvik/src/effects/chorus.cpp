#include "dorvik/src/effects/chorus.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/effects/delay_fx_cut.h"
#include "dorvik/src/effects/fminmax.h"
#include "dorvik/src/effects/ramp.h"

namespace dorvik::effects {
namespace {

constexpr float two_pi = 6.2831855f;

float triangle(float p) noexcept {
    const float t = fraction_of(p);
    if (t < 0.25f) return 4.0f * t;
    if (t < 0.75f) return 2.0f - 4.0f * t;
    return 4.0f * t - 4.0f;
}

std::uint32_t xorshift(std::uint32_t x) noexcept {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Advances one channel's walk and returns its offset in samples.
float drift_step(DriftWalk& w, std::uint32_t interval, float coeff, float amount, float room) noexcept {
    w.counter += 1;
    if (w.counter >= interval) {
        w.counter = 0;
        w.seed = xorshift(w.seed);
        w.target = static_cast<float>(static_cast<std::int32_t>(w.seed)) * 4.656612873077393e-10f;  // 2^-31
    }
    w.smooth1 += (w.target - w.smooth1) * coeff;
    w.smooth2 += (w.smooth1 - w.smooth2) * coeff;
    return fmin_inline(fmax_inline(w.smooth2 * amount, -room), room);
}

}  // namespace

ChorusFx::ChorusFx(float sample_rate) {
    const float sr = sample_rate;
    const std::size_t length = delay_length_floor(0.045f * sr) + 4;  // 45 ms
    lines = {DelayLine(length), DelayLine(length)};
    drift[0].seed = chorus_seed_left;
    drift[1].seed = chorus_seed_right;
    const float half_second = std::fmax(std::floor(0.5f * sr), 1.0f);
    drift_interval = half_second >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(half_second);
    drift_coeff = 1.0f - std::exp(-2.0f / (0.3f * sr));  // two smoothers of 0.15 s each
    step_10ms = 1.0f / std::fmax(0.01f * sr, 1.0f);
    step_20ms = 1.0f / std::fmax(0.02f * sr, 1.0f);
}

void ChorusFx::reset() noexcept {
    for (DelayLine& line : lines) line.clear();
    lfo_phase = 0.0;
    tone_state = {0.0f, 0.0f};
    drift[0] = DriftWalk{chorus_seed_left};
    drift[1] = DriftWalk{chorus_seed_right};
    tone_cutoff_cache = 20000.0f;
    tone_rate_cache = 0.0f;
    gains_voices = 0;
    gains_spread = -1.0f;
    voice_fade = 1.0f;
    shape_blend = 0.0f;
    input_fade = 0.0f;
    tone_primed = false;
    active_voices = 0;
}

float chorus_sweep(float phase, float blend) noexcept {
    if (blend <= 0.0f) return std::sin(two_pi * phase);
    if (blend >= 1.0f) return triangle(phase);
    return blend * triangle(phase) + (1.0f - blend) * std::sin(two_pi * phase);
}

std::pair<float, float> chorus_taps(const std::array<DelayLine, 2>& lines, std::uint8_t count, const ChorusGains& gains,
                                    const ChorusTaps& taps) noexcept {
    if (count == 0) return {0.0f, 0.0f};
    if (count == 1) {
        const float sweep = chorus_sweep(taps.phase, taps.shape_blend) * taps.depth;
        return {lines[0].read_cubic(sweep + (taps.base_delay + taps.offset_l)),
                lines[1].read_cubic(sweep + (taps.base_delay + taps.offset_r))};
    }
    float l = 0.0f;
    float r = 0.0f;
    const unsigned n = std::min<unsigned>(count, 4);
    for (unsigned i = 0; i < n; ++i) {
        const bool odd = (i & 1u) != 0;
        const float offset = odd ? taps.offset_r : taps.offset_l;
        const float phase = taps.phase + static_cast<float>(i) * taps.phase_step;
        const float v = lines[odd ? 1 : 0].read_cubic(chorus_sweep(phase, taps.shape_blend) * taps.depth +
                                                      (taps.base_delay + offset));
        l += gains[i].left * v;
        r += gains[i].right * v;
    }
    return {l, r};
}

ChorusGains chorus_voice_gains(std::uint8_t voices, float spread) noexcept {
    ChorusGains out{};
    if (voices == 0) return out;
    const float g = std::sqrt(2.0f / static_cast<float>(voices));
    if (voices == 1) {
        out[0] = {g * 0.70710677f, g * 0.70710677f};
        return out;
    }
    const unsigned n = std::min<unsigned>(voices, 4);
    const float last = static_cast<float>(voices - 1);
    constexpr float quarter_pi = 0.78539819f;
    for (unsigned k = 0; k < n; ++k) {
        const float theta = ((2.0f * static_cast<float>(k) / last - 1.0f) * spread + 1.0f) * quarter_pi;
        out[k] = {g * std::cos(theta), g * std::sin(theta)};
    }
    return out;
}

std::pair<float, float> ChorusFx::process(const FxSettings& s, float sample_rate, float in_l, float in_r) noexcept {
    const float sr = sample_rate;

    input_fade = std::min(input_fade + step_10ms, 1.0f);
    lines[0].write(std::isfinite(in_l) ? in_l * input_fade : 0.0f);
    lines[1].write(std::isfinite(in_r) ? in_r * input_fade : 0.0f);

    const double increment = static_cast<double>(s.chorus_rate) / static_cast<double>(sr);
    if (std::isfinite(increment)) lfo_phase += increment;
    lfo_phase = fraction_of(lfo_phase);
    const auto ph = static_cast<float>(lfo_phase);

    const float delay_s = sr * s.chorus_delay / 1000.0f;
    const float max_depth = fmax_inline(delay_s - 1.0f, 0.0f);
    const float depth_s = fmin_inline(sr * s.chorus_depth / 1000.0f, max_depth);

    float off_l = 0.0f;
    float off_r = 0.0f;
    if (s.chorus_drift > 0.0f) {
        const float room = max_depth - depth_s;
        const float amount = s.chorus_drift * 1.6f * sr / 1000.0f;  // up to 1.6 ms
        off_l = drift_step(drift[0], drift_interval, drift_coeff, amount, room);
        off_r = drift_step(drift[1], drift_interval, drift_coeff, amount, room);
    }

    const float shape_target = s.chorus_shape != sweep_shape::sine ? 1.0f : 0.0f;
    shape_blend = active_voices == 0 ? shape_target : ramp_toward(shape_blend, shape_target, step_20ms);

    const std::uint8_t wanted = s.chorus_voices == 0 ? std::uint8_t{1} : std::min<std::uint8_t>(s.chorus_voices, 4);
    if (active_voices == 0) {
        active_voices = wanted;
    } else if (wanted != active_voices && voice_fade >= 1.0f) {
        // One crossfade at a time; a change during a crossfade waits for it to finish.
        old_voices = active_voices;
        active_voices = wanted;
        voice_fade = 0.0f;
    }

    if (gains_voices != active_voices || gains_spread != s.chorus_spread) {
        gains = chorus_voice_gains(active_voices, s.chorus_spread);
        gains_voices = active_voices;
        gains_spread = s.chorus_spread;
    }

    ChorusTaps taps;
    taps.base_delay = delay_s;
    taps.offset_l = off_l;
    taps.offset_r = off_r;
    taps.shape_blend = shape_blend;
    taps.phase = ph;
    taps.phase_step = s.chorus_phase / 360.0f;
    taps.depth = depth_s;
    auto [wet_l, wet_r] = chorus_taps(lines, active_voices, gains, taps);

    if (voice_fade < 1.0f) {
        voice_fade = std::min(voice_fade + step_10ms, 1.0f);
        const auto [o_l, o_r] = chorus_taps(lines, old_voices, chorus_voice_gains(old_voices, s.chorus_spread), taps);
        wet_l = o_l + (wet_l - o_l) * voice_fade;
        wet_r = o_r + (wet_r - o_r) * voice_fade;
    }

    if (s.chorus_tone < 20000.0f) {
        if (s.chorus_tone != tone_cutoff_cache || sr != tone_rate_cache) {
            tone_cutoff_cache = s.chorus_tone;
            tone_rate_cache = sr;
            tone_coeff = one_pole_coeff(s.chorus_tone, sr);
        }
        if (!tone_primed) {
            // Start from the current wet value so switching the filter in makes no step.
            tone_primed = true;
            tone_state[0] = std::isnormal(wet_l) ? wet_l : 0.0f;
            tone_state[1] = std::isnormal(wet_r) ? wet_r : 0.0f;
        }
        tone_state[0] += (wet_l - tone_state[0]) * tone_coeff;
        tone_state[1] += (wet_r - tone_state[1]) * tone_coeff;
        if (!std::isnormal(tone_state[0])) tone_state[0] = 0.0f;
        if (!std::isnormal(tone_state[1])) tone_state[1] = 0.0f;
        wet_l = tone_state[0];
        wet_r = tone_state[1];
    } else {
        tone_primed = false;
    }

    return {in_l + (wet_l - in_l) * s.chorus_mix, in_r + (wet_r - in_r) * s.chorus_mix};
}

float lowpass_response(float cutoff_hz, float frequency_hz, float sample_rate) noexcept {
    const float sr = sample_rate;
    const float fc = std::fmin(std::fmax(cutoff_hz, 10.0f), 0.45f * sr);
    const float a = std::exp(-two_pi * fc / sr);
    const float w = two_pi * frequency_hz / sr;
    return (1.0f - a) / std::hypot(1.0f - a * std::cos(w), a * std::sin(w));
}

}  // namespace dorvik::effects
