/*
 * Turns a pad point into the five formants of a voice. The modulated, clamped point sets F1 and F2
 * by straight lines, while its closeness to each vowel of the set weights the table's upper
 * frequencies and the bandwidths and levels of all five. The per-formant offsets, the shifts and
 * the limits come last.
 */
#include "kavri/src/dsp/interpolate_formants.h"

#include <algorithm>
#include <cmath>

#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/formant_table.h"

namespace kavri::dsp {

FormantSet interpolate_formants(const VoiceSettings& settings, const VoiceModulation& mod) noexcept {
    const VowelSet& set = vowel_set(settings.table);
    const float px = clamp_low(settings.pad_x + mod.vowel_x, 0.0f, 1.0f);
    const float py = clamp_low(settings.pad_y + mod.vowel_y, 0.0f, 1.0f);

    // Inverse squared distance to each vowel; the small constant keeps a point on a vowel finite.
    const auto positions = vowel_positions(set);
    std::array<float, vowel_count> weight{};
    float weight_sum = 0.0f;
    for (std::size_t v = 0; v < vowel_count; ++v) {
        const float dx = positions[v].x - px;
        const float dy = positions[v].y - py;
        // A vowel 0.1 away weighs about 100 against 100000 for one right under the point, which
        // therefore takes nearly all its values from that vowel.
        weight[v] = 1.0f / (dx * dx + dy * dy + 0.00001f);
        weight_sum += weight[v];
    }
    for (float& w : weight) w /= weight_sum;

    std::array<float, formant_count> base_hz{};
    std::array<float, formant_count> bandwidth{};
    std::array<float, formant_count> level{};
    // The pad sets F1 and F2 directly; the upper formants blend in the log domain.
    base_hz[0] = 250.0f + 600.0f * py;
    // F2 falls as x grows: 2500 Hz at 0, 1500 Hz at 0.5, 500 Hz at 1.
    base_hz[1] = 2500.0f - 2000.0f * px;
    for (std::size_t k = 2; k < formant_count; ++k) {
        float log_sum = 0.0f;
        for (std::size_t v = 0; v < vowel_count; ++v) log_sum += weight[v] * std::log(set[v][k].frequency);
        // A weighted geometric mean, which relies on the weights summing to 1: 2000 and 3000 Hz at
        // half each give about 2449 Hz.
        base_hz[k] = std::exp(log_sum);
    }
    for (std::size_t k = 0; k < formant_count; ++k) {
        for (std::size_t v = 0; v < vowel_count; ++v) {
            bandwidth[k] += weight[v] * set[v][k].bandwidth;
            level[k] += weight[v] * set[v][k].level;
        }
    }

    const float shift = std::exp2(mod.formant_shift);
    const float shift_f2 = std::exp2(mod.formant_shift + mod.f2_freq);
    // A modulation of 0.5 doubles the bandwidth and -0.5 halves it.
    const float bandwidth_scale = settings.decay * std::exp2(2.0f * mod.bandwidth);

    FormantSet out;
    for (std::size_t k = 0; k < formant_count; ++k) {
        const float scale = k == 1 ? shift_f2 : shift;
        // The 50 Hz floor applies before and after the shift; std::max keeps 50 for NaN.
        const float offset_hz = std::max(50.0f, base_hz[k] + settings.formant_hz[k]);
        out.formants[k].frequency = std::min(12000.0f, std::max(50.0f, offset_hz * scale));
        out.formants[k].bandwidth = std::max(5.0f, bandwidth[k] * bandwidth_scale);
        out.formants[k].level = level[k] + settings.formant_db[k];
    }
    out.pad_x = px;
    out.pad_y = py;
    return out;
}

}  // namespace kavri::dsp
