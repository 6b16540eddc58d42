// What the bank's voicing is judged by: ITU-R BS.1770 integrated loudness and true peak (through
// libebur128), sample peak, the share of a render's energy that a second render lacks (breath
// against Breath off, a driven distortion against a linear one), the share of energy above or below
// a frequency, the spectral centroid, how fast a sound sets in, the level of a note's
// fundamental among its partials, and the shape of its level over time.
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

// The largest inter-sample peak of either channel (BS.1770 four-times oversampling) in dBTP;
// minus infinity for silence, nothing when the library refuses the rate or runs out of memory.
[[nodiscard]] std::optional<double> true_peak_dbtp(StereoView signal, double sample_rate);

// Energy below `cutoff_hz` (a fourth-order Butterworth low-pass) over the whole energy, in dB;
// minus infinity for silence.
[[nodiscard]] double lower_band_db(StereoView signal, double sample_rate, double cutoff_hz);

// The power-weighted mean frequency of both channels' spectra (Hann windows of about a third
// of a second, averaged), Hz; 0 for silence.
[[nodiscard]] double spectral_centroid_hz(StereoView signal, double sample_rate);

// How fast a sound that starts at the first frame sets in, against an attack of `attack_s`: the
// peak over the first quarter of the attack relative to the peak over the attack and the 50 ms
// after it, in dB. A linear attack stays near -12 dB; a click that skips the attack comes close
// to 0. Minus infinity when the first quarter is silent.
[[nodiscard]] double onset_db(StereoView signal, double sample_rate, double attack_s);

struct Fundamental {
    double hz = 0.0;  // the note's frequency, or half of it when the sound skips every other period
    double db = 0.0;  // its partial relative to the loudest partial of its series
};

// The partials of a note of `note_hz` held from `from_s` to `to_s` (the sum of both channels,
// through one Hann window). When the odd partials of half the note's frequency carry a hundredth
// of the energy or more (a sound an octave down), that half is the fundamental.
[[nodiscard]] Fundamental fundamental(StereoView signal, double sample_rate, double note_hz, double from_s,
                                      double to_s);

struct Envelope {
    double peak_s = 0.0;    // the start of the loudest 5 ms frame, seconds
    double ring_db = 0.0;   // the level from 0.2 to 0.3 s relative to that frame, dB
    double events_per_s = 0.0;  // how many separate events rise out of the sound per second
};

// The level of both channels in 5 ms frames. An event is a rise of 6 dB or more above the
// lowest frame since the last event, counted once the level has fallen 6 dB below that event's
// peak again; they are counted from `from_s` to `to_s`. Ring: minus infinity when that part is
// silent or the render shorter.
[[nodiscard]] Envelope envelope(StereoView signal, double sample_rate, double from_s, double to_s);

}  // namespace kavri_measure
