// The two LFOs of a voice: an integer phase (2^64 = one cycle) offset per note, six shapes, an
// optional tempo sync and a delay with a fade-in. Only the sample-and-hold shape draws numbers.
#pragma once

#include <cstdint>

#include "dorvik/src/params/enums/lfo_shape.h"

namespace kavri::dsp {

struct LfoState {
    std::uint64_t phase = 0;  // fraction of a cycle times 2^64, wrapping
    float held = 0.0f;        // sample-and-hold value
    std::uint32_t rng = 0;    // xorshift32 state
};

// What one LFO group gives every voice in one sample.
struct LfoRate {
    std::uint64_t increment = 0;  // phase step per sample
    dorvik::params::LfoShape shape = dorvik::params::LfoShape::Sine;
    float delay = 0.0f;  // s; 0 = no delay
};

// One LFO group's rate for this sample: the synced rate when the division names one and the group
// can sync, else the free rate. A shape index of 6 or more gives Sine, a division outside 1 ... 12
// gives Off, a delay counts only while the group's delay is enabled.
[[nodiscard]] LfoRate lfo_rate(float rate_hz, std::uint8_t shape, std::uint8_t division, float tempo, bool sync_enabled,
                               float delay_s, bool delay_enabled, float sample_rate) noexcept;

// The sample-and-hold seed of one LFO for a note serial; `salt` tells the two LFOs apart.
[[nodiscard]] LfoState lfo_seed(std::uint64_t serial, std::uint32_t salt) noexcept;
inline constexpr std::uint32_t lfo1_salt = 0x2545f491U;
inline constexpr std::uint32_t lfo2_salt = 0x9e3779b1U;

// One sample: advances the phase and returns the output in -1 ... 1, faded in after the delay.
// `offset` is the note's phase offset in cycles, `elapsed` the seconds since the note started.
[[nodiscard]] float lfo_step(LfoState& lfo, float offset, const LfoRate& rate, float elapsed) noexcept;

// A phase offset in cycles as phase bits; an offset outside [0, 1) is reduced into it first.
[[nodiscard]] std::uint64_t lfo_offset_bits(float offset) noexcept;
// The output at the phase the LFO stands at, as the step that brought it there returned it.
[[nodiscard]] float lfo_output_bits(const LfoState& lfo, std::uint64_t offset_bits, const LfoRate& rate,
                                    float elapsed) noexcept;
// lfo_step with the offset already in phase bits, as a voice keeps it for the note.
[[nodiscard]] float lfo_step_bits(LfoState& lfo, std::uint64_t offset_bits, const LfoRate& rate,
                                  float elapsed) noexcept;
// The same step for an LFO whose output nobody reads this sample: the phase moves and the
// sample-and-hold draws its numbers as lfo_step_bits would, so the LFO goes on exactly as if read.
// Every other shape only moves its phase, here without a call.
void lfo_advance_held(LfoState& lfo, std::uint64_t offset_bits, const LfoRate& rate) noexcept;
inline void lfo_advance_bits(LfoState& lfo, std::uint64_t offset_bits, const LfoRate& rate) noexcept {
    if (rate.shape != dorvik::params::LfoShape::SampleAndHold) [[likely]] {
        lfo.phase += rate.increment;
        return;
    }
    lfo_advance_held(lfo, offset_bits, rate);
}

}  // namespace kavri::dsp
