// The factory bank as it sounds: every preset loaded as the editor loads it and rendered through
// the plug-in with one phrase and one chord, then measured as tools/bank-table measures it (at a
// lower rate, to keep the run short); and a few presets played where the bank-wide phrase does
// not reach: low and high on the keyboard, at two rates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/preset_character.h"
#include "dorvik/tests/presets/preset_catalogue.h"
#include "kavri/tests/lib/factory_sound.h"
#include "kavri/tests/lib/test_host.h"
#include "tools/kavri-measure/measures.h"

namespace kavri::lib::test {
namespace {

using dorvik::params::FactoryPreset;

constexpr float kRate = 24000.0f;

// Notes held low and high on the keyboard, three overlapping notes in the middle, and
// tools/bank-table's loudest chord: C-E-G-C from C3 at full velocity.
constexpr Note kLow[] = {{0.0, 36, 1.5}};     // C2
constexpr Note kMiddle[] = {{0.0, 60, 1.5}};  // C4
constexpr Note kHigh[] = {{0.0, 72, 1.5}};    // C5
constexpr double kHeldSeconds = 1.8;
constexpr Note kPhrase[] = {{0.0, 57, 1.5}, {1.0, 60, 1.5}, {2.0, 64, 1.5}};
constexpr double kPhraseSeconds = 4.5;
constexpr Note kChord[] = {{0.0, 48, 2.0, 127}, {0.0, 52, 2.0, 127}, {0.0, 55, 2.0, 127}, {0.0, 60, 2.0, 127}};
constexpr double kChordSeconds = 2.2;

// The bank's loudness for the notes held at C2 and at C5, LUFS: the medians over presets 1..99 at
// this rate. Pinned so that each preset is checked on its own; tools/bank-table holds the bank to
// 3 LU of its medians at 48 kHz with 2 s notes, this lighter check (a lower rate, shorter notes,
// where a ringing sound reads up to a LU apart) to 4.
constexpr double kBankLoudnessLow = -29.5;
constexpr double kBankLoudnessHigh = -29.3;
constexpr double kMedianBoundLu = 4.0;
constexpr double kTruePeakBoundDbtp = -1.0;
constexpr double kBreathHeard = 0.05;  // the share of the energy that goes without it
constexpr double kFundamentalBoundDb = -12.0;
constexpr double kDistortionHeardDb = -25.0;

// The renders cross no thread, and under ThreadSanitizer they would take most of its run.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
constexpr const char* kLeftToOtherBuilds = "the bank's renders run in the builds without ThreadSanitizer";

// Meant to sit below the rest, but never more than 6 LU.
bool deliberately_soft(FactoryPreset p) {
    const auto i = static_cast<std::size_t>(p);
    return i == 6 || i == 33 || i == 99;  // Whisper Choir, Frozen Breath, Haunted Wind
}

// A kick's energy lies below 120 Hz, out of reach of high notes: it is matched where it is played.
bool played_low_only(FactoryPreset p) { return static_cast<std::size_t>(p) == 79; }  // Grain Kick

template <class Tweak>
Stereo render(FactoryPreset preset, std::span<const Note> notes, double seconds, Tweak tweak, float rate = kRate) {
    TestHost host(rate);
    load_factory_sound(host, preset);
    tweak(host);
    return play(host, notes, seconds, rate);
}

Stereo render(FactoryPreset preset, std::span<const Note> notes, double seconds) {
    return render(preset, notes, seconds, [](TestHost&) {});
}

kavri_measure::StereoView view(const Stereo& s) { return {s.left, s.right}; }

double loudness(const Stereo& s, float rate = kRate) {
    return kavri_measure::integrated_loudness(view(s), rate).value_or(NAN);
}

double true_peak(const Stereo& s) { return kavri_measure::true_peak_dbtp(view(s), kRate).value_or(NAN); }

// As tools/bank-table measures it: the share of a held C4's energy that goes without Breath.
double breath_share(FactoryPreset preset) {
    const Stereo with = render(preset, kMiddle, kHeldSeconds);
    const Stereo without =
        render(preset, kMiddle, kHeldSeconds, [](TestHost& host) { host.set_now(host.params().breath, 0.0); });
    return kavri_measure::difference_share(view(with), view(without));
}

bool all_finite(const Stereo& s) {
    for (const auto* channel : {&s.left, &s.right}) {
        for (const float x : *channel) {
            if (!std::isfinite(x)) return false;
        }
    }
    return true;
}

std::string preset_id(const ::testing::TestParamInfo<FactoryPreset>& info) {
    return std::string(dorvik::params::enum_id(info.param));
}

std::vector<FactoryPreset> whole_bank() {
    std::vector<FactoryPreset> out;
    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; ++i) out.push_back(static_cast<FactoryPreset>(i));
    return out;
}

template <class Keep>
std::vector<FactoryPreset> voiced_presets(Keep keep) {
    std::vector<FactoryPreset> out;
    for (const FactoryPreset p : whole_bank()) {
        if (p != FactoryPreset::Init && keep(dorvik::presets::factory_preset_record(p))) out.push_back(p);
    }
    return out;
}

// The table's mix stands: below 0.3 even a fully driven shaper adds products of -30 dB and less.
std::vector<FactoryPreset> distortion_presets() {
    return voiced_presets([](const dorvik::presets::PresetRecord& r) { return r.fx.dist_mix >= 0.3f; });
}

std::vector<FactoryPreset> breath_presets() {
    return voiced_presets([](const dorvik::presets::PresetRecord& r) { return r.breath > 0.0f; });
}

// The yardstick itself, on sines whose figures are known: BS.1770 reads a 1 kHz sine of
// amplitude a in both channels as 20 log10(a) LUFS.
TEST(BankMeasures, KnownSines) {
    const auto sine = [](double hz, float amplitude) {
        Stereo s;
        for (int i = 0; i < static_cast<int>(3 * kRate); ++i) {
            const auto x = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kRate));
            s.left.push_back(x);
            s.right.push_back(x);
        }
        return s;
    };
    const Stereo low = sine(997.0, 0.1f);
    EXPECT_NEAR(loudness(low), -20.0, 0.1);
    EXPECT_NEAR(kavri_measure::peak_dbfs(view(low)), -20.0, 0.01);
    EXPECT_LT(kavri_measure::upper_band_db(view(low), kRate, 5000.0), -40.0);
    EXPECT_NEAR(kavri_measure::upper_band_db(view(sine(9000.0, 0.1f)), kRate, 5000.0), 0.0, 0.1);
    const Stereo half = sine(997.0, 0.05f);
    EXPECT_NEAR(kavri_measure::difference_share(view(low), view(half)), 0.25, 1e-6);
    EXPECT_EQ(kavri_measure::difference_share(view(low), view(low)), 0.0);
    EXPECT_NEAR(kavri_measure::spectral_centroid_hz(view(low), kRate), 997.0, 5.0);
    EXPECT_NEAR(kavri_measure::lower_band_db(view(sine(50.0, 0.1f)), kRate, 120.0), 0.0, 0.5);
    EXPECT_LT(kavri_measure::lower_band_db(view(low), kRate, 120.0), -30.0);

    // A quarter-rate sine sampled 45 degrees off its crests: every sample sits 3 dB below the
    // peak that lies between them.
    Stereo between;
    for (int i = 0; i < static_cast<int>(kRate); ++i) {
        const auto x = static_cast<float>(0.5 * std::sin(std::numbers::pi / 2.0 * i + std::numbers::pi / 4.0));
        between.left.push_back(x);
        between.right.push_back(x);
    }
    EXPECT_NEAR(kavri_measure::peak_dbfs(view(between)), 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.01);
    EXPECT_NEAR(true_peak(between), 20.0 * std::log10(0.5), 0.2);
}

// A 10 ms linear attack reaches a quarter of its level after a quarter of its time; a note that
// skips its attack is up at once.
TEST(BankMeasures, OnsetAgainstTheAttack) {
    const auto tone = [](double attack_s) {
        Stereo s;
        for (int i = 0; i < static_cast<int>(0.2 * kRate); ++i) {
            const double t = i / static_cast<double>(kRate);
            const double level = attack_s > 0.0 ? std::min(1.0, t / attack_s) : 1.0;
            const auto x = static_cast<float>(0.5 * level * std::sin(2.0 * std::numbers::pi * 1500.0 * t));
            s.left.push_back(x);
            s.right.push_back(x);
        }
        return s;
    };
    EXPECT_NEAR(kavri_measure::onset_db(view(tone(0.01)), kRate, 0.01), -12.0, 1.0);
    EXPECT_NEAR(kavri_measure::onset_db(view(tone(0.0)), kRate, 0.01), 0.0, 0.1);
}

// A note of 100 Hz with partials of known levels, and the same a period-skipping octave down.
TEST(BankMeasures, FundamentalAmongThePartials) {
    const auto note = [](std::initializer_list<std::pair<double, double>> partials) {
        Stereo s;
        for (int i = 0; i < static_cast<int>(2 * kRate); ++i) {
            double x = 0.0;
            for (const auto& [hz, amplitude] : partials)
                x += amplitude * std::sin(2.0 * std::numbers::pi * hz * i / static_cast<double>(kRate));
            s.left.push_back(static_cast<float>(x));
            s.right.push_back(static_cast<float>(x));
        }
        return s;
    };
    const auto weak =
        kavri_measure::fundamental(view(note({{100, 0.01}, {200, 0.1}, {300, 0.05}})), kRate, 100, 0.5, 1.5);
    EXPECT_EQ(weak.hz, 100.0);
    EXPECT_NEAR(weak.db, -20.0, 0.1);
    const auto sub =
        kavri_measure::fundamental(view(note({{50, 0.05}, {100, 0.1}, {150, 0.02}})), kRate, 100, 0.5, 1.5);
    EXPECT_EQ(sub.hz, 50.0);
    EXPECT_NEAR(sub.db, -6.02, 0.1);
}

class FactoryBankRender : public ::testing::TestWithParam<FactoryPreset> {};

TEST_P(FactoryBankRender, PlaysAtTheBankLoudnessWithinThePeakBound) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    const FactoryPreset preset = GetParam();
    const auto index = static_cast<std::size_t>(preset);
    EXPECT_EQ(dorvik::presets::preset_tags(preset), dorvik::presets::test::kCatalogue[index].tags);

    const Stereo low = render(preset, kLow, kHeldSeconds);
    const Stereo high = render(preset, kHigh, kHeldSeconds);
    const Stereo chord = render(preset, kChord, kChordSeconds);
    ASSERT_TRUE(all_finite(low));
    ASSERT_TRUE(all_finite(high));
    ASSERT_TRUE(all_finite(chord));
    // Init is the parameters' defaults and is not voiced with the bank.
    if (preset == FactoryPreset::Init) return;

    const double below = deliberately_soft(preset) ? kMedianBoundLu + 3.0 : kMedianBoundLu;
    const double offsets[] = {loudness(low) - kBankLoudnessLow, loudness(high) - kBankLoudnessHigh};
    for (std::size_t k = 0; k < (played_low_only(preset) ? 1 : 2); ++k) {
        SCOPED_TRACE(k == 0 ? "C2" : "C5");
        EXPECT_LE(offsets[k], kMedianBoundLu);
        EXPECT_GE(offsets[k], -below);
    }
    EXPECT_LE(true_peak(chord), kTruePeakBoundDbtp);
}

INSTANTIATE_TEST_SUITE_P(Bank, FactoryBankRender, ::testing::ValuesIn(whole_bank()), preset_id);

// A preset that keeps a Breath value is heard to breathe.
class FactoryBankBreath : public ::testing::TestWithParam<FactoryPreset> {};

TEST_P(FactoryBankBreath, IsHeard) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    EXPECT_GE(breath_share(GetParam()), kBreathHeard);
}

INSTANTIATE_TEST_SUITE_P(Bank, FactoryBankBreath, ::testing::ValuesIn(breath_presets()), preset_id);

TEST(FactoryBankRender, BreathPresetsLoseThreeDecibelsWithoutBreath) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    for (const std::size_t i : {6, 33, 99}) {  // Whisper Choir, Frozen Breath, Haunted Wind
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        const Stereo with = render(preset, kPhrase, kPhraseSeconds);
        const Stereo without =
            render(preset, kPhrase, kPhraseSeconds, [](TestHost& host) { host.set_now(host.params().breath, 0.0); });
        EXPECT_GE(loudness(with) - loudness(without), 3.0);
    }
}

// The distortion's shaper must add harmonics of its own where a sound mixes it in far enough: measured
// against the same held C4 at drive 1, where the shaper stays linear at the levels the voices
// reach it with, so the difference is what the shaping adds. A 300th of the energy or more is
// plainly heard.
class FactoryBankDistortion : public ::testing::TestWithParam<FactoryPreset> {};

TEST_P(FactoryBankDistortion, AddsHarmonics) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    const FactoryPreset preset = GetParam();
    const Stereo driven = render(preset, kMiddle, kHeldSeconds);
    const Stereo clean =
        render(preset, kMiddle, kHeldSeconds, [](TestHost& host) { host.set_now(host.params().fx.dist.drive, 1.0); });
    EXPECT_GE(10.0 * std::log10(kavri_measure::difference_share(view(driven), view(clean))), kDistortionHeardDb);
}

INSTANTIATE_TEST_SUITE_P(Bank, FactoryBankDistortion, ::testing::ValuesIn(distortion_presets()), preset_id);

// Held notes two octaves and more apart, at two rates: the ringing and the period-skipping
// sounds, a breath preset, the bass with the lowest bottom and the most driven lead.
TEST(FactoryBankRegisters, LoudnessHoldsFromC2ToC5AndAcrossRates) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr std::uint8_t keys[] = {36, 72};  // C2, C5
    constexpr float rates[] = {kRate, 48000.0f};
    for (const std::size_t i : {16, 46, 6, 69, 61}) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        double lufs[2][2] = {};
        for (std::size_t r = 0; r < 2; ++r) {
            for (std::size_t k = 0; k < 2; ++k) {
                const Note held[] = {{0.0, keys[k], 1.5}};
                lufs[r][k] = loudness(render(
                                          preset, held, 1.8, [](TestHost&) {}, rates[r]),
                                      rates[r]);
            }
            EXPECT_LE(std::fabs(lufs[r][0] - lufs[r][1]), 6.0) << "at " << rates[r] << " Hz";
        }
        for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(lufs[0][k], lufs[1][k], 0.5) << "key " << int(keys[k]);
    }
}

// Every key of an octave, not only the C's: a narrow formant rings loud where a harmonic lands on
// it and faint where none does, so a sound can be even on C4 and C5 and leap between them. The
// struck sounds whose formants were widened for it, a bass and a lead, and the six-note spread
// chord at full velocity, whose struck notes add in phase.
TEST(FactoryBankRegisters, EvenOverAChromaticOctaveAndWithinThePeakInASpreadChord) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr double kSpanLu = 6.0;
    constexpr double kStepLu = 3.0;
    constexpr double kSpreadPeakDbtp = 0.0;
    constexpr Note kSpread[] = {{0.0, 36, 1.5, 127}, {0.0, 48, 1.5, 127}, {0.0, 55, 1.5, 127},
                                {0.0, 60, 1.5, 127}, {0.0, 64, 1.5, 127}, {0.0, 67, 1.5, 127}};
    // Electric Grain, Koto Grain, Gamelan, Vowel Piano, Sub Grain Bass, Talkbox Lead
    for (const std::size_t i : {75, 53, 49, 73, 69, 63}) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        std::vector<double> lufs;
        for (std::uint8_t key = 60; key <= 72; ++key) {
            const Note held[] = {{0.0, key, 1.0}};
            lufs.push_back(loudness(render(preset, held, 1.2)));
        }
        const auto [quietest, loudest] = std::minmax_element(lufs.begin(), lufs.end());
        EXPECT_LE(*loudest - *quietest, kSpanLu);
        for (std::size_t k = 1; k < lufs.size(); ++k) {
            EXPECT_LE(std::fabs(lufs[k] - lufs[k - 1]), kStepLu) << "key " << 60 + k;
        }
        EXPECT_LE(true_peak(render(preset, kSpread, 1.7)), kSpreadPeakDbtp);
    }
}

// The basses of the FOF model keep their bottom: at C2 the fundamental (an octave down for the
// sub-octave bass) stands within 12 dB of the loudest partial.
TEST(FactoryBankRegisters, FofBassesKeepTheirFundamental) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    for (const std::size_t i : {66, 67, 69, 71, 72}) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        const Note held[] = {{0.0, 36, 1.5}};
        const Stereo s = render(preset, held, 1.6);
        EXPECT_GE(kavri_measure::fundamental(view(s), kRate, 65.406, 0.5, 1.5).db, kFundamentalBoundDb);
    }
}

}  // namespace
}  // namespace kavri::lib::test
