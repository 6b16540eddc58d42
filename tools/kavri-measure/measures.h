// What the bank's voicing is judged by: ITU-R BS.1770 integrated loudness and true peak (through
// libebur128), sample peak, the share of a render's energy that a second render lacks (breath
// against Breath off, a driven distortion against a linear one), the share of energy above or below
// a frequency, the spectral centroid, how fast a sound sets in, the level of a note's
// fundamental among its partials, the shape of its level over time, how far its formants stand
// out of its harmonics, its momentary loudness and how long it rings on after note-off.
// Shared by kavri-measure and the tests that render the factory bank.
#pragma once

#include <optional>
#include <span>
#include <vector>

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
    double peak_s = 0.0;        // the start of the loudest 5 ms frame, seconds
    double ring_db = 0.0;       // the level from 0.2 to 0.3 s relative to that frame, dB
    double events_per_s = 0.0;  // how many separate events rise out of the sound per second
    double rise_s = 0.0;        // from the first frame within 40 dB of the loudest to the first within 3 dB
    double head_db = 0.0;       // the loudest frame starting within `head_s` against the loudest, dB
};

// The level of both channels in 5 ms frames. An event is a rise of 6 dB or more above the
// lowest frame since the last event, counted once the level has fallen 6 dB below that event's
// peak again; they are counted from `from_s` to `to_s`. Ring: minus infinity when that part is
// silent or the render shorter.
[[nodiscard]] Envelope envelope(StereoView signal, double sample_rate, double from_s, double to_s,
                                double head_s = 0.02);

// The harmonic measures below take a note from 1 Hz and a rate up to 10 MHz; outside, they
// measure nothing (an empty list, 0).

// The level of each harmonic of `note_hz` up to `top_hz` from `from_s` to `to_s`, dB: the energy of
// both channels' averaged spectra (Hann windows fine enough to part the harmonics) within half a
// harmonic spacing either side, so that a vibrato's sweep stays within its harmonic's band.
// Harmonic k + 1 at index k; minus infinity for a silent band.
[[nodiscard]] std::vector<double> harmonic_levels_db(StereoView signal, double sample_rate, double note_hz,
                                                     double from_s, double to_s, double top_hz = 4000.0);

// The level of each harmonic of `note_hz` up to `top_hz` from `from_s` to `to_s`, dB, on its peak:
// per window (as fine as harmonic_levels_db's) and channel the loudest bin within 1.5 % of the
// harmonic (at least the nearest bin), averaged over the windows. Noise between the harmonics
// adds nothing to a harmonic, and a peak that a vibrato moves is followed window by window.
// Harmonic k + 1 at index k; minus infinity for a silent peak.
[[nodiscard]] std::vector<double> harmonic_peaks_db(StereoView signal, double sample_rate, double note_hz,
                                                    double from_s, double to_s, double top_hz = 4000.0);

// The share of the energy that repeats with the note's period from `from_s` to `to_s`, 0 ... 1:
// in windows of a few periods of the sum of both channels, the correlation of each window with
// itself one period later (the period searched within 6 % of 1 / note_hz, or of twice that for a
// sound an octave down) against the window's energy, energy-weighted over the windows. A
// harmonic tone reads near 1, noise near 0, whatever its vibrato.
[[nodiscard]] double harmonic_share(StereoView signal, double sample_rate, double note_hz, double from_s, double to_s);

struct Vibrato {
    double extent_cents = 0.0;  // the amplitude of the sinusoid fitted to the pitch track, ± cents
    double rate_hz = 0.0;       // its rate, 2 ... 12 Hz; 0 when there is no track
    double rms_cents = 0.0;     // the whole deviation about the track's straight line, jitter included
};

// The pitch of a note of about `note_hz` from `from_s` to `to_s`, tracked every 5 ms through the
// period (within a semitone of the note's) that best repeats the sum of both channels, with its
// straight-line drift taken out; the rate is where the track's spectrum peaks between 2 and 12 Hz.
[[nodiscard]] Vibrato vibrato(StereoView signal, double sample_rate, double note_hz, double from_s, double to_s);

// How far the formants stand out of a note's harmonics: the standard deviation, in dB, of the
// harmonics' levels about their straight-line fit over frequency. A flat or evenly sloping
// spectrum reads 0. Silent harmonics are left out.
[[nodiscard]] double formant_contrast_db(std::span<const double> levels_db, double note_hz);

// The depth of the valley after F1 and F2: the loudest harmonic within a harmonic spacing of F1
// or F2 minus the quietest in the valley, between F1 and F2 for a front vowel (F2 at 1600 Hz and
// over), else from F2 + 250 Hz up to 2.4 kHz. Minus infinity when the valley holds no harmonic.
[[nodiscard]] double valley_depth_db(std::span<const double> levels_db, double note_hz, double f1_hz, double f2_hz);

// The momentary loudness (BS.1770, 400 ms) of the window ending at each of `ends_s`, LUFS; minus
// infinity for a window below the gate or reaching before the start.
[[nodiscard]] std::vector<double> momentary_loudness(StereoView signal, double sample_rate,
                                                     std::span<const double> ends_s);

struct Tail {
    double to_20_db_s = 0.0;  // from note-off until the level stays 20 dB under the held level
    double to_30_db_s = 0.0;  // the same for 30 dB; the rest of the render when it never does
};

// How long a note rings on after its note-off at `note_off_s`: the level of both channels in
// 10 ms frames against the mean over the 200 ms before the note-off.
[[nodiscard]] Tail tail(StereoView signal, double sample_rate, double note_off_s);

}  // namespace kavri_measure
