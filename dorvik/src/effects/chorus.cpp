/*
 * Mixes the input with one to four delayed copies whose delay times follow a shared oscillator
 * and, optionally, a slow random walk. For each sample process() refreshes the cached controls if
 * settings changed, writes the faded input into the two lines, advances phase and drift, and
 * settles shape, voice count and gains before summing the taps. A change of voice count crossfades
 * two such sums; an optional low-pass and the dry/wet mix follow. reset() sets active_voices to 0,
 * which makes the next process() call take shape and voice count at once instead of fading.
 */
#include "dorvik/src/effects/chorus.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "dorvik/src/effects/delay_fx_cut.h"
#include "dorvik/src/effects/fminmax.h"
#include "dorvik/src/effects/ramp.h"

namespace dorvik::effects {
namespace {

constexpr float two_pi = 6.2831855f;

// Runs 0, 1, 0, -1 at t = 0, 0.25, 0.5, 0.75, with the same zeros and peaks as the sine, so
// blending the two shapes does not shift the sweep.
float triangle(float p) noexcept {
    const float t = fraction_of(p);
    if (t < 0.25f) return 4.0f * t;
    if (t < 0.75f) return 2.0f - 4.0f * t;
    return 4.0f * t - 4.0f;
}

// Zero maps to zero, so a walk needs a non-zero seed; from such a seed the value never becomes
// zero.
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

// The controls' settings are read as two runs of four floats.
static_assert(offsetof(FxSettings, chorus_mix) == offsetof(FxSettings, chorus_rate) + 3 * sizeof(float));
static_assert(offsetof(FxSettings, chorus_spread) == offsetof(FxSettings, chorus_rate) + 4 * sizeof(float));
static_assert(offsetof(FxSettings, chorus_drift) == offsetof(FxSettings, chorus_spread) + 3 * sizeof(float));

// Whether the controls were made from these settings: rate, depth and delay in the low run, phase
// and drift in the high one; mix, spread and tone are read as they stand.
bool controls_match(const ChorusControls& c, const FxSettings& s, float sr) noexcept {
    // Bit k stands for lane k. The mix, in lane 3 of the low run, is masked out, so moving it does
    // not rebuild the controls.
    constexpr int low = 0b0111;
    constexpr int high = 0b1010;
    return (lanes::same_bits_lanes(lanes::load(&s.chorus_rate), c.settings_low) & low) == low &&
           (lanes::same_bits_lanes(lanes::load(&s.chorus_spread), c.settings_high) & high) == high &&
           std::bit_cast<std::uint32_t>(sr) == std::bit_cast<std::uint32_t>(c.sample_rate);
}

// chorus_sweep of the first N lanes' phases.
template <std::size_t N>
[[gnu::always_inline]] inline lanes::f32x4 sweep_lanes(lanes::f32x4 phase, float blend) noexcept {
    lanes::f32x4 out{};
    if (blend <= 0.0f) {
        for (std::size_t k = 0; k < N; ++k) out[k] = std::sin(two_pi * phase[k]);
    } else {
        for (std::size_t k = 0; k < N; ++k) out[k] = chorus_sweep(phase[k], blend);
    }
    return out;
}

// The reads of voices 0 .. N - 1: even voices read the left line, odd ones the right.
template <std::size_t N>
[[gnu::always_inline]] inline lanes::f32x4 voice_reads(const std::array<DelayLine, 2>& lines, const ChorusTaps& taps,
                                                       lanes::f32x4 phase) noexcept {
    const lanes::f32x4 offset{taps.offset_l, taps.offset_r, taps.offset_l, taps.offset_r};
    const lanes::f32x4 delay =
        sweep_lanes<N>(phase, taps.shape_blend) * taps.depth + (lanes::splat(taps.base_delay) + offset);
    std::array<const DelayLine*, N> from{};
    for (std::size_t k = 0; k < N; ++k) from[k] = &lines[k & 1];
    return read_cubic_lanes<N>(from, delay);
}

// chorus_taps, inline where the chorus runs it every sample.
[[gnu::always_inline]] inline std::pair<float, float> sum_taps(const std::array<DelayLine, 2>& lines,
                                                               std::uint8_t count, const ChorusGains& gains,
                                                               const ChorusTaps& taps) noexcept {
    using lanes::f32x4;
    if (count == 0) return {0.0f, 0.0f};
    // A single voice reads both lines with the same sweep, which keeps left and right apart. The
    // gains are skipped because chorus_voice_gains makes both about 1 for one voice.
    if (count == 1) {
        const float sweep = chorus_sweep(taps.phase, taps.shape_blend) * taps.depth;
        const f32x4 delay = lanes::splat(sweep) + (lanes::splat(taps.base_delay) + f32x4{taps.offset_l, taps.offset_r});
        const f32x4 v = read_cubic_lanes<2>({&lines[0], &lines[1]}, delay);
        return lanes::left_right(v);
    }
    const unsigned n = std::min<unsigned>(count, 4);
    // With a phase_step of 0.25 the voices sit at phase, phase + 0.25, phase + 0.5 and phase +
    // 0.75; values past 1 need no wrap here as the sweep repeats every cycle.
    const f32x4 phase = lanes::splat(taps.phase) + f32x4{0.0f, 1.0f, 2.0f, 3.0f} * taps.phase_step;
    f32x4 v;
    if (n == 2) {
        v = voice_reads<2>(lines, taps, phase);
    } else if (n == 3) {
        v = voice_reads<3>(lines, taps, phase);
    } else {
        v = voice_reads<4>(lines, taps, phase);
    }
    // Lanes (left, right) of voices (0, 1) and (2, 3), summed voice by voice from 0 as the
    // voices come.
    f32x4 g01, g23;
    // Copies the gain pairs as left 0, right 0, left 1, right 1, which relies on the array holding
    // four pairs of floats without padding.
    std::memcpy(&g01, gains.data(), sizeof g01);
    std::memcpy(&g23, gains.data() + 2, sizeof g23);
    const f32x4 p01 = g01 * __builtin_shufflevector(v, v, 0, 0, 1, 1);
    const f32x4 p23 = g23 * __builtin_shufflevector(v, v, 2, 2, 3, 3);
    f32x4 sum = f32x4{} + p01;
    sum += __builtin_shufflevector(p01, p01, 2, 3, 2, 3);
    // Only lanes 0 and 1 form the result, so with three voices the products of voice 3, in lanes 2
    // and 3, stay out of it.
    if (n >= 3) sum += p23;
    if (n >= 4) sum += __builtin_shufflevector(p23, p23, 2, 3, 2, 3);
    return lanes::left_right(sum);
}

}  // namespace

ChorusControls chorus_controls(const FxSettings& s, float sr) noexcept {
    ChorusControls c;
    c.settings_low = lanes::load(&s.chorus_rate);
    c.settings_high = lanes::load(&s.chorus_spread);
    c.sample_rate = sr;
    // Cycles per sample, in double because the steps are tiny and accumulate: 0.5 Hz at 48000 Hz
    // is about 0.0000104.
    c.increment = static_cast<double>(s.chorus_rate) / static_cast<double>(sr);
    // An infinite or NaN increment would spoil lfo_phase until the next reset, so process() then
    // holds the phase still.
    c.advance = std::isfinite(c.increment);
    c.delay_s = sr * s.chorus_delay / 1000.0f;
    c.max_depth = fmax_inline(c.delay_s - 1.0f, 0.0f);
    // The depth never exceeds the base delay less one sample.
    c.depth_s = fmin_inline(sr * s.chorus_depth / 1000.0f, c.max_depth);
    c.phase_step = s.chorus_phase / 360.0f;
    c.drift_on = s.chorus_drift > 0.0f;
    // What the sweep leaves for drift. A 10 ms delay at 48000 Hz is 480 samples, so max_depth is
    // 479; a 5 ms depth takes 240 and leaves 239, and the shortest delay is 480 - 240 - 239 = 1
    // sample.
    c.drift_room = c.max_depth - c.depth_s;
    c.drift_amount = s.chorus_drift * 1.6f * sr / 1000.0f;  // up to 1.6 ms
    return c;
}

ChorusFx::ChorusFx(float sample_rate) : controls(chorus_controls(FxSettings{}, sample_rate)) {
    const float sr = sample_rate;
    const std::size_t length = delay_length_floor(0.045f * sr) + 4;  // 45 ms
    lines = {DelayLine(length), DelayLine(length)};
    drift[0].seed = chorus_seed_left;
    drift[1].seed = chorus_seed_right;
    const float half_second = std::fmax(std::floor(0.5f * sr), 1.0f);
    // Converting a float beyond the integer's range is undefined, hence the cap. The literal
    // rounds to 2^32 as a float, so every smaller value fits.
    drift_interval = half_second >= 4294967295.0f ? 4294967295u : static_cast<std::uint32_t>(half_second);
    drift_coeff = 1.0f - std::exp(-2.0f / (0.3f * sr));  // two smoothers of 0.15 s each
    step_10ms = 1.0f / std::fmax(0.01f * sr, 1.0f);
    step_20ms = 1.0f / std::fmax(0.02f * sr, 1.0f);
}

// Clears the signal state but keeps the cached controls and what the constructor derived from the
// rate. The walks restart from fixed seeds, so their random targets repeat after each reset.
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
    return sum_taps(lines, count, gains, taps);
}

// Pans the voices evenly at constant power. The squares of each gain pair sum to 2 / voices, so
// for one to four voices the total is 2 whatever the count or spread.
ChorusGains chorus_voice_gains(std::uint8_t voices, float spread) noexcept {
    ChorusGains out{};
    if (voices == 0) return out;
    const float g = std::sqrt(2.0f / static_cast<float>(voices));
    // Handled apart because last would be 0 and the pan formula would divide 0 by 0.
    if (voices == 1) {
        out[0] = {g * 0.70710677f, g * 0.70710677f};
        return out;
    }
    const unsigned n = std::min<unsigned>(voices, 4);
    const float last = static_cast<float>(voices - 1);
    constexpr float quarter_pi = 0.78539819f;
    for (unsigned k = 0; k < n; ++k) {
        // Spread 1 with three voices gives the angles 0, pi/4 and pi/2: left, centre, right.
        // Spread 0 puts every voice at pi/4, the centre.
        const float theta = ((2.0f * static_cast<float>(k) / last - 1.0f) * spread + 1.0f) * quarter_pi;
        out[k] = {g * std::cos(theta), g * std::sin(theta)};
    }
    return out;
}

std::pair<float, float> ChorusFx::process(const FxSettings& s, float sample_rate, float in_l, float in_r) noexcept {
    using lanes::f32x4;
    const float sr = sample_rate;
    if (!controls_match(controls, s, sr)) [[unlikely]]
        controls = chorus_controls(s, sr);
    const ChorusControls& c = controls;

    // Once at 1 the fade stays there.
    if (input_fade < 1.0f) input_fade = std::min(input_fade + step_10ms, 1.0f);
    // An input that is not finite is written as silence; with the fade at most 1 a finite input
    // stays finite, so testing the faded value is testing the input.
    const f32x4 feed = lanes::finite_or_zero(f32x4{in_l, in_r} * input_fade);
    lines[0].write(feed[0]);
    lines[1].write(feed[1]);

    if (c.advance) lfo_phase += c.increment;
    lfo_phase = fraction_of(lfo_phase);
    const auto ph = static_cast<float>(lfo_phase);

    float off_l = 0.0f;
    float off_r = 0.0f;
    if (c.drift_on) {
        off_l = drift_step(drift[0], drift_interval, drift_coeff, c.drift_amount, c.drift_room);
        off_r = drift_step(drift[1], drift_interval, drift_coeff, c.drift_amount, c.drift_room);
    }

    const float shape_target = s.chorus_shape != sweep_shape::sine ? 1.0f : 0.0f;
    // A blend at its target stays there (the step is never negative), so only a moving one ramps.
    if (active_voices == 0) {
        shape_blend = shape_target;
    } else if (shape_blend != shape_target) {
        shape_blend = ramp_toward(shape_blend, shape_target, step_20ms);
    }

    const std::uint8_t wanted = s.chorus_voices == 0 ? std::uint8_t{1} : std::min<std::uint8_t>(s.chorus_voices, 4);
    if (active_voices == 0) {
        // Comes after the shape step above, which must still see 0 to recognise the first sample
        // after a reset.
        active_voices = wanted;
    } else if (wanted != active_voices && voice_fade >= 1.0f) {
        // One crossfade at a time; a change during a crossfade waits for it to finish.
        old_voices = active_voices;
        // If the setting moves on to 3 and then 4 while 1 fades to 2, the next fade goes from 2
        // straight to 4.
        active_voices = wanted;
        voice_fade = 0.0f;
    }

    if (gains_voices != active_voices || gains_spread != s.chorus_spread) {
        gains = chorus_voice_gains(active_voices, s.chorus_spread);
        gains_voices = active_voices;
        gains_spread = s.chorus_spread;
    }

    ChorusTaps taps;
    taps.base_delay = c.delay_s;
    taps.offset_l = off_l;
    taps.offset_r = off_r;
    taps.shape_blend = shape_blend;
    taps.phase = ph;
    taps.phase_step = c.phase_step;
    taps.depth = c.depth_s;
    auto [wet_l, wet_r] = sum_taps(lines, active_voices, gains, taps);

    if (voice_fade < 1.0f) {
        voice_fade = std::min(voice_fade + step_10ms, 1.0f);
        // The old sum shares the lines and taps, so phase and drift agree in both. Its gains are
        // computed on the spot because the cache already holds those of the new count.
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
        // Zeroes NaN and infinity, which would otherwise stay in the recursion, and subnormals,
        // which can be slow to compute with.
        if (!std::isnormal(tone_state[0])) tone_state[0] = 0.0f;
        if (!std::isnormal(tone_state[1])) tone_state[1] = 0.0f;
        wet_l = tone_state[0];
        wet_r = tone_state[1];
    } else {
        tone_primed = false;
    }

    return {in_l + (wet_l - in_l) * s.chorus_mix, in_r + (wet_r - in_r) * s.chorus_mix};
}

// Magnitude at one frequency of the one-pole low-pass y += (x - y) * (1 - a), that is (1 - a) over
// the length of 1 - a * e^(-jw). At 0 Hz numerator and denominator are both 1 - a, so the result
// is 1.
float lowpass_response(float cutoff_hz, float frequency_hz, float sample_rate) noexcept {
    const float sr = sample_rate;
    const float fc = std::fmin(std::fmax(cutoff_hz, 10.0f), 0.45f * sr);
    const float a = std::exp(-two_pi * fc / sr);
    const float w = two_pi * frequency_hz / sr;
    return (1.0f - a) / std::hypot(1.0f - a * std::cos(w), a * std::sin(w));
}

}  // namespace dorvik::effects
