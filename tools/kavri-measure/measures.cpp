/*
 * Reduces stereo float audio to single figures and short lists: loudness, peaks, band shares,
 * harmonic levels, pitch, vibrato, attack and decay. The functions keep no state between calls,
 * and each public one works from its arguments alone. Loudness and true peak go through one
 * wrapper around a libebur128 state, spectral figures go through a Hann window and the radix-2
 * FFT, and pitch figures correlate a mono sum with itself at later lags. Seconds are turned into
 * frame indices clamped to the signal before samples are read. The harmonic lists put harmonic k +
 * 1 at index k, the layout that the two functions taking `levels_db` read.
 */
#include "tools/kavri-measure/measures.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "dorvik/src/effects/biquad.h"

namespace kavri_measure {

namespace {

constexpr double minus_infinity = -std::numeric_limits<double>::infinity();

// For ratios of power or energy, hence the factor 10: 0.25 gives about -6.02 dB. Zero, negative
// and NaN ratios fail the comparison and give minus infinity, which callers rely on when they
// divide zero by zero.
double to_db(double ratio) { return ratio > 0.0 ? 10.0 * std::log10(ratio) : minus_infinity; }

double energy(std::span<const float> x) {
    double sum = 0.0;
    for (const float v : x) sum += static_cast<double>(v) * v;
    return sum;
}

// One channel through two Butterworth sections, summing the energy of the output.
double filtered_energy(std::span<const float> x, const dorvik::effects::BiquadCoeffs& c) {
    // One pair of delays per section, starting from silence. Both sections use the same
    // coefficients, so the pair attenuates by twice the decibels of one.
    double s[2][2] = {};
    double sum = 0.0;
    for (const float v : x) {
        double y = v;
        for (auto& st : s) {
            const double in = y;
            // Transposed direct form II with a0 taken as 1. The order matters: `y` needs the old
            // st[0], and st[0] needs the old st[1], so st[1] is overwritten last.
            y = c.b0 * in + st[0];
            st[0] = c.b1 * in - c.a1 * y + st[1];
            st[1] = c.b2 * in - c.a2 * y;
        }
        sum += y * y;
    }
    return sum;
}

// Feeds the stereo signal to a libebur128 state of `mode` and hands the state to `read`, which
// answers whether its queries succeeded; false when the rate or the library refuses.
template <class Read>
bool measure_with_ebur128(StereoView signal, double sample_rate, int mode, Read&& read) {
    // Bounded before the conversion to an integer; no real file comes near it.
    if (!(sample_rate >= 1.0 && sample_rate <= 1.0e7)) return false;
    // The conversion drops a fraction of a hertz: 44100.5 is measured as 44100.
    ebur128_state* state = ebur128_init(2, static_cast<unsigned long>(sample_rate), mode);
    if (state == nullptr) return false;
    // Samples past the end of the shorter channel are left out, since libebur128 takes whole
    // interleaved frames.
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    std::vector<float> interleaved(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        interleaved[2 * i] = signal.left[i];
        interleaved[2 * i + 1] = signal.right[i];
    }
    // `read` runs only once the frames are accepted. It must copy its results out, because the
    // state is destroyed right after it returns.
    const bool ok = ebur128_add_frames_float(state, interleaved.data(), frames) == EBUR128_SUCCESS && read(state);
    ebur128_destroy(&state);
    return ok;
}

}  // namespace

// An empty result means that the rate or the library refused. Silence is not a refusal: libebur128
// then succeeds and reports negative infinity.
std::optional<double> integrated_loudness(StereoView signal, double sample_rate) {
    double lufs = 0.0;
    if (!measure_with_ebur128(signal, sample_rate, EBUR128_MODE_I, [&](ebur128_state* state) {
            return ebur128_loudness_global(state, &lufs) == EBUR128_SUCCESS;
        }))
        return std::nullopt;
    return lufs;
}

// The largest sample magnitude of both channels, with no interpolation between samples. It is an
// amplitude, hence the factor 20: 0.5 reads about -6.02 dB and 1.0 reads 0 dB.
double peak_dbfs(StereoView signal) {
    float peak = 0.0f;
    for (const auto channel : {signal.left, signal.right}) {
        for (const float v : channel) peak = std::max(peak, std::fabs(v));
    }
    return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : minus_infinity;
}

// Energy of signal minus reference, divided by the energy of the signal, not of the reference. A
// sample of 1.0 against 0.9 gives about 0.01; 1.0 against -1.0 gives 4, so the result is not
// capped at 1. A silent signal gives 0 whatever the reference holds. Each channel pair is compared
// over its shorter length.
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

// The energy left after the high-pass, relative to the unfiltered energy of both channels. If a
// quarter of the energy passes, the result is about -6 dB.
double upper_band_db(StereoView signal, double sample_rate, double cutoff_hz) {
    const auto c = dorvik::effects::biquad_design(
        {dorvik::effects::BiquadType::HighPass, static_cast<float>(cutoff_hz)}, static_cast<float>(sample_rate));
    const double total = energy(signal.left) + energy(signal.right);
    // Written as a negation so that a NaN total also leaves here, as silence does.
    if (!(total > 0.0)) return minus_infinity;
    return to_db((filtered_energy(signal.left, c) + filtered_energy(signal.right, c)) / total);
}

// The library estimates the peak between samples by oversampling, so this can lie above the sample
// peak and above 0 dB. Silence gives minus infinity, while a refusal gives an empty result.
std::optional<double> true_peak_dbtp(StereoView signal, double sample_rate) {
    double peaks[2] = {};
    if (!measure_with_ebur128(signal, sample_rate, EBUR128_MODE_TRUE_PEAK, [&](ebur128_state* state) {
            return ebur128_true_peak(state, 0, &peaks[0]) == EBUR128_SUCCESS &&
                   ebur128_true_peak(state, 1, &peaks[1]) == EBUR128_SUCCESS;
        }))
        return std::nullopt;
    const double peak = std::max(peaks[0], peaks[1]);
    return peak > 0.0 ? 20.0 * std::log10(peak) : minus_infinity;
}

// The low-pass counterpart of `upper_band_db`. Both filters have gradual slopes around the cutoff,
// so the two shares do not add up to exactly the whole.
double lower_band_db(StereoView signal, double sample_rate, double cutoff_hz) {
    const auto c = dorvik::effects::biquad_design({dorvik::effects::BiquadType::LowPass, static_cast<float>(cutoff_hz)},
                                                  static_cast<float>(sample_rate));
    const double total = energy(signal.left) + energy(signal.right);
    if (!(total > 0.0)) return minus_infinity;
    return to_db((filtered_energy(signal.left, c) + filtered_energy(signal.right, c)) / total);
}

namespace {

// In place, radix 2; the size is a power of two.
void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    // Puts the elements in bit-reversed order, which the passes below need as input. `j` is `i`
    // with its bits mirrored, counted up by carrying from the top bit down: for n = 8, i = 1, 2, 3
    // gives j = 4, 2, 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j handles each pair once; a second swap would undo the first.
        if (i < j) std::swap(x[i], x[j]);
    }
    // Merges neighbouring transforms of len / 2 into transforms of len until one spans the whole
    // array. The result is the forward transform without scaling: n ones give n in bin 0.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> a = x[i + k];
                const std::complex<double> b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

// The periodic form, dividing by n and not n - 1: it is 0 at i = 0 and 1 at n / 2, and copies half
// a window apart add up to exactly 1.
double hann(std::size_t i, std::size_t n) {
    return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
}

}  // namespace

// The mean frequency weighted by power: equal power at 100 Hz and 300 Hz gives 200 Hz. Silence
// gives 0.
double spectral_centroid_hz(StereoView signal, double sample_rate) {
    // Doubles until a bin is at most 3 Hz wide. At 48 kHz the target is 16000, so n becomes 16384
    // and a bin is about 2.93 Hz.
    std::size_t n = 1024;
    while (static_cast<double>(n) < sample_rate / 3.0) n <<= 1;
    std::vector<double> power(n / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(n);
    for (const auto channel : {signal.left, signal.right}) {
        // Short renders still get one (zero-padded) window.
        for (std::size_t start = 0; start == 0 || start + n <= channel.size(); start += n / 2) {
            // After the first window only full ones are taken, half a window apart, so a remainder
            // at the end of a longer signal is not measured.
            for (std::size_t i = 0; i < n; ++i) {
                frame[i] = start + i < channel.size() ? channel[start + i] * hann(i, n) : 0.0;
            }
            fft(frame);
            // Adds powers, not complex values, so opposite phases in the two channels or in
            // successive windows do not cancel.
            for (std::size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
        }
    }
    double weighted = 0.0;
    double total = 0.0;
    // Starts at bin 1, so a constant offset at 0 Hz does not add to the total and pull the
    // centroid down.
    for (std::size_t k = 1; k < power.size(); ++k) {
        weighted += power[k] * static_cast<double>(k) * sample_rate / static_cast<double>(n);
        total += power[k];
    }
    return total > 0.0 ? weighted / total : 0.0;
}

// Compares the peak of the first quarter of the attack with the peak up to 50 ms past its end. For
// an attack of 0.1 s, that is the first 25 ms against the first 150 ms. The second stretch
// contains the first, so the result is at most 0 dB, and a nonzero early peak also makes the
// divisor nonzero.
double onset_db(StereoView signal, double sample_rate, double attack_s) {
    const auto frames_of = [sample_rate](double s) {
        // Negative times become 0 before the cast to an unsigned type, and at least one frame is
        // examined.
        return static_cast<std::size_t>(std::max(1.0, std::round(std::max(s, 0.0) * sample_rate)));
    };
    const auto peak_over = [&signal](std::size_t frames) {
        float peak = 0.0f;
        for (const auto channel : {signal.left, signal.right}) {
            const std::size_t n = std::min(frames, channel.size());
            for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::fabs(channel[i]));
        }
        return static_cast<double>(peak);
    };
    const double early = peak_over(frames_of(attack_s / 4.0));
    const double settled = peak_over(frames_of(attack_s + 0.05));
    return early > 0.0 ? 20.0 * std::log10(early / settled) : minus_infinity;
}

// Measures the power at multiples of half the note's frequency, decides from them whether the
// sound repeats at the note or an octave below, and returns that frequency with its level relative
// to the loudest partial. An empty span or silence returns the note itself at minus infinity.
Fundamental fundamental(StereoView signal, double sample_rate, double note_hz, double from_s, double to_s) {
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    const auto frame_at = [&](double s) {
        return std::min(frames, static_cast<std::size_t>(std::max(0.0, std::round(s * sample_rate))));
    };
    const std::size_t from = frame_at(from_s);
    const std::size_t n = frame_at(to_s) > from ? frame_at(to_s) - from : 0;
    // The series of half the note's frequency holds the note's own partials at its even places.
    const double half = note_hz / 2.0;
    std::vector<double> partials;
    if (n > 0 && half > 0.0) {
        // One Fourier sum per partial, taken at its exact frequency instead of the nearest FFT
        // bin. The series stops below 12 kHz or 0.45 of the rate, whichever is lower.
        for (double f = half; f < std::min(0.45 * sample_rate, 12000.0); f += half) {
            const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * f / sample_rate);
            std::complex<double> phasor = 1.0;
            std::complex<double> sum = 0.0;
            for (std::size_t i = 0; i < n; ++i) {
                // The channels are added before the transform, so content in opposite phase
                // cancels here, unlike in `spectral_centroid_hz`.
                const double x = static_cast<double>(signal.left[from + i]) + signal.right[from + i];
                sum += x * hann(i, n) * phasor;
                phasor *= step;
            }
            partials.push_back(std::norm(sum));
        }
    }
    double odd = 0.0;
    double all = 0.0;
    for (std::size_t k = 0; k < partials.size(); ++k) {
        all += partials[k];
        // For a note of 440 Hz, indices 0, 1, 2, 3 hold 220, 440, 660 and 880 Hz, so even indices
        // are the partials that a plain 440 Hz tone lacks.
        if (k % 2 == 0) odd += partials[k];  // place k + 1 is odd
    }
    if (!(all > 0.0)) return {note_hz, minus_infinity};
    // One percent of the summed power, or -20 dB, in the in-between partials is enough to choose
    // the lower octave.
    const bool sub = odd >= 0.01 * all;
    double loudest = 0.0;
    // Without the lower octave only the note's own partials compete. `loudest` is above zero
    // either way: the total is positive, and fewer than one percent in the odd places leaves power
    // in the even ones.
    for (std::size_t k = sub ? 0 : 1; k < partials.size(); k += sub ? 1 : 2) loudest = std::max(loudest, partials[k]);
    const double first = sub ? partials[0] : (partials.size() > 1 ? partials[1] : 0.0);
    return {sub ? half : note_hz, to_db(first / loudest)};
}

// Cuts the signal into 5 ms frames of mean power, 240 samples at 48 kHz, and reads the peak time,
// rise, head, ring and event rate from that one track. A remainder shorter than a frame is
// dropped.
Envelope envelope(StereoView signal, double sample_rate, double from_s, double to_s, double head_s) {
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    const auto hop = static_cast<std::size_t>(std::max(1.0, std::round(0.005 * sample_rate)));
    std::vector<double> level;  // mean power per frame
    for (std::size_t start = 0; start + hop <= frames; start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + hop; ++i) {
            sum += static_cast<double>(signal.left[i]) * signal.left[i] +
                   static_cast<double>(signal.right[i]) * signal.right[i];
        }
        level.push_back(sum / static_cast<double>(hop));
    }
    Envelope e;
    if (level.empty()) return {0.0, minus_infinity, 0.0, 0.0, minus_infinity};
    // Of several equally loud frames this picks the first.
    const auto loudest = std::max_element(level.begin(), level.end());
    e.peak_s = static_cast<double>(loudest - level.begin()) * static_cast<double>(hop) / sample_rate;
    // From 40 dB under the loudest frame to 3 dB under it: a strike's few milliseconds, a swell's
    // whole climb.
    const auto reaching = [&](double ratio) {
        // The search range includes the loudest frame, which meets both ratios used below, so a
        // frame is found. The -40 dB point cannot come after the -3 dB point, so the rise is not
        // negative.
        return std::find_if(level.begin(), loudest + 1, [&](double x) { return x >= ratio * *loudest; });
    };
    e.rise_s = static_cast<double>(reaching(0.5) - reaching(1.0e-4)) * static_cast<double>(hop) / sample_rate;
    // A strike and a ring that swells back to within a hair of it are as loud; this tells them
    // from a swell without hanging on which frame wins the tie.
    const auto head = std::min(
        level.size(), static_cast<std::size_t>(std::max(0.0, head_s * sample_rate) / static_cast<double>(hop)) + 1);
    // The extra frame in `head` keeps this range from being empty even when head_s is 0. In
    // silence the division is 0 / 0, which `to_db` turns into minus infinity.
    e.head_db = to_db(*std::max_element(level.begin(), level.begin() + static_cast<std::ptrdiff_t>(head)) / *loudest);
    const auto frame_at = [&](double s) {
        return std::min(level.size(),
                        static_cast<std::size_t>(std::max(0.0, s * sample_rate / static_cast<double>(hop))));
    };
    double ring = 0.0;
    const std::size_t ring_from = frame_at(0.2);
    const std::size_t ring_to = frame_at(0.3);
    for (std::size_t k = ring_from; k < ring_to; ++k) ring += level[k];
    // The mean power from 0.2 s to 0.3 s after the start, relative to the loudest frame. At 48 kHz
    // these are frames 40 to 59; a signal that ends before them has no ring to average.
    e.ring_db = ring_to > ring_from && *loudest > 0.0
                    ? to_db(ring / static_cast<double>(ring_to - ring_from) / *loudest)
                    : minus_infinity;
    // Events are counted over 10 ms: in 5 ms frames a grain's own flutter reads as events.
    constexpr double rise = 3.981;  // 6 dB in power
    std::size_t events = 0;
    bool armed = true;
    // Infinity lets the first value set the floor. That value cannot be an event itself, since it
    // is not 6 dB above itself.
    double lowest = std::numeric_limits<double>::infinity();
    double peak = 0.0;
    const std::size_t from = frame_at(from_s);
    const std::size_t to = frame_at(to_s);
    for (std::size_t k = from; k + 1 < to; k += 2) {
        const double x = 0.5 * (level[k] + level[k + 1]);
        // Two states keep one swell from counting twice. Armed, it follows the lowest level and
        // counts a rise of 6 dB above it; then it follows the peak and arms again only after a
        // fall of 6 dB. Powers 1, 0.5, 2, 4, 1, 4 give two events: 2 is over 3.981 times 0.5, the
        // fall from 4 to 1 arms again, and the last 4 is over 3.981 times 1.
        if (armed) {
            lowest = std::min(lowest, x);
            // Without the test for x > 0, silence would count as an event, because 0 >= rise * 0
            // holds.
            if (x > 0.0 && x >= rise * lowest) {
                ++events;
                armed = false;
                peak = x;
            }
        } else {
            peak = std::max(peak, x);
            if (x * rise <= peak) {
                armed = true;
                lowest = x;
            }
        }
    }
    e.events_per_s = to > from ? static_cast<double>(events) * sample_rate /
                                     (static_cast<double>(to - from) * static_cast<double>(hop))
                               : 0.0;
    return e;
}

namespace {

// A note from 1 Hz up at a rate of up to 10 MHz: its period and harmonic count stay in range of
// the integers they are counted in.
bool measurable(double note_hz, double sample_rate) {
    // NaN in either argument fails a comparison and is refused too.
    return note_hz >= 1.0 && note_hz < 1.0e7 && sample_rate > 0.0 && sample_rate <= 1.0e7;
}

// A window of at least 4096 samples whose bins part the harmonics of `note_hz` by six or more.
std::size_t harmonic_window(double sample_rate, double note_hz) {
    // For 50 Hz at 48 kHz the target is 5760 samples, so n becomes 8192. The cap at 2^20 bounds
    // the memory and takes precedence over the bin spacing.
    std::size_t n = 4096;
    while (static_cast<double>(n) < 6.0 * sample_rate / note_hz && n < (std::size_t{1} << 20)) n <<= 1;
    return n;
}

// The power spectrum of every Hann window of `n` over the span, each channel on its own, a
// quarter window apart; a span shorter than a window gets one, zero-padded.
template <class Use>
void each_power_spectrum(StereoView signal, double sample_rate, std::size_t n, double from_s, double to_s, Use&& use) {
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    const auto frame_at = [&](double s) {
        return std::min(frames, static_cast<std::size_t>(std::max(0.0, std::round(s * sample_rate))));
    };
    const std::size_t from = frame_at(from_s);
    const std::size_t to = frame_at(to_s);
    std::vector<double> power(n / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(n);
    for (const auto channel : {signal.left, signal.right}) {
        // The test for start == from admits the first window even when it does not fit; later ones
        // must end within the span.
        for (std::size_t start = from; start == from || start + n <= to; start += n / 4) {
            for (std::size_t i = 0; i < n; ++i) frame[i] = start + i < to ? channel[start + i] * hann(i, n) : 0.0;
            fft(frame);
            for (std::size_t k = 0; k < power.size(); ++k) power[k] = std::norm(frame[k]);
            // The same buffer is overwritten for the next window, so `use` must add up or copy
            // what it needs during the call.
            use(std::span<const double>(power));
        }
    }
}

}  // namespace

// Sums the power in a band one note wide around each harmonic, so noise between harmonics counts
// as well. The sums are not divided by window size or window count, so compare levels within one
// result. Arguments that `measurable` refuses give an empty list.
std::vector<double> harmonic_levels_db(StereoView signal, double sample_rate, double note_hz, double from_s,
                                       double to_s, double top_hz) {
    if (!measurable(note_hz, sample_rate)) return {};
    const std::size_t n = harmonic_window(sample_rate, note_hz);
    std::vector<double> power(n / 2 + 1, 0.0);
    each_power_spectrum(signal, sample_rate, n, from_s, to_s, [&](std::span<const double> window) {
        for (std::size_t k = 0; k < power.size(); ++k) power[k] += window[k];
    });
    const double bin_hz = sample_rate / static_cast<double>(n);
    std::vector<double> out;
    for (double h = note_hz; h <= std::min(top_hz, 0.45 * sample_rate); h += note_hz) {
        // The bands meet halfway between harmonics. For 100 Hz at 48 kHz, n is 4096 and a bin
        // about 11.72 Hz: the first harmonic takes bins 5 to 12 and the second starts at 13.
        const auto lo = static_cast<std::size_t>(std::ceil((h - note_hz / 2.0) / bin_hz));
        const auto hi = std::min(power.size() - 1, static_cast<std::size_t>(std::floor((h + note_hz / 2.0) / bin_hz)));
        double sum = 0.0;
        for (std::size_t k = lo; k <= hi; ++k) sum += power[k];
        out.push_back(to_db(sum));
    }
    return out;
}

// Takes the loudest bin within 1.5 % of each harmonic, window by window, and adds those peaks. A
// partial that drifts within that range is followed from window to window, and noise between
// harmonics mostly stays out.
std::vector<double> harmonic_peaks_db(StereoView signal, double sample_rate, double note_hz, double from_s, double to_s,
                                      double top_hz) {
    if (!measurable(note_hz, sample_rate)) return {};
    const std::size_t n = harmonic_window(sample_rate, note_hz);
    const double bin_hz = sample_rate / static_cast<double>(n);
    std::vector<std::pair<std::size_t, std::size_t>> bins;  // each harmonic's bins, first and last
    for (double h = note_hz; h <= std::min(top_hz, 0.45 * sample_rate); h += note_hz) {
        // Low harmonics can have a range narrower than a bin. At 100 Hz with bins of about 11.72
        // Hz, the 1.5 % limits round to 9 and 8, an empty range; including the nearest bin, 9,
        // makes it 9 to 9.
        const double nearest = std::round(h / bin_hz);
        const double lo = std::min(nearest, std::ceil(h * (1.0 - 0.015) / bin_hz));
        const double hi = std::max(nearest, std::floor(h * (1.0 + 0.015) / bin_hz));
        bins.emplace_back(static_cast<std::size_t>(lo), std::min(static_cast<std::size_t>(hi), n / 2));
    }
    std::vector<double> sum(bins.size(), 0.0);
    each_power_spectrum(signal, sample_rate, n, from_s, to_s, [&](std::span<const double> power) {
        for (std::size_t k = 0; k < bins.size(); ++k) {
            sum[k] += *std::max_element(power.begin() + static_cast<std::ptrdiff_t>(bins[k].first),
                                        power.begin() + static_cast<std::ptrdiff_t>(bins[k].second) + 1);
        }
    });
    std::vector<double> out;
    for (const double x : sum) out.push_back(to_db(x));
    return out;
}

namespace {

// A half-open range of frames: `to` is not part of it.
struct Span {
    std::size_t from = 0;
    std::size_t to = 0;
};

Span frames_between(StereoView signal, double sample_rate, double from_s, double to_s) {
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    const auto frame_at = [&](double s) {
        return std::min(frames, static_cast<std::size_t>(std::max(0.0, std::round(s * sample_rate))));
    };
    return {frame_at(from_s), frame_at(to_s)};
}

// The sum of both channels, not their mean; the callers use only ratios and lags, which the scale
// does not change. A span whose end lies before its start gives an empty vector.
std::vector<double> mono(StereoView signal, Span span) {
    std::vector<double> x;
    for (std::size_t i = span.from; i < span.to; ++i)
        x.push_back(static_cast<double>(signal.left[i]) + signal.right[i]);
    return x;
}

struct Repeat {
    double lag = 0.0;          // samples, between whole lags where the best lies between them
    double correlation = 0.0;  // the window against itself `lag` later
    double energy = 0.0;       // the geometric mean of both windows' energies
};

// Normalised by both windows' energies, so the result lies between -1 and 1 whatever the loudness.
// The caller must ensure that start + width + lag does not exceed the size of `x`. At lag 0,
// `energy` is the window's own energy.
double correlation_at(const std::vector<double>& x, std::size_t start, std::size_t width, std::size_t lag,
                      double& energy) {
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (std::size_t i = start; i < start + width; ++i) {
        xy += x[i] * x[i + lag];
        xx += x[i] * x[i];
        yy += x[i + lag] * x[i + lag];
    }
    energy = std::sqrt(xx * yy);
    return energy > 0.0 ? xy / energy : 0.0;
}

// The lag between `shortest` and `longest` at which the window from `start` best repeats.
Repeat best_repeat(const std::vector<double>& x, std::size_t start, std::size_t width, std::size_t shortest,
                   std::size_t longest) {
    std::vector<double> r;
    Repeat best;
    std::size_t at = shortest;
    for (std::size_t lag = shortest; lag <= longest; ++lag) {
        double energy = 0.0;
        r.push_back(correlation_at(x, start, width, lag, energy));
        // The first lag is taken even when its correlation is negative, so `best` describes a lag
        // that was really tried. Equal values keep the shorter lag.
        if (lag == shortest || r.back() > best.correlation) {
            best = {static_cast<double>(lag), r.back(), energy};
            at = lag - shortest;
        }
    }
    // Fits a parabola through the best value and its neighbours, so a best lag at either end of
    // the range stays whole.
    if (at > 0 && at + 1 < r.size()) {
        const double a = r[at - 1], b = r[at], c = r[at + 1];
        const double bend = a - 2.0 * b + c;
        // Moves towards the higher neighbour: values 0.8, 1.0, 0.9 bend by -0.3 and shift the lag
        // by about +0.17. Only the lag is refined; the correlation stays that of the whole lag.
        if (bend < 0.0) best.lag += std::clamp(0.5 * (a - c) / bend, -0.5, 0.5);
    }
    return best;
}

}  // namespace

// The share of energy that repeats after one or two periods of the note, near 1 for a steady tone
// and lower for noise. Each window counts by its energy, so quiet stretches weigh little. A span
// too short for one window gives 0.
double harmonic_share(StereoView signal, double sample_rate, double note_hz, double from_s, double to_s) {
    if (!measurable(note_hz, sample_rate)) return 0.0;
    const auto x = mono(signal, frames_between(signal, sample_rate, from_s, to_s));
    const double period = sample_rate / note_hz;
    const auto width = static_cast<std::size_t>(std::max(0.03 * sample_rate, 4.0 * period));
    // An upper bound on the lags tried below, so the loop condition keeps the delayed window
    // inside `x`. For 440 Hz at 48 kHz it is 233, while the longest lag tried is 232.
    const auto longest = static_cast<std::size_t>(std::ceil(2.0 * period * 1.06)) + 1;
    double repeating = 0.0;
    double total = 0.0;
    for (std::size_t start = 0; start + width + longest < x.size(); start += width) {
        Repeat best;
        // The double period also catches sounds that alternate from one period to the next. The
        // factor 1.06 allows for about a semitone of mistuning either way.
        for (const double p : {period, 2.0 * period}) {
            const auto lo = static_cast<std::size_t>(std::max(1.0, std::floor(p / 1.06)));
            const auto hi = static_cast<std::size_t>(std::ceil(p * 1.06));
            const Repeat r = best_repeat(x, start, width, lo, hi);
            if (r.correlation > best.correlation) best = r;
        }
        double energy = 0.0;
        // Called for `energy` alone; the correlation at lag 0 is of no use here.
        correlation_at(x, start, width, 0, energy);
        repeating += std::max(0.0, best.correlation) * energy;
        total += energy;
    }
    return total > 0.0 ? repeating / total : 0.0;
}

namespace {

// The sinusoid of the track (one value every `hop_s`) with the largest amplitude between 2 and
// 12 Hz, in 0.02 Hz steps: its amplitude and rate.
std::pair<double, double> strongest_sinusoid(const std::vector<double>& track, double hop_s) {
    double best_amplitude = 0.0;
    double best_hz = 0.0;
    for (int step = 0; step <= 500; ++step) {
        const double hz = 2.0 + 0.02 * step;
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < track.size(); ++i) {
            sum += track[i] * std::polar(1.0, -2.0 * std::numbers::pi * hz * hop_s * static_cast<double>(i));
        }
        // The factor 2 / size turns the sum into the sinusoid's amplitude in the track's own unit,
        // so a swing of 30 cents either way reads about 30.
        const double amplitude = 2.0 * std::abs(sum) / static_cast<double>(track.size());
        if (amplitude > best_amplitude) {
            best_amplitude = amplitude;
            best_hz = hz;
        }
    }
    return {best_amplitude, best_hz};
}

}  // namespace

// Tracks the pitch every 5 ms in cents from the note, removes its straight-line trend and finds
// the strongest swing in what is left. Arguments that `measurable` refuses, or fewer than 8 pitch
// values, give a default result.
Vibrato vibrato(StereoView signal, double sample_rate, double note_hz, double from_s, double to_s) {
    if (!measurable(note_hz, sample_rate)) return {};
    const auto x = mono(signal, frames_between(signal, sample_rate, from_s, to_s));
    const double period = sample_rate / note_hz;
    const auto width = static_cast<std::size_t>(std::max(0.01 * sample_rate, 2.0 * period));
    const auto shortest = static_cast<std::size_t>(std::max(1.0, std::floor(period / 1.06)));
    const auto longest = static_cast<std::size_t>(std::ceil(period * 1.06)) + 1;
    const auto hop = static_cast<std::size_t>(std::max(1.0, std::round(0.005 * sample_rate)));
    std::vector<double> cents;
    for (std::size_t start = 0; start + width + longest + 1 < x.size(); start += hop) {
        const Repeat r = best_repeat(x, start, width, shortest, longest);
        // A shorter lag means a higher pitch: a period of 100 samples against a lag of 99 gives
        // about +17.4 cents. Windows without energy have no pitch and add no value.
        if (r.energy > 0.0) cents.push_back(1200.0 * std::log2(period / r.lag));
    }
    if (cents.size() < 8) return {};
    // The straight line through the track, so that a slow drift reads as no vibrato.
    const double count = static_cast<double>(cents.size());
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < cents.size(); ++i) {
        const double t = static_cast<double>(i);
        sx += t;
        sy += cents[i];
        sxx += t * t;
        sxy += t * cents[i];
    }
    // The least-squares slope per track step. At least 8 distinct positions keep the divisor above
    // zero.
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
    const double offset = (sy - slope * sx) / count;
    double squares = 0.0;
    for (std::size_t i = 0; i < cents.size(); ++i) {
        cents[i] -= offset + slope * static_cast<double>(i);
        squares += cents[i] * cents[i];
    }
    const auto [amplitude, hz] = strongest_sinusoid(cents, static_cast<double>(hop) / sample_rate);
    // Each value is the mean pitch over a window and its lag, which takes the edge off a swing
    // as a moving average does.
    const double span = std::numbers::pi * hz * (static_cast<double>(width) + period) / sample_rate;
    // The gain of a moving average at the vibrato rate. For 50 Hz at 48 kHz, window and lag span
    // 0.06 s, so a 6 Hz swing is divided by about 0.80. A flat track reports 0 Hz, where 1.0
    // avoids 0 / 0.
    const double averaged = span > 0.0 ? std::sin(span) / span : 1.0;
    return {amplitude / averaged, hz, std::sqrt(squares / count)};
}

// The RMS distance in decibels of the harmonic levels from their best straight line over
// frequency, so an even spectral tilt scores 0. Levels 0, -6, 0 lie 2, -4 and 2 off a flat line at
// -2 and give about 2.83.
double formant_contrast_db(std::span<const double> levels_db, double note_hz) {
    double n = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (std::size_t k = 0; k < levels_db.size(); ++k) {
        // One infinite level would make the sums infinite, so silent harmonics are skipped in both
        // passes while keeping their place in frequency.
        if (!std::isfinite(levels_db[k])) continue;
        const double x = note_hz * static_cast<double>(k + 1);
        n += 1.0;
        sx += x;
        sy += levels_db[k];
        sxx += x * x;
        sxy += x * levels_db[k];
    }
    // Two points lie on a line exactly and would show no contrast.
    if (n < 3.0) return 0.0;
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double offset = (sy - slope * sx) / n;
    double squares = 0.0;
    for (std::size_t k = 0; k < levels_db.size(); ++k) {
        if (!std::isfinite(levels_db[k])) continue;
        const double r = levels_db[k] - (offset + slope * note_hz * static_cast<double>(k + 1));
        squares += r * r;
    }
    return std::sqrt(squares / n);
}

// The loudest harmonic near either formant minus the quietest in the valley. With f2 at 1600 Hz or
// above the valley lies between the formants, otherwise from 250 Hz above f2 up to 2400 Hz. For a
// 200 Hz note with formants at 300 and 2300 Hz, the peak comes from 200, 400, 2200 and 2400 Hz and
// the valley from 600 to 2000 Hz.
double valley_depth_db(std::span<const double> levels_db, double note_hz, double f1_hz, double f2_hz) {
    const bool front = f2_hz >= 1600.0;
    const double valley_from = front ? f1_hz : f2_hz + 250.0;
    const double valley_to = front ? f2_hz : 2400.0;
    double peak = minus_infinity;
    double valley = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < levels_db.size(); ++k) {
        const double hz = note_hz * static_cast<double>(k + 1);
        if (std::fabs(hz - f1_hz) <= note_hz || std::fabs(hz - f2_hz) <= note_hz) peak = std::max(peak, levels_db[k]);
        // Strictly inside, so that the harmonics at F1 and F2 themselves are not the valley.
        if (hz > valley_from + note_hz / 2.0 && hz < valley_to - note_hz / 2.0) valley = std::min(valley, levels_db[k]);
    }
    // Also covers a valley too narrow to hold a harmonic, where `valley` is still infinite, and a
    // silent harmonic inside it.
    if (!std::isfinite(valley) || !std::isfinite(peak)) return minus_infinity;
    return peak - valley;
}

// Returns one value per entry of `ends_s`, in the same order; an entry whose window does not fit
// gets minus infinity, so indices keep matching.
std::vector<double> momentary_loudness(StereoView signal, double sample_rate, std::span<const double> ends_s) {
    std::vector<double> out;
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    const auto window = static_cast<std::size_t>(std::round(0.4 * sample_rate));
    for (const double end_s : ends_s) {
        const double end_frame = std::round(end_s * sample_rate);
        // Checked as doubles before the cast, so `end - window` cannot wrap below zero. The
        // negation also catches a NaN time.
        if (!(end_frame >= static_cast<double>(window)) || end_frame > static_cast<double>(frames)) {
            out.push_back(minus_infinity);
            continue;
        }
        const auto end = static_cast<std::size_t>(end_frame);
        // A new state sees exactly the 400 ms that momentary loudness covers, so earlier sound has
        // no influence on the value.
        const StereoView part{signal.left.subspan(end - window, window), signal.right.subspan(end - window, window)};
        double lufs = minus_infinity;
        const bool ok = measure_with_ebur128(part, sample_rate, EBUR128_MODE_M, [&](ebur128_state* state) {
            return ebur128_loudness_momentary(state, &lufs) == EBUR128_SUCCESS;
        });
        out.push_back(ok && std::isfinite(lufs) ? lufs : minus_infinity);
    }
    return out;
}

// Measures how long after the note-off the sound takes to stay 20 dB and 30 dB below its held
// level, in 10 ms frames.
Tail tail(StereoView signal, double sample_rate, double note_off_s) {
    const std::size_t frames = std::min(signal.left.size(), signal.right.size());
    const auto hop = static_cast<std::size_t>(std::max(1.0, std::round(0.01 * sample_rate)));
    std::vector<double> level;
    for (std::size_t start = 0; start + hop <= frames; start += hop) {
        double sum = 0.0;
        for (std::size_t i = start; i < start + hop; ++i) {
            sum += static_cast<double>(signal.left[i]) * signal.left[i] +
                   static_cast<double>(signal.right[i]) * signal.right[i];
        }
        level.push_back(sum);
    }
    const auto off = std::min(
        level.size(), static_cast<std::size_t>(std::max(0.0, note_off_s * sample_rate) / static_cast<double>(hop)));
    // The held level is the mean of up to 20 frames, or 0.2 s, just before the note-off. With none
    // before it the level is 0, and any frame with energy then counts as above the floor.
    const std::size_t before = std::min<std::size_t>(off, 20);
    double held = 0.0;
    for (std::size_t k = off - before; k < off; ++k) held += level[k];
    held = before > 0 ? held / static_cast<double>(before) : 0.0;
    const double hop_s = static_cast<double>(hop) / sample_rate;
    const auto time_to = [&](double db) {
        const double floor = held * std::pow(10.0, -db / 10.0);
        std::size_t last = off;  // the first frame after which every one stays under the floor
        for (std::size_t k = off; k < level.size(); ++k) {
            // The last loud frame decides, so a late swell lengthens the tail. With the note-off
            // at frame 100 and frame 149 the last above the floor, `last` is 150 and the time 0.5
            // s. A sound that does not decay reads as the time to the end of the signal.
            if (level[k] > floor) last = k + 1;
        }
        return static_cast<double>(last - off) * hop_s;
    };
    return {time_to(20.0), time_to(30.0)};
}

}  // namespace kavri_measure
