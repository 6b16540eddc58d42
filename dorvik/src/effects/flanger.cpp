/*
 * Delays each channel by a swept time and feeds the delayed signal back into its line. For each
 * sample, process refreshes the derived controls if their settings changed, steps the sweep, reads
 * both lines, forms the feedback from that read, writes the bounded sum and mixes the output.
 * Lines, sweep phase and damping state carry over between calls, so samples must be processed in
 * order.
 */
#include "dorvik/src/effects/flanger.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "dorvik/src/effects/chorus.h"
#include "dorvik/src/effects/delay_fx_cut.h"
#include "dorvik/src/effects/fminmax.h"

namespace dorvik::effects {
namespace {

constexpr float two_pi = 6.2831855f;

// The controls' first four settings are read as one run.
static_assert(offsetof(FxSettings, flanger_feedback) == offsetof(FxSettings, flanger_rate) + 3 * sizeof(float));

// Whether the controls were made from these settings; the feedback is read as it stands.
bool controls_match(const FlangerControls& c, const FxSettings& s, float sr) noexcept {
    // Lane 3 holds the feedback and is masked out, so moving it rebuilds nothing. Comparing bits
    // lets a NaN setting match its own copy instead of forcing a rebuild on each sample.
    constexpr int used = 0b0111;
    return (lanes::same_bits_lanes(lanes::load(&s.flanger_rate), c.settings) & used) == used &&
           std::bit_cast<std::uint32_t>(s.flanger_phase) == std::bit_cast<std::uint32_t>(c.phase_setting) &&
           std::bit_cast<std::uint32_t>(sr) == std::bit_cast<std::uint32_t>(c.sample_rate);
}

}  // namespace

FlangerControls flanger_controls(const FxSettings& s, float sr) noexcept {
    FlangerControls c;
    c.settings = lanes::load(&s.flanger_rate);
    c.phase_setting = s.flanger_phase;
    c.sample_rate = sr;
    c.increment = static_cast<double>(s.flanger_rate) / static_cast<double>(sr);
    // A rate of 0.5 Hz at 48000 Hz steps about 0.0000104 turns per sample. A NaN or infinite step
    // would spoil the running phase, so process then leaves the sweep where it is.
    c.advance = std::isfinite(c.increment);
    c.depth_s = sr * s.flanger_depth / 1000.0f;
    c.delay_s = sr * s.flanger_delay / 1000.0f;
    c.phase_offset = s.flanger_phase / 360.0f;
    return c;
}

FlangerFx::FlangerFx(float sample_rate) : controls(flanger_controls(FxSettings{}, sample_rate)) {
    const std::size_t length = delay_length_floor(0.03f * sample_rate) + 4;  // 30 ms
    lines = {DelayLine(length), DelayLine(length)};
}

void FlangerFx::reset() noexcept {
    for (DelayLine& line : lines) line.clear();
    lfo_phase = 0.0;
    damp_state = {0.0f, 0.0f};
    damp_cutoff_cache = 20000.0f;
    // The zero rate differs from a real sample rate, so the next damped sample recomputes
    // damp_coeff although reset leaves its value in place.
    damp_rate_cache = 0.0f;
}

std::pair<float, float> FlangerFx::process(const FxSettings& s, float sample_rate, float in_l, float in_r) noexcept {
    using lanes::f32x4;
    const float sr = sample_rate;
    if (!controls_match(controls, s, sr)) [[unlikely]]
        controls = flanger_controls(s, sr);
    const FlangerControls& c = controls;

    if (c.advance) lfo_phase += c.increment;
    lfo_phase = fraction_of(lfo_phase);
    const auto ph = static_cast<float>(lfo_phase);

    // The left channel's sweep and the right's, offset by the phase setting. The shape switches at
    // once, without a blend.
    const float ph_r = ph + c.phase_offset;
    f32x4 lfo{};
    if (s.flanger_shape == sweep_shape::triangle) {
        lfo[0] = chorus_sweep(ph, 1.0f);
        lfo[1] = chorus_sweep(ph_r, 1.0f);
    } else {
        lfo[0] = std::sin(two_pi * ph);
        lfo[1] = std::sin(two_pi * ph_r);
    }
    // Keeps the tap at one sample or more when the depth exceeds the delay: a 1 ms delay with 2 ms
    // depth at 48000 Hz would otherwise swing down to 48 - 96 = -48 samples.
    const f32x4 d = lanes::above_or(lfo * c.depth_s + c.delay_s, lanes::splat(1.0f));

    // Reads come before this sample's writes.
    const f32x4 wet = read_cubic_lanes<2>({&lines[0], &lines[1]}, d);

    // At a damping setting of 20000 or more the feedback is the plain read and damp_state is left
    // alone, so damping switched back on resumes from the old state.
    f32x4 fb = wet;
    if (s.flanger_damp < 20000.0f) {
        if (s.flanger_damp != damp_cutoff_cache || sr != damp_rate_cache) {
            damp_cutoff_cache = s.flanger_damp;
            damp_rate_cache = sr;
            damp_coeff = one_pole_coeff(s.flanger_damp, sr);
        }
        f32x4 state{damp_state[0], damp_state[1]};
        state = lanes::normal_or_zero(state + (wet - state) * damp_coeff);
        damp_state = {state[0], state[1]};
        fb = state;
    }

    const f32x4 in{in_l, in_r};
    const f32x4 x = lanes::normal_or_zero(in + fb * s.flanger_feedback);
    // With feedback above 1 the loop can gain level on each pass; bounding the written value stops
    // that growth at the limit.
    const f32x4 feed =
        lanes::below_or(lanes::above_or(x, lanes::splat(-flanger_write_limit)), lanes::splat(flanger_write_limit));
    lines[0].write(feed[0]);
    lines[1].write(feed[1]);

    // The damping acts only inside the loop; the output takes the undamped read.
    const f32x4 out = in + (wet - in) * s.flanger_mix;
    return lanes::left_right(out);
}

}  // namespace dorvik::effects
