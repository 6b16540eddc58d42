/*
 * Turns a DisplaySnapshot into numbers to plot, with no drawing and no state kept between calls. A
 * formant's wave is either a train of decaying sin² pulses or, without `vosim`, a sine inside a
 * FofShape. The preview adds such waves over the periods that overlap a moment: preview_setup
 * comes first, and its period, window and amplitudes go to waveform_preview for each sample. The
 * spectrum works likewise: spectrum_peak is found once, then spectrum_depth measures the curve and
 * the badges against it.
 */
#include "kavri/src/editor/displays/sound_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "kavri/src/dsp/clamp.h"
#include "kavri/src/dsp/count_cast.h"
#include "kavri/src/dsp/fof_bank.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"

namespace kavri::editor::displays {
namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr float readout_size = 9.0f;
// ln(20 ms / 0.3 ms): the rise range over which the VOSIM pulse narrows.
constexpr float vosim_rise_span = 4.199705f;
// Beyond this many periods in the window nothing is audible any more, and nothing is counted.
constexpr std::uint32_t max_periods = 1U << 20;

float fundamental(const DisplaySnapshot& s) noexcept { return std::max(s.pitch, 1.0f); }

std::string format(const char* pattern, auto... values) {
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, pattern, values...);
    return n > 0 ? std::string(buffer, std::min(static_cast<std::size_t>(n), sizeof buffer - 1)) : std::string();
}

}  // namespace

float fof_grain_window(const DisplaySnapshot& s) noexcept { return std::min(s.length, 30.0f / fundamental(s)); }

// Takes the smaller of what fits in one period and what fits in the length. At 100 Hz a 650 Hz
// formant has 6 whole pulses per period, but a length of 5 ms allows round(3.25) = 3, so the
// result is 3.
int vosim_pulse_count(const DisplaySnapshot& s, float frequency) noexcept {
    const std::uint32_t per_period = dsp::floor_count(frequency / fundamental(s), 1, 1U << 20);
    const std::uint32_t by_length = dsp::round_count(static_cast<double>(s.length) * frequency, 1, 1U << 20);
    return static_cast<int>(std::min(per_period, by_length));
}

// Logarithmic in the rise: 2.45 ms, midway between the ends by ratio, gives r = 0.5 and a width of
// 0.7.
float vosim_pulse_width(const DisplaySnapshot& s) noexcept {
    const float r = dsp::clamp_low(std::log(s.rise / 0.0003f) / vosim_rise_span, 0.0f, 1.0f);
    return 1.0f - 0.6f * r;
}

WaveSample formant_wave(const DisplaySnapshot& s, const dsp::Formant& f, float t) noexcept {
    if (!(t >= 0.0f)) return {};
    const float freq = f.frequency, bw = f.bandwidth;
    if (s.vosim) {
        const int n = vosim_pulse_count(s, freq);
        const float cycles = t * freq;
        const std::uint32_t k = dsp::floor_count(cycles, 0, 1U << 24);
        if (k >= static_cast<std::uint32_t>(n)) return {};
        // Each pulse is exp(−π·bw/freq) times the one before, and the envelope stays level through
        // a slot. With bw 80 at 800 Hz the factor is 0.73; t = 3 ms is 2.4 cycles, so k = 2, a =
        // 0.53 and phase = 0.4.
        const float a = std::pow(std::exp(-pi * bw / std::max(freq, 1.0f)), static_cast<float>(k));
        const float p = vosim_pulse_width(s);
        const float phase = cycles - static_cast<float>(k);
        float value = 0.0f;
        if (phase < p) {
            const float sn = std::sin(pi * phase / p);
            value = a * sn * sn;
        }
        return {value, a};
    }
    const std::optional<float> g = FofShape(s).at(t);
    if (!g) return {};
    return fof_formant_wave(f, t, *g);
}

// Members are initialised in the order the class declares them, so length_ is ready for the other
// two. The rise ends by half the grain and the release starts at 0.7 of it, so they do not
// overlap.
FofShape::FofShape(const DisplaySnapshot& s) noexcept
    : length_(fof_grain_window(s)),
      rise_(std::min(s.rise, 0.5f * length_)),
      release_(std::min(length_ - rise_, 0.3f * length_)) {}

std::optional<float> FofShape::at(float t) const noexcept {
    if (!(t >= 0.0f) || t >= length_) return std::nullopt;
    // With length 0.1, rise 0.02 and release 0.03, g is 0.5 at t = 0.01, 1 from 0.02 to 0.07 and
    // 0.5 again at 0.085. A rise of 0 starts at 1, since no t is below it and the division is
    // skipped.
    float g = t < rise_ ? (1.0f - std::cos(pi * t / rise_)) / 2.0f : 1.0f;
    if (t > length_ - release_) g *= (1.0f + std::cos(pi * (t - (length_ - release_)) / release_)) / 2.0f;
    return g;
}

WaveSample fof_formant_wave(const dsp::Formant& f, float t, float shape) noexcept {
    const float a = std::exp(-pi * f.bandwidth * t) * shape;
    return {a * std::sin(2.0f * pi * f.frequency * t), a};
}

float octave_weight(float octave, long k) noexcept {
    if (!(octave > 0.0f)) return 1.0f;
    // Each stage thins what the one before leaves: odd k, then k = 3, 7, 11, then k = 7, 15. At
    // octave 1.5 the first is complete and m = 0.5, so periods 0 to 3 weigh 0, 0.5, 0 and 1.
    float g = k % 2 != 0 ? 1.0f : 1.0f - std::min(octave, 1.0f);
    if (const float m = dsp::clamp_low(octave - 1.0f, 0.0f, 1.0f); m > 0.0f && (k + 1) % 4 != 0) g *= 1.0f - m;
    if (const float q = dsp::clamp_low(octave - 2.0f, 0.0f, 1.0f); q > 0.0f && (k + 1) % 8 != 0) g *= 1.0f - q;
    return g;
}

PreviewSetup preview_setup(const DisplaySnapshot& s) noexcept {
    PreviewSetup out;
    out.period = 1.0f / std::max(s.pitch, 1e-3f);
    if (s.vosim) {
        for (std::size_t j = 0; j < dsp::formant_count; ++j)
            out.amplitudes[j] = std::pow(10.0f, s.formants[j].level / 20.0f);
        out.window = out.period;
    } else {
        dsp::FormantSet set;
        set.formants = s.formants;
        // The rise is capped as FofShape caps it, so the amplitudes belong to the attack that is
        // drawn.
        out.amplitudes = dsp::fof_grain_params(set, s.pitch, std::min(s.rise, 0.5f * fof_grain_window(s)));
        // Only the grains that can still sound: none outlasts 30 periods.
        out.window = fof_grain_window(s);
    }
    return out;
}

float waveform_preview(std::size_t i, std::size_t n, float period, float window, const DisplaySnapshot& s,
                       const Amplitudes& amplitudes) noexcept {
    const float c = n > 0 ? static_cast<float>(i) / static_cast<float>(n) * preview_seconds : 0.0f;
    const std::uint32_t last = dsp::floor_count(c / period, 0, max_periods);
    // The floor can let in one grain that has already ended, which at() then drops. With a 10 ms
    // period and a 20 ms window, c = 35 ms gives periods 1 to 3 at t = 25, 15 and 5 ms, and the
    // first adds nothing.
    const std::uint32_t first = dsp::floor_count((c - window) / period, 0, max_periods);
    // A FOF grain's shape is the same for all five formants: worked out once per grain.
    const std::optional<FofShape> shape = s.vosim ? std::nullopt : std::optional<FofShape>(FofShape(s));
    float sum = 0.0f;
    for (std::uint32_t k = first; k <= last; ++k) {
        const float g = octave_weight(s.octave, static_cast<long>(k));
        if (g <= 0.0f) continue;
        const float t = c - static_cast<float>(k) * period;
        float formants = 0.0f;
        if (shape) {
            const std::optional<float> grain = shape->at(t);
            if (!grain) continue;
            for (std::size_t j = 0; j < dsp::formant_count; ++j)
                formants += amplitudes[j] * fof_formant_wave(s.formants[j], t, *grain).value;
        } else {
            for (std::size_t j = 0; j < dsp::formant_count; ++j)
                formants += amplitudes[j] * formant_wave(s, s.formants[j], t).value;
        }
        sum += g * formants;
    }
    return sum;
}

float spectrum_envelope(const Formants& formants, float f) noexcept {
    float sum = 0.0f;
    for (const dsp::Formant& fm : formants) {
        // d counts half bandwidths from the centre: at d = 1 a resonance is down to 0.707 of its
        // level, or −3 dB.
        const float d = (f - fm.frequency) / (fm.bandwidth / 2.0f);
        sum += std::pow(10.0f, fm.level / 20.0f) / std::sqrt(1.0f + d * d);
    }
    return sum;
}

float spectrum_peak(const Formants& formants) noexcept {
    float peak = 1e-9f;
    for (int k = 0; k < 500; ++k) peak = std::max(peak, spectrum_envelope(formants, 10.0f * static_cast<float>(k)));
    return peak;
}

float spectrum_depth(const Formants& formants, float peak, float f) noexcept {
    // The floor keeps the logarithm finite. A narrow formant between the peak's 10 Hz steps can
    // exceed `peak`; the clamp then gives depth 0. A ratio of 0.1 is 20 dB down, 20 / 54 = 0.37.
    const float ratio = std::max(spectrum_envelope(formants, f) / peak, 1e-9f);
    return dsp::clamp_low(-20.0f * std::log10(ratio) / 54.0f, 0.0f, 1.0f);
}

toolkit::core::Point spectrum_curve(std::size_t i, const SpectrumBand& band, const Formants& formants,
                                    float peak) noexcept {
    const float column = static_cast<float>(i);
    const float f = band.width > 0 ? column / band.width * spectrum_top_hz : 0.0f;
    return {band.x + column, band.y_of_depth(spectrum_depth(formants, peak, f))};
}

std::vector<float> spectrum_harmonics(float pitch) {
    std::vector<float> out;
    if (!(pitch > 0.0f) || pitch > spectrum_top_hz) return out;
    for (int n = 1; static_cast<float>(n) * pitch <= spectrum_top_hz; ++n) out.push_back(static_cast<float>(n) * pitch);
    return out;
}

std::optional<toolkit::core::Point> spectrum_badge(const SpectrumBand& band, const Formants& formants, float peak,
                                                   std::size_t j) noexcept {
    const float f = formants[j].frequency;
    if (!(f <= spectrum_top_hz)) return std::nullopt;
    const float y = band.y_of_depth(spectrum_depth(formants, peak, f));
    const float at = band.x + f / spectrum_top_hz * band.width;
    const float lo = band.x + spectrum_badge_inset, hi = band.x + band.width - spectrum_badge_inset;
    // A plot too narrow for a whole badge centres it.
    const float x = lo <= hi ? std::clamp(at, lo, hi) : band.x + 0.5f * band.width;
    // The badge floats 14 px above the curve, but its centre stays 9 px below the top so that the
    // ring fits. At the peak this limit applies: 22 − 14 = 8 becomes 9.
    return toolkit::core::Point{x, std::max(y - 14.0f, band.y + 9)};
}

float formant_plot_peak(const dsp::Formant& f) noexcept {
    // The square root halves the level in dB, so −20 dB draws at 0.32 instead of 0.1. The cap sets
    // in at about +3.2 dB.
    return std::min(std::sqrt(std::pow(10.0f, f.level / 20.0f)), 1.2f);
}

toolkit::core::Point formant_plot_curve(std::size_t i, const toolkit::core::Rectangle& b, const dsp::Formant& f,
                                        float peak) noexcept {
    const float column = static_cast<float>(i);
    const float hz = b.width > 0 ? column / b.width * spectrum_top_hz : 0.0f;
    const float d = (hz - f.frequency) / (f.bandwidth / 2.0f);
    return {b.x + column, b.y + b.height - peak * (b.height - 4) / std::sqrt(1.0f + d * d)};
}

std::optional<std::string> formant_plot_readout(const dsp::Formant& f, float width) {
    const std::string freq =
        f.frequency < 1000.0f ? format("%.0f", double(f.frequency)) : format("%.2fk", double(f.frequency) / 1000.0);
    // Ordered from longest to shortest, so the first that fits is returned.
    const std::string candidates[] = {
        format("%s · %.0f · %+.0f dB", freq.c_str(), double(f.bandwidth), double(f.level)),
        format("%s · %+.0f dB", freq.c_str(), double(f.level)), freq};
    for (const std::string& c : candidates)
        if (velmar::widgets::measure_text(c, velmar::widgets::fonts::mono, readout_size) <= width - 10) return c;
    return std::nullopt;
}

}  // namespace kavri::editor::displays
