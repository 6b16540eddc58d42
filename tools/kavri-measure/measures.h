// What the bank's voicing is judged by: ITU-R BS.1770 integrated loudness (through libebur128),
// sample peak, the share of a render's energy that a second render lacks (breath against
// Breath off), and the share of energy above a frequency (the harmonics a distortion adds).
// Shared by kavri-measure and the tests that render the factory bank.
#pragma once

#include <optional>
#include <span>

namespace kavri_measure {

struct StereoView {
    std::span<const float> left;
    std::span<const float> right;
};

// LUFS; minus infinity when everything lies below the absolute gate, nothing when the library
// refuses the rate or runs out of memory.
[[nodiscard]] std::optional<double> integrated_loudness(StereoView signal, double sample_rate);

// The largest magnitude of either channel in dBFS; minus infinity for silence.
[[nodiscard]] double peak_dbfs(StereoView signal);

// Energy of (signal - reference) over the energy of signal, sample by sample over the shorter
// length: 0 when they agree, 1 when the reference is silent. 0 for a silent signal.
[[nodiscard]] double difference_share(StereoView signal, StereoView reference);

// Energy above `cutoff_hz` (a fourth-order Butterworth high-pass) over the whole energy, in dB;
// minus infinity for silence.
[[nodiscard]] double upper_band_db(StereoView signal, double sample_rate, double cutoff_hz);

}  // namespace kavri_measure
