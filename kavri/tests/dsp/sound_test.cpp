// A rendered note checked as sound: its pitch and where its spectral envelope peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "kavri/src/dsp/interpolate_formants.h"
#include "voice_fixture.h"

namespace kavri::dsp {
namespace {

constexpr float sr = 48000.0f;

// Magnitude of the Hann-windowed signal at one frequency (a single DFT bin at any frequency).
double magnitude_at(const std::vector<float>& x, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / sr;
    double re = 0.0, im = 0.0;
    const double n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i);
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * t / n);
        re += hann * x[i] * std::cos(w * t);
        im -= hann * x[i] * std::sin(w * t);
    }
    return std::hypot(re, im);
}

// The frequency of the strongest component within ±3 % of `around`, to 0.1 Hz.
double peak_near(const std::vector<float>& x, double around) {
    double best = around, best_mag = -1.0;
    for (double f = around * 0.97; f <= around * 1.03; f += 0.5) {
        const double m = magnitude_at(x, f);
        if (m > best_mag) best_mag = m, best = f;
    }
    for (double f = best - 0.5; f <= best + 0.5; f += 0.05) {
        const double m = magnitude_at(x, f);
        if (m > best_mag) best_mag = m, best = f;
    }
    return best;
}

std::vector<float> sustained_note(std::uint8_t note, const VoiceSettings& s) {
    Voice v = test::started_voice(note);
    std::vector<float> all = test::render(v, s, VoiceModulation{}, sr, 33600);
    return {all.begin() + 4800, all.end()};  // 0.6 s after the first 0.1 s
}

TEST(VoiceSound, TheFundamentalIsTheNotesEqualTemperedPitch) {
    for (const bool vosim : {false, true}) {
        for (const std::uint8_t note : {std::uint8_t{45}, std::uint8_t{57}, std::uint8_t{64}}) {
            VoiceSettings s = test::steady_settings();
            s.vosim = vosim;
            const std::vector<float> x = sustained_note(note, s);
            const double hz = 440.0 * std::exp2((note - 69) / 12.0);
            // Locate the harmonic nearest F1 (where the spectrum is strong) and divide by its number.
            const double h = std::max(1.0, std::round(650.0 / hz));
            EXPECT_NEAR(peak_near(x, h * hz) / h, hz, hz * 0.002) << (vosim ? "VOSIM " : "FOF ") << int(note);
            // The spectrum is harmonic: half-way between harmonics it is far weaker.
            EXPECT_GT(magnitude_at(x, h * hz), 30.0 * magnitude_at(x, (h + 0.5) * hz)) << int(note);
        }
    }
}

TEST(VoiceSound, SpectralEnvelopePeaksSitOnTheInterpolatedFormants) {
    struct Pad {
        float x, y;
    };
    for (const Pad pad : {Pad{0.71f, 0.67f}, Pad{0.5f, 0.5f}, Pad{0.315f, 0.0667f}}) {
        VoiceSettings s = test::steady_settings();
        s.pad_x = pad.x;
        s.pad_y = pad.y;
        const FormantSet f = interpolate_formants(s, VoiceModulation{});
        const double f0 = 110.0;
        const std::vector<float> x = sustained_note(45, s);
        const int harmonics = 40;
        std::vector<double> h(harmonics + 2, 0.0);
        for (int k = 1; k <= harmonics + 1; ++k) h[k] = magnitude_at(x, k * f0);

        // F1 and F2: a local maximum of the harmonic amplitudes within one harmonic of the formant.
        for (std::size_t k = 0; k < 2; ++k) {
            const int nearest = static_cast<int>(std::lround(f.formants[k].frequency / f0));
            int peak = 0;
            for (int j = std::max(1, nearest - 1); j <= nearest + 1; ++j) {
                if (h[j] > h[j - 1] && h[j] > h[j + 1]) peak = j;
            }
            EXPECT_NE(peak, 0) << "pad " << pad.x << "," << pad.y << " F" << k + 1 << " at " << f.formants[k].frequency;
        }
        // The upper cluster: the strongest harmonic above 2 kHz lies among F3 ... F5.
        int strongest = 19;
        for (int j = 19; j <= harmonics; ++j) {
            if (h[j] > h[strongest]) strongest = j;
        }
        EXPECT_GE(strongest * f0, f.formants[2].frequency - 2 * f0) << pad.x;
        EXPECT_LE(strongest * f0, f.formants[4].frequency + 2 * f0) << pad.x;
    }
}

}  // namespace
}  // namespace kavri::dsp
