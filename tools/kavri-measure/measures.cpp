#include "tools/kavri-measure/measures.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "dorvik/src/effects/biquad.h"

namespace kavri_measure {

namespace {

constexpr double minus_infinity = -std::numeric_limits<double>::infinity();

double to_db(double ratio) { return ratio > 0.0 ? 10.0 * std::log10(ratio) : minus_infinity; }

double energy(std::span<const float> x) {
    double sum = 0.0;
    for (const float v : x) sum += static_cast<double>(v) * v;
    return sum;
}

// One channel through two Butterworth high-pass sections, summing the energy of the output.
double upper_energy(std::span<const float> x, const dorvik::effects::BiquadCoeffs& c) {
    double s[2][2] = {};
    double sum = 0.0;
    for (const float v : x) {
        double y = v;
        for (auto& st : s) {
            const double in = y;
            y = c.b0 * in + st[0];
            st[0] = c.b1 * in - c.a1 * y + st[1];
            st[1] = c.b2 * in - c.a2 * y;
        }
        sum += y * y;
    }
    return sum;
}

}  // namespace

std::optional<double> integrated_loudness(StereoView signal, double sample_rate) {
    // Bounded before the conversion to an integer; no real file comes near it.
    if (!(sample_rate >= 1.0 && sample_rate <= 1.0e7)) return std::nullopt;
    ebur128_state* state = ebur128_init(2, static_cast<unsigned long>(sample_rate), EBUR128_MODE_I);
    if (state == nullptr) return std::nullopt;
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    std::vector<float> interleaved(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }
    double lufs = 0.0;
    const bool ok = ebur128_add_frames_float(state, interleaved.data(), frames) == EBUR128_SUCCESS &&
                    ebur128_loudness_global(state, &lufs) == EBUR128_SUCCESS;
    ebur128_destroy(&state);
    if (!ok) return std::nullopt;
    return lufs;
}

double peak_dbfs(StereoView signal) {
    float peak = 0.0f;
    for (const auto channel : {signal.left, signal.right}) {
        for (const float v : channel) peak = std::max(peak, std::fabs(v));
    }
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : minus_infinity;
}

double difference_share(StereoView signal, StereoView reference) {
    double total = 0.0;
    double difference = 0.0;
    const std::span<const float> pairs[2][2] = {{signal.left, reference.left}, {signal.right, reference.right}};
    for (const auto& [x, r] : pairs) {
        const std::size_t n = std::min(x.size(), r.size());
        for (std::size_t i = 0; i < n; ++i) {
            const double d = static_cast<double>(x[i]) - r[i];
            total += static_cast<double>(x[i]) * x[i];
            difference += d * d;
        }
    }
    return total > 0.0 ? difference / total : 0.0;
}

double upper_band_db(StereoView signal, double sample_rate, double cutoff_hz) {
    const auto c = dorvik::effects::biquad_design(
        {dorvik::effects::BiquadType::HighPass, static_cast<float>(cutoff_hz)}, static_cast<float>(sample_rate));
    const double total = energy(signal.left) + energy(signal.right);
    if (!(total > 0.0)) return minus_infinity;
    return to_db((upper_energy(signal.left, c) + upper_energy(signal.right, c)) / total);
}

}  // namespace kavri_measure
