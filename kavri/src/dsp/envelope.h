// The ADSR envelopes of a voice. Attack, decay and release are rates of full scale: a release of
// 1 s falls from 1 to 0 in one second, so from a lower level it ends sooner.
#pragma once

#include <algorithm>
#include <cstdint>

#include "kavri/src/dsp/clamp.h"

namespace kavri::dsp {

enum class EnvelopeStage : std::uint8_t { Idle = 0, Attack = 1, Decay = 2, Sustain = 3, Release = 4 };

struct Envelope {
    float level = 0.0f;  // 0 ... 1
    EnvelopeStage stage = EnvelopeStage::Idle;
};

struct EnvelopeSettings {
    float attack = 0.0f;   // s
    float decay = 0.0f;    // s
    float sustain = 0.0f;  // 0 ... 1
    float release = 0.0f;  // s
};

// Times below 0.1 ms count as 0.1 ms.
inline constexpr float envelope_min_time = 0.0001f;

// What the Attack stage adds to the level in one sample (std::max keeps the floor for NaN as well).
[[nodiscard]] inline float attack_step(float sample_rate, const EnvelopeSettings& settings) noexcept {
    return (1.0f / std::max(1.0f, sample_rate)) / std::max(envelope_min_time, settings.attack);
}

// One sample of a moving envelope: any stage but a held sustain.
void envelope_step_moving(Envelope& env, bool gate_off, float sample_rate, const EnvelopeSettings& settings) noexcept;

// One sample of one envelope. Gate off moves Attack, Decay and Sustain into Release at once. A
// held note spends most of its samples in the sustain, which is taken here without a call.
inline void envelope_step(Envelope& env, bool gate_off, float sample_rate, const EnvelopeSettings& settings) noexcept {
    if (env.stage == EnvelopeStage::Sustain && !gate_off) [[likely]] {
        env.level = clamp_low(settings.sustain, 0.0f, 1.0f);
        return;
    }
    envelope_step_moving(env, gate_off, sample_rate, settings);
}

}  // namespace kavri::dsp
