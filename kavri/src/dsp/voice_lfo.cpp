/*
 * Runs low-frequency oscillators on a 64-bit phase that wraps by unsigned overflow at the end of a
 * cycle. lfo_seed makes a note's starting state, and lfo_rate turns the settings into a phase
 * step, a shape and a delay. A step first moves the phase, then reads the output at the new phase,
 * so the two halves can also run apart without changing the sequence.
 */
#include "kavri/src/dsp/voice_lfo.h"

#include <cmath>

#include "dorvik/src/params/enums/lfo_shape.h"
#include "dorvik/src/params/tempo_sync.h"
#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/count_cast.h"
#include "kavri/src/dsp/fast_math.h"
#include "kavri/src/dsp/rng.h"

namespace kavri::dsp {

using dorvik::params::LfoShape;

std::uint64_t lfo_offset_bits(float offset) noexcept {
    double cycles = static_cast<double>(offset);
    // An infinity minus its own floor is NaN, which has no phase, so it counts as no offset. A
    // finite -0.25 becomes 0.75 below.
    if (!std::isfinite(cycles)) return 0;
    cycles -= std::floor(cycles);
    return phase_increment(cycles);
}

LfoRate lfo_rate(float rate_hz, std::uint8_t shape, std::uint8_t division, float tempo, bool sync_enabled,
                 float delay_s, bool delay_enabled, float sample_rate) noexcept {
    LfoRate out;
    out.shape = shape < 6 ? static_cast<LfoShape>(shape) : LfoShape::Sine;
    const auto synced = dorvik::params::tempo_sync_hz(division, tempo);
    const float rate = synced.synced && sync_enabled ? synced.hz : rate_hz;
    out.increment = phase_increment(static_cast<double>(rate) / static_cast<double>(sample_rate));
    out.delay = delay_enabled && delay_s > 0.0f ? delay_s : 0.0f;
    return out;
}

LfoState lfo_seed(std::uint64_t serial, std::uint32_t salt) noexcept {
    const std::uint64_t z1 = splitmix64(serial ^ (static_cast<std::uint64_t>(salt) << 32));
    const std::uint64_t a = (z1 >> 32) ^ (z1 >> 63);
    const std::uint64_t z2 = splitmix64(a);
    auto seed = static_cast<std::uint32_t>((z2 >> 32) ^ (z2 >> 63));
    // Xorshift maps 0 to 0, so a zero seed would repeat the same held value for the whole note.
    if (seed == 0) seed = 0xdeadbeefU;
    LfoState state;
    state.rng = xorshift32(seed);
    state.held = signed_unit(state.rng);
    return state;
}

float lfo_step(LfoState& lfo, float offset, const LfoRate& rate, float elapsed) noexcept {
    return lfo_step_bits(lfo, lfo_offset_bits(offset), rate, elapsed);
}

namespace {

// Advances the phase and, for the sample-and-hold shape, draws a number when the effective phase
// wrapped (once per cycle); returns the effective phase.
std::uint64_t advance(LfoState& lfo, std::uint64_t off, const LfoRate& rate) noexcept {
    // Both sums contain the same offset, so they differ only by the increment, and p < previous
    // means the phase passed the end of a cycle.
    const std::uint64_t previous = lfo.phase + off;
    lfo.phase += rate.increment;
    const std::uint64_t p = lfo.phase + off;
    if (rate.shape == LfoShape::SampleAndHold && p < previous) {
        lfo.rng = xorshift32(lfo.rng);
        lfo.held = signed_unit(lfo.rng);
    }
    return p;
}

}  // namespace

void lfo_advance_held(LfoState& lfo, std::uint64_t off, const LfoRate& rate) noexcept { (void)advance(lfo, off, rate); }

float lfo_step_bits(LfoState& lfo, std::uint64_t off, const LfoRate& rate, float elapsed) noexcept {
    (void)advance(lfo, off, rate);
    return lfo_output_bits(lfo, off, rate, elapsed);
}

float lfo_output_bits(const LfoState& lfo, std::uint64_t off, const LfoRate& rate, float elapsed) noexcept {
    const std::uint64_t p = lfo.phase + off;
    // The top 24 bits fit a float exactly, so t never rounds up to 1. Half a cycle, p = 2^63,
    // gives t = 0.5 and a triangle of 1.
    const float t = static_cast<float>(p >> 40) * 0x1p-24f;

    float out = 0.0f;
    switch (rate.shape) {
    case LfoShape::Sine: out = sin_turns(t); break;
    case LfoShape::Triangle: out = t < 0.5f ? 4.0f * t - 1.0f : 3.0f - 4.0f * t; break;
    case LfoShape::Saw: out = 2.0f * t - 1.0f; break;
    case LfoShape::ReverseSaw: out = 1.0f - 2.0f * t; break;
    case LfoShape::Square: out = t < 0.5f ? 1.0f : -1.0f; break;
    case LfoShape::SampleAndHold: out = lfo.held; break;
    }

    // With a delay of 2 s the gain is 0 until 2 s, 0.5 at 2.5 s and 1 from 3 s.
    if (rate.delay > 0.0f) {
        // Silent for the delay, then a fade-in over half of it.
        out *= clamp_low((elapsed - rate.delay) / (0.5f * rate.delay), 0.0f, 1.0f);
    }
    return out;
}

}  // namespace kavri::dsp
