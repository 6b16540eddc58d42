/*
 * Supplies the building blocks of the reverb networks: rate-dependent lengths, constructors for
 * combs, allpasses, oscillators and tanks, the tank's per-sample step, and the formulas for decay,
 * damping and loudness. Lengths are first scaled from a reference rate, then used to size the
 * buffers with spare samples past the delay. The gain formulas feed the line coefficients, from
 * which reverb_band_level estimates how much energy a network builds up.
 */
#include "dorvik/src/effects/reverb_network.h"

#include <limits>

#include "dorvik/src/effects/flush.h"

namespace dorvik::effects {

std::uint64_t reverb_saturating_count(float value) {
    if (!(value > 0.0f)) return 0;  // NaN and negatives
    // Casting a float outside the integer's range is undefined, so the limit is tested first. The
    // constant is 2^64, because the largest 64-bit integer has no exact float.
    if (value >= 18446744073709551616.0f) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(value);
}

std::uint32_t reverb_saturating_count32(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 4294967296.0f) return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// Scales a length in proportion to the rate, so 210 samples become 420 at twice the reference
// rate. The floor of 2 keeps the length - 1 reads at one sample or more.
std::uint64_t reverb_scaled_length(std::uint64_t n, float sample_rate, float reference_rate) {
    const float product = static_cast<float>(n) * sample_rate;
    const float scaled = std::round(product / reference_rate);
    const std::uint64_t length = reverb_saturating_count(scaled);
    return length < 3 ? 2 : length;
}

ReverbComb reverb_comb_new(std::uint64_t length) {
    return ReverbComb{DelayLine(static_cast<std::size_t>(length + 4)), length, 0.0f};
}

RoomAllpass room_allpass_new(std::uint64_t length) {
    return RoomAllpass{DelayLine(static_cast<std::size_t>(length + 4)), length};
}

ReverbAllpass reverb_allpass_new(std::uint64_t length, float gain, std::uint64_t extra) {
    return ReverbAllpass{DelayLine(static_cast<std::size_t>(length + 4 + extra)), length, gain};
}

// Stores the sine and cosine of both phase and step, which is what advancing by rotation needs:
// sin(a + s) = sin a cos s + cos a sin s.
ReverbLfo reverb_lfo_new(float start_phase_radians, float step_radians) {
    ReverbLfo lfo;
    lfo.sin = std::sin(start_phase_radians);
    lfo.cos = std::cos(start_phase_radians);
    lfo.sin_step = std::sin(step_radians);
    lfo.cos_step = std::cos(step_radians);
    lfo.count = 0;
    return lfo;
}

// The four lengths come in signal order: first allpass, first delay, second allpass, second delay.
// Only the first allpass gets extra room, as its read position is modulated.
PlateTank reverb_tank_new(const std::array<std::uint64_t, 4>& lengths, float sample_rate,
                          std::uint64_t allpass1_extra) {
    const std::uint64_t ap1 = reverb_scaled_length(lengths[0], sample_rate, kPlateReferenceRate);
    const std::uint64_t d1 = reverb_scaled_length(lengths[1], sample_rate, kPlateReferenceRate);
    const std::uint64_t ap2 = reverb_scaled_length(lengths[2], sample_rate, kPlateReferenceRate);
    const std::uint64_t d2 = reverb_scaled_length(lengths[3], sample_rate, kPlateReferenceRate);
    return PlateTank{reverb_allpass_new(ap1, -0.7f, allpass1_extra),
                     DelayLine(static_cast<std::size_t>(d1 + 4)),
                     reverb_allpass_new(ap2, 0.5f),
                     DelayLine(static_cast<std::size_t>(d2 + 4)),
                     d1,
                     d2,
                     0.0f,
                     0.0f};
}

// Passes x through the modulated allpass, first delay, damping, second allpass and second delay.
// Each delay is read before it is written, so its length - 1 age makes a full length of delay, and
// tank.output is what entered the second delay that many calls ago.
void damped_feedback_delay(PlateTank& tank, float x, float modulation, const LineCoeffs& coeffs) noexcept {
    ReverbAllpass& ap1 = tank.allpass1;
    const float z0 = delay_read_cubic(ap1.line, static_cast<float>(ap1.length - 1) + modulation);
    const float w0 = x + z0 * ap1.gain;
    ap1.line.write(normal_or_zero(w0));
    // With gain -0.7 and an empty line, an input of 1 stores 1 and gives 0.7 at once.
    const float y0 = z0 - ap1.gain * w0;

    const float z1 = line_at_age(tank.delay1, tank.delay1_length - 1);
    tank.delay1.write(normal_or_zero(y0));

    const float v = damped_loop_gain(z1, coeffs, tank.damping);
    const float y2 = reverb_allpass_step(tank.allpass2, v);

    const float z3 = line_at_age(tank.delay2, tank.delay2_length - 1);
    tank.delay2.write(normal_or_zero(y2));
    tank.output = z3;
}

// Gives the gain per pass that adds up to -60 dB after rt60 seconds. For 2400 samples at 48 kHz
// and 1 s it is 10^-0.15, about 0.708, and 20 passes make 0.001.
float reverb_loop_gain(std::uint64_t length, float rt60, float sample_rate) {
    return std::pow(10.0f, (static_cast<float>(length) * -3.0f) / (rt60 * sample_rate));
}

// The cutoff falls from 20 kHz at damp 0 to 1 kHz at damp 1; a coefficient nearer 1 means darker
// sound.
float reverb_damping_coeff(float damp, float sample_rate) {
    const float fc = 20000.0f * std::pow(20.0f, -damp);
    return std::exp(fc * -6.2831855f / sample_rate);
}

namespace {

struct BandMeans {
    float u;  // damping coefficient
    float n;  // (1 - u) (1 - high gain)
    float m;  // high gain
    float s;  // squared loop gain
};

// One octave band's term of reverb_band_level. Out of line: the band loop runs at retunes, mostly
// right after a sound change when its code is not in the cache, and unrolled with this inside it
// took 3.6 kB.
[[gnu::noinline]] float band_term(float f, float sample_rate, const BandMeans& b, bool room) {
    const float w = f * 6.2831855f / sample_rate;
    const float us = b.u * std::sin(w);
    const float uc = 1.0f - b.u * std::cos(w);
    const float d = us * us + uc * uc;
    // Real and imaginary parts of the damping filter's response; the sign of im does not matter,
    // as it is squared.
    const float re = b.n * uc / d + b.m;
    const float im = b.n * us / d;
    const float p = (im * im + re * re) * b.s;
    // p is the power kept per pass. The room form sums 1 + p + p^2 and so on, the other leaves out
    // the leading 1: p = 0.5 gives 2 or 1.
    return room ? 1.0f / (1.0f - p) : p / (1.0f - p);
}

}  // namespace

float reverb_band_level(std::span<const LineCoeffs, 8> coeffs, float sample_rate, bool room) {
    // Without this the loop could run no band and divide by 0; the negated test also catches a NaN
    // rate.
    if (!(0.45f * sample_rate > 31.25f)) return 1.0f;
    float sum_g = 0.0f;
    float sum_r = 0.0f;
    float sum_h = 0.0f;
    for (const LineCoeffs& c : coeffs) {
        sum_g += c.gain;
        sum_r += c.damping_coeff;
        sum_h += c.high_gain;
    }
    const float mean_g = sum_g * 0.125f;
    const float s = mean_g * mean_g;
    const float u = sum_r * 0.125f;
    const float m = sum_h * 0.125f;
    const float n = (1.0f - u) * (1.0f - m);

    float total = 0.0f;
    std::uint32_t bands = 0;
    // Nine octaves up to 8 kHz at 48 kHz; at an 8 kHz rate the 3600 Hz limit leaves seven.
    for (float f = 31.25f; f <= 8000.0f && f < 0.45f * sample_rate; f *= 2.0f) {
        total += band_term(f, sample_rate, {u, n, m, s}, room);
        ++bands;
    }
    return total / static_cast<float>(bands);
}

}  // namespace dorvik::effects
