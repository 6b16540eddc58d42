/*
 * Advances one ADSR envelope by one sample: the gate is handled first, then the resulting stage
 * takes its step. Attack runs into Decay and Decay into Sustain as the level arrives, and Release
 * ends in Idle; the level and stage in Envelope are all that carries over between calls.
 */
#include "kavri/src/dsp/envelope.h"

#include <algorithm>

#include "kavri/src/dsp/clamp.h"

namespace kavri::dsp {

void envelope_step_moving(Envelope& env, bool gate_off, float sample_rate, const EnvelopeSettings& settings) noexcept {
    const float dt = 1.0f / std::max(1.0f, sample_rate);
    const float sustain = clamp_low(settings.sustain, 0.0f, 1.0f);

    // Comes before the switch, so the sample that sees the gate go off already falls, from
    // whatever level was reached.
    if (gate_off && (env.stage == EnvelopeStage::Attack || env.stage == EnvelopeStage::Decay ||
                     env.stage == EnvelopeStage::Sustain)) {
        env.stage = EnvelopeStage::Release;
    }

    switch (env.stage) {
    case EnvelopeStage::Idle: env.level = 0.0f; break;
    case EnvelopeStage::Attack:
        env.level += attack_step(sample_rate, settings);
        if (env.level >= 1.0f) {
            env.level = 1.0f;
            env.stage = EnvelopeStage::Decay;
        }
        break;
    case EnvelopeStage::Decay: {
        // Scaled by 1 - sustain, so the fall from 1 lasts the decay time: 0.1 s at 48 kHz towards
        // 0.5 takes 0.5 / 4800 a sample, hence 4800 samples.
        const float step = dt * (1.0f - sustain) / std::max(envelope_min_time, settings.decay);
        // A step below the level's resolution would never arrive: land on the sustain level.
        if (step > env.level * 0x1p-24f) {
            env.level -= step;
        } else {
            env.level = sustain;
        }
        if (sustain >= env.level) {
            env.level = sustain;
            env.stage = EnvelopeStage::Sustain;
        }
        break;
    }
    case EnvelopeStage::Sustain: env.level = sustain; break;
    case EnvelopeStage::Release:
        env.level -= dt / std::max(envelope_min_time, settings.release);
        if (env.level <= 0.0f) {
            env.level = 0.0f;
            env.stage = EnvelopeStage::Idle;
        }
        break;
    }
}

}  // namespace kavri::dsp
