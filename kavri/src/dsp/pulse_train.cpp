#include "kavri/src/dsp/pulse_train.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/count_cast.h"

namespace kavri::dsp {

PulseTrainStart pulse_train_params(float frequency, float bandwidth, float level, float f0, float length, float rise,
                                   float period_amplitude, float sample_rate) noexcept {
    PulseTrainStart out;
    // The rise range 0.3 ... 20 ms maps logarithmically onto full-width ... 0.4-width pulses
    // (4.199705 = ln(0.02 / 0.0003)).
    const float y = clamp_low(std::log(rise / 0.0003f) / 4.199705f, 0.0f, 1.0f);
    out.width = 1.0f - 0.6f * y;
    const float fc = std::min(frequency, 0.45f * sample_rate);
    // Length sets how many formant periods the train lasts, but never more than one pitch period.
    const std::uint32_t per_period = floor_count(fc / std::max(1.0f, f0), 1);
    out.count = std::min(round_count(length * fc, 1), per_period);
    out.decay = std::exp(-std::numbers::pi_v<float> * bandwidth / std::max(1.0f, fc));
    const float fill = clamp_low(static_cast<float>(out.count) * out.width * f0 / fc, 0.05f, 1.0f);
    out.amplitude = std::pow(10.0f, level / 20.0f) * period_amplitude * 0.25f / std::sqrt(fill);
    return out;
}

}  // namespace kavri::dsp
