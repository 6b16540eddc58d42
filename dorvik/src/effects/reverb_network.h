// Building blocks shared by the reverb's three networks: length scaling, the store-time
// flush, the damped loop gain, the allpass rules, the rotating oscillator and one half of
// the plate's figure-eight tank. Everything here runs per sample and never allocates.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/flush.h"

namespace dorvik::effects {

// Reference rates of the length tables.
inline constexpr float kRoomHallReferenceRate = 44100.0f;
inline constexpr float kPlateReferenceRate = 29761.0f;

// A table length n at `reference_rate`, scaled to `sample_rate` (single precision,
// product first, rounded half away from zero, saturating); lengths below 3 become 2.
[[nodiscard]] std::uint64_t reverb_scaled_length(std::uint64_t n, float sample_rate, float reference_rate);

// Saturating float-to-count conversions: NaN and negatives give 0.
[[nodiscard]] std::uint64_t reverb_saturating_count(float value);
[[nodiscard]] std::uint32_t reverb_saturating_count32(float value);

// The sample written `age` writes before the latest one. Every age read here is below the
// line's length, so one conditional wrap replaces the general read's modulo.
[[nodiscard]] inline float line_at_age(const DelayLine& line, std::uint64_t age) noexcept {
    const std::uint64_t n = line.samples.size();
    std::uint64_t idx = line.write_pos + n - 1 - age;
    if (idx >= n) idx -= n;
    return line.stored(idx);
}

// One step of a line read at a fixed age: the sample `age` writes back (below the line's length),
// then `next(z)` written as the newest, as line_at_age followed by write, with the ring's sizes
// and positions loaded once.
template <class Next>
[[gnu::always_inline]] inline float line_step(DelayLine& line, std::uint64_t age, Next next) noexcept {
    const std::uint64_t n = line.samples.size();
    const std::uint64_t w = line.write_pos;
    std::uint64_t idx = w + n - 1 - age;
    if (idx >= n) idx -= n;
    float* const data = line.samples.data();
    const float z = idx < line.written ? data[idx] : 0.0f;
    data[w] = next(z);
    if (w >= line.written) line.written = w + 1;
    line.write_pos = w + 1 >= n ? 0 : w + 1;
    return z;
}

struct LineCoeffs {
    float gain = 0.0f;           // loop gain g
    float high_gain = 0.0f;      // high band relative to the low band
    float damping_coeff = 0.0f;  // lowpass coefficient r
};

// Low band times g, high band times g * h; `lp` is the loop's lowpass state.
[[nodiscard]] inline float damped_loop_gain(float z, const LineCoeffs& c, float& lp) noexcept {
    lp = normal_or_zero((1.0f - c.damping_coeff) * z + lp * c.damping_coeff);
    return ((1.0f - c.high_gain) * lp + z * c.high_gain) * c.gain;
}

struct ReverbComb {
    DelayLine line;
    std::uint64_t length = 0;
    float damping = 0.0f;
};

// Fixed gain 0.5.
struct RoomAllpass {
    DelayLine line;
    std::uint64_t length = 0;
};

struct ReverbAllpass {
    DelayLine line;
    std::uint64_t length = 0;
    float gain = 0.0f;
};

[[nodiscard]] ReverbComb reverb_comb_new(std::uint64_t length);
[[nodiscard]] RoomAllpass room_allpass_new(std::uint64_t length);
[[nodiscard]] ReverbAllpass reverb_allpass_new(std::uint64_t length, float gain, std::uint64_t extra = 0);

// Schroeder allpass with its own gain.
[[nodiscard]] inline float reverb_allpass_step(ReverbAllpass& ap, float y) noexcept {
    float w = 0.0f;
    const float z = line_step(ap.line, ap.length - 1, [&](float v) {
        w = y + v * ap.gain;
        return normal_or_zero(w);
    });
    return z - ap.gain * w;
}

[[nodiscard]] inline float room_allpass_step(RoomAllpass& ap, float y) noexcept {
    const float z = line_step(ap.line, ap.length - 1, [y](float v) { return normal_or_zero(y + v * 0.5f); });
    return z - y;
}

// A point turning on the unit circle by rotation; renormalised every 4096 steps so the
// radius cannot drift.
struct ReverbLfo {
    float sin = 0.0f;
    float cos = 1.0f;
    float sin_step = 0.0f;
    float cos_step = 1.0f;
    std::uint32_t count = 0;
};

[[nodiscard]] ReverbLfo reverb_lfo_new(float start_phase_radians, float step_radians);

inline void reverb_lfo_step(ReverbLfo& lfo) noexcept {
    float s = lfo.sin * lfo.cos_step + lfo.cos * lfo.sin_step;
    float c = lfo.cos * lfo.cos_step - lfo.sin * lfo.sin_step;
    if (++lfo.count >= 4096u) {
        lfo.count = 0;
        const float q = 1.0f / std::sqrt(s * s + c * c);
        s *= q;
        c *= q;
    }
    lfo.sin = s;
    lfo.cos = c;
}

// One half of the plate's tank: modulated allpass, delay, damping, allpass, delay.
struct PlateTank {
    ReverbAllpass allpass1;
    DelayLine delay1;
    ReverbAllpass allpass2;
    DelayLine delay2;
    std::uint64_t delay1_length = 0;
    std::uint64_t delay2_length = 0;
    float damping = 0.0f;
    float output = 0.0f;
};

// `lengths` at the plate's reference rate, in the order allpass1, delay1, allpass2, delay2;
// `allpass1_extra` is the room beyond L + 4 that the modulated read needs.
[[nodiscard]] PlateTank reverb_tank_new(const std::array<std::uint64_t, 4>& lengths, float sample_rate,
                                        std::uint64_t allpass1_extra);

// One sample of a tank half; the result is left in `tank.output`.
void damped_feedback_delay(PlateTank& tank, float x, float modulation, const LineCoeffs& coeffs) noexcept;

// The same step under the name the editor's echo display uses.
inline void delay_tank_step(PlateTank& tank, float x, float modulation, const LineCoeffs& coeffs) noexcept {
    damped_feedback_delay(tank, x, modulation, coeffs);
}

// Decay time to loop gain for one line of `length` samples.
[[nodiscard]] float reverb_loop_gain(std::uint64_t length, float rt60, float sample_rate);

// Lowpass coefficient of the loop damping for a damp value 0..1.
[[nodiscard]] float reverb_damping_coeff(float damp, float sample_rate);

// Loudness of a loop with the mean of eight lines' coefficients, averaged over octave bands
// from 31.25 Hz to 8 kHz: the Room sums 1 / (1 - P), the Hall P / (1 - P), P being the loop's
// power gain in the band. Returns the mean over the bands, or 1 when the rate is too low
// for any band (no such rate occurs in use).
[[nodiscard]] float reverb_band_level(std::span<const LineCoeffs, 8> coeffs, float sample_rate, bool room);

}  // namespace dorvik::effects
