// How a recording goes into the silence after a sound change: where the silence starts, the last
// sample before it against the level of the 10 ms before, and the step into zero against the
// signal's own largest step. Shared by the audio road's and the editor's sound change tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace kavri::lib::test {

struct IntoSilence {
    std::size_t at = 0;  // the first sample of the silence
    float last = 0.0f;   // the last sample before it, as a share of the RMS of the 10 ms before
    float step = 0.0f;   // the step into zero, as a share of the largest step before it
};

// The first run of `run` exact zeros at or after `from`, measured; none when the recording never
// falls silent or nothing sounded before.
[[nodiscard]] inline std::optional<IntoSilence> into_silence(const std::vector<float>& x, std::size_t from,
                                                             float sample_rate, std::size_t run = 64) {
    std::size_t zeros = 0;
    for (std::size_t i = from; i < x.size(); ++i) {
        zeros = x[i] == 0.0f ? zeros + 1 : 0;
        if (zeros < run) continue;
        const std::size_t at = i + 1 - run;
        if (at == 0) return std::nullopt;
        const auto window = static_cast<std::size_t>(0.01f * sample_rate);
        const std::size_t first = at > window ? at - window : 0;
        double energy = 0.0;
        float own_step = 0.0f;
        for (std::size_t k = first; k < at; ++k) {
            energy += static_cast<double>(x[k]) * x[k];
            if (k > 0) own_step = std::max(own_step, std::fabs(x[k] - x[k - 1]));
        }
        const float rms = static_cast<float>(std::sqrt(energy / static_cast<double>(at - first)));
        if (!(rms > 0.0f) || !(own_step > 0.0f)) return std::nullopt;
        const float last = std::fabs(x[at - 1]);
        return IntoSilence{at, last / rms, last / own_step};
    }
    return std::nullopt;
}

}  // namespace kavri::lib::test
