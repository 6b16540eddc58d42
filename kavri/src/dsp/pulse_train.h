// VOSIM: per formant a train of sin² pulses at the formant frequency, each pulse `decay` times the
// one before, restarted at every pitch period.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace kavri::dsp {

struct PulseTrain {
    float phase = 0.0f;       // position within the current pulse period, 0 ... 1
    float increment = 0.0f;   // formant frequency / sample rate
    std::uint32_t index = 0;  // pulses completed
    std::uint32_t count = 0;  // pulses in the train
    float width = 1.0f;       // fraction of the pulse period filled by the pulse, 0.4 ... 1
    float amplitude = 0.0f;   // amplitude of the current pulse
    float decay = 0.0f;       // factor applied after each pulse
    bool active = false;

    // This sample's pulse value; then advances the train.
    [[nodiscard]] float render() noexcept {
        if (!active) return 0.0f;
        float out = 0.0f;
        if (phase < width) {
            const float s = std::sin(std::numbers::pi_v<float> * phase / width);
            out = s * s * amplitude;
        }
        phase += increment;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            ++index;
            amplitude *= decay;
            if (index >= count) active = false;
        }
        return out;
    }
};

// How a train restarts for one formant at a period start.
struct PulseTrainStart {
    std::uint32_t count = 1;
    float width = 1.0f;
    float amplitude = 0.0f;
    float decay = 0.0f;
};

// The train for a formant of `frequency` Hz, `bandwidth` Hz and `level` dB at the fundamental f0,
// with the grain length and rise (s) and the period amplitude; the caller handles silent formants.
[[nodiscard]] PulseTrainStart pulse_train_params(float frequency, float bandwidth, float level, float f0, float length,
                                                 float rise, float period_amplitude, float sample_rate) noexcept;

}  // namespace kavri::dsp
