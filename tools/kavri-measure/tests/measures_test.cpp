// The measures that must not be fooled: harmonics read on their peaks with noise between them, the
// share of a sound that repeats with its note, a held note's vibrato, and a strike against a swell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <algorithm>
#include <numbers>
#include <string_view>
#include <vector>

#include "tools/kavri-measure/measures.h"

namespace kavri_measure {
namespace {

constexpr double kRate = 48000.0;

struct Stereo {
    std::vector<float> left, right;
    [[nodiscard]] StereoView view() const { return {left, right}; }
};

// A deterministic white noise in -1 ... 1.
struct Noise {
    std::uint32_t state = 12345u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// `seconds` of harmonics of `note_hz` whose pitch follows `cents(t)`, harmonic k at `level_db(k)`,
// up to 5 kHz, with white noise of amplitude `noise` on top; the same in both channels.
Stereo tone(double seconds, double note_hz, const std::function<double(int)>& level_db,
            const std::function<double(double)>& cents, double noise = 0.0) {
    Stereo s;
    Noise n;
    double phase = 0.0;
    for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
        const double t = i / kRate;
        phase += note_hz * std::exp2(cents(t) / 1200.0) / kRate;
        double x = noise * n.next();
        for (int k = 1; k * note_hz <= 5000.0; ++k) {
            x += 0.01 * std::pow(10.0, level_db(k) / 20.0) * std::sin(2.0 * std::numbers::pi * k * phase);
        }
        s.left.push_back(static_cast<float>(x));
        s.right.push_back(static_cast<float>(x));
    }
    return s;
}

double steady(double) { return 0.0; }
double flat(int) { return 0.0; }

// Two formants at 600 Hz and 1 kHz 50 dB over every other harmonic of 200 Hz. Noise that fills the
// valley's bands still leaves the harmonics' peaks standing: on peaks the valley stays deep where
// the bands' sum loses most of it, and without noise both read alike.
TEST(HarmonicPeaks, NoiseBetweenHarmonicsDoesNotFillTheValley) {
    const auto vowel = [](int k) { return k == 3 || k == 5 ? 0.0 : -50.0; };
    const Stereo clean = tone(1.5, 200.0, vowel, steady);
    const Stereo noisy = tone(1.5, 200.0, vowel, steady, 0.002);
    const auto valley = [](const std::vector<double>& levels) { return valley_depth_db(levels, 200.0, 600.0, 1000.0); };
    const double clean_peaks = valley(harmonic_peaks_db(clean.view(), kRate, 200.0, 0.2, 1.4));
    const double clean_bands = valley(harmonic_levels_db(clean.view(), kRate, 200.0, 0.2, 1.4));
    EXPECT_NEAR(clean_peaks, 50.0, 2.0);
    EXPECT_NEAR(clean_bands, 50.0, 2.0);
    const double noisy_peaks = valley(harmonic_peaks_db(noisy.view(), kRate, 200.0, 0.2, 1.4));
    const double noisy_bands = valley(harmonic_levels_db(noisy.view(), kRate, 200.0, 0.2, 1.4));
    EXPECT_LT(noisy_bands, 40.0);
    EXPECT_GT(noisy_peaks, noisy_bands + 5.0);
}

struct ShareCase {
    const char* what;
    double note_hz;
    std::function<double(int)> level_db;
    std::function<double(double)> cents;
    double noise;
    double low, high;
};

// Harmonic tones read near 1 whatever their vibrato or register, and a sound an octave down (only
// the odd harmonics of half the note) as well; noise near 0; a tone under noise of its own energy
// near a half.
TEST(HarmonicShare, IsTheShareThatRepeatsWithTheNote) {
    const auto vibrato = [](double t) { return 50.0 * std::sin(2.0 * std::numbers::pi * 6.0 * t); };
    const ShareCase cases[] = {
        {"tone C3", 130.81, flat, steady, 0.0, 0.97, 1.0},
        {"tone C6", 1046.5, flat, steady, 0.0, 0.97, 1.0},
        {"tone with a wide vibrato", 261.63, flat, vibrato, 0.0, 0.9, 1.0},
        {"an octave down", 261.63, [](int k) { return k % 2 == 1 ? 0.0 : -200.0; }, steady, 0.0, 0.9, 1.0},
        {"noise", 261.63, [](int) { return -200.0; }, steady, 0.05, 0.0, 0.1},
        // 20 harmonics of 0.01 carry 20 * 0.00005 = 0.001; noise of 0.055 carries 0.055² / 3.
        {"tone and as much noise", 250.0, flat, steady, 0.055, 0.35, 0.65},
    };
    for (const auto& c : cases) {
        // An octave down is the note's half played: the note's own period is twice its half's.
        const double played = std::string_view(c.what) == "an octave down" ? c.note_hz / 2.0 : c.note_hz;
        const Stereo s = tone(1.0, played, c.level_db, c.cents, c.noise);
        const double share = harmonic_share(s.view(), kRate, c.note_hz, 0.1, 0.9);
        EXPECT_GE(share, c.low) << c.what;
        EXPECT_LE(share, c.high) << c.what;
    }
}

struct VibratoCase {
    const char* what;
    double note_hz;
    std::function<double(double)> cents;
    double noise;
    double extent, rate_hz;  // expected; rate 0 where there is no vibrato to time
};

// A sinusoidal vibrato reads its extent and rate from C2 to C6, under noise too; a slow drift and a
// steady note read none.
TEST(Vibrato, ReadsExtentAndRate) {
    const auto sine = [](double depth, double hz) {
        return [=](double t) { return depth * std::sin(2.0 * std::numbers::pi * hz * t + 0.3); };
    };
    const VibratoCase cases[] = {
        {"steady", 261.63, steady, 0.0, 0.0, 0.0},
        {"drifting 40 cents", 261.63, [](double t) { return 20.0 * t; }, 0.0, 0.0, 0.0},
        {"15 cents at 5.5 Hz, C4", 261.63, sine(15.0, 5.5), 0.0, 15.0, 5.5},
        {"50 cents at 6 Hz, C2", 65.41, sine(50.0, 6.0), 0.0, 50.0, 6.0},
        {"100 cents at 4.5 Hz, C6", 1046.5, sine(100.0, 4.5), 0.0, 100.0, 4.5},
        {"30 cents at 5 Hz under noise", 261.63, sine(30.0, 5.0), 0.02, 30.0, 5.0},
    };
    for (const auto& c : cases) {
        const Stereo s = tone(2.5, c.note_hz, flat, c.cents, c.noise);
        const Vibrato v = vibrato(s.view(), kRate, c.note_hz, 0.2, 2.4);
        EXPECT_NEAR(v.extent_cents, c.extent, std::max(1.0, 0.08 * c.extent)) << c.what;
        if (c.rate_hz > 0.0) {
            EXPECT_NEAR(v.rate_hz, c.rate_hz, 0.1) << c.what;
        }
    }
}

// A strike rises within a frame or two; a linear swell of 300 ms takes from 40 dB under its top
// (3 ms in) to 3 dB under it (212 ms in).
TEST(Envelope, TellsAStrikeFromASwell) {
    const auto shaped = [](const std::function<double(double)>& gain) {
        Stereo s;
        for (int i = 0; i < static_cast<int>(1.0 * kRate); ++i) {
            const double t = i / kRate;
            const auto x = static_cast<float>(0.3 * gain(t) * std::sin(2.0 * std::numbers::pi * 440.0 * t));
            s.left.push_back(x);
            s.right.push_back(x);
        }
        return s;
    };
    const Stereo strike = shaped([](double t) { return std::exp(-t / 0.3); });
    const Stereo swell = shaped([](double t) { return std::min(1.0, t / 0.3); });
    const Envelope struck = envelope(strike.view(), kRate, 0.0, 1.0);
    const Envelope swelled = envelope(swell.view(), kRate, 0.0, 1.0);
    EXPECT_LE(struck.peak_s, 0.005);
    EXPECT_LE(struck.rise_s, 0.005);
    EXPECT_NEAR(struck.head_db, 0.0, 1e-9);
    EXPECT_NEAR(swelled.rise_s, 0.209, 0.01);
    // The swell's first 20 ms reach (0.0225 / 0.3)² of its top: some 22 dB under it.
    EXPECT_NEAR(swelled.head_db, 20.0 * std::log10(0.0225 / 0.3), 1.0);
    // A strike whose ring swells back past it a second later: the loudest moment comes late, but
    // the strike stands within a decibel of it.
    const Stereo returning =
        shaped([](double t) { return t < 0.5 ? std::exp(-t / 0.3) : 0.2 + 0.8 * (t - 0.5) * 2.2; });
    const Envelope back = envelope(returning.view(), kRate, 0.0, 1.0);
    EXPECT_GT(back.peak_s, 0.9);
    EXPECT_GT(back.head_db, -1.0);
}

}  // namespace
}  // namespace kavri_measure
