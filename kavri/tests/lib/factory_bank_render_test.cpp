// The factory bank as it sounds: every preset loaded as the editor loads it and rendered through
// the plug-in with one phrase and one chord, then measured as tools/bank-table measures it (at a
// lower rate, to keep the run short).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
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

// tools/bank-table's phrase and chord.
constexpr Note kPhrase[] = {{0.0, 57, 1.5}, {1.0, 60, 1.5}, {2.0, 64, 1.5}};
constexpr double kPhraseSeconds = 4.5;
constexpr Note kChord[] = {{0.0, 48, 3.0}, {0.0, 55, 3.0}, {0.0, 60, 3.0}, {0.0, 64, 3.0}};
constexpr double kChordSeconds = 3.2;

// The bank's loudness for the phrase, LUFS: the median over the bank, the same at this rate as
// at 48 kHz. Pinned so that each preset is checked on its own.
constexpr double kBankLoudness = -25.1;
constexpr double kPeakBoundDbfs = -1.0;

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

template <class Tweak>
Stereo render(FactoryPreset preset, std::span<const Note> notes, double seconds, Tweak tweak) {
    TestHost host(kRate);
    load_factory_sound(host, preset);
    tweak(host);
    return play(host, notes, seconds, kRate);
}

Stereo render(FactoryPreset preset, std::span<const Note> notes, double seconds) {
    return render(preset, notes, seconds, [](TestHost&) {});
}

kavri_measure::StereoView view(const Stereo& s) { return {s.left, s.right}; }

double loudness(const Stereo& s) { return kavri_measure::integrated_loudness(view(s), kRate).value_or(NAN); }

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

std::vector<FactoryPreset> distortion_presets() {
    std::vector<FactoryPreset> out;
    for (const FactoryPreset p : whole_bank()) {
        if (dorvik::presets::factory_preset_record(p).fx.dist_mix > 0.0f) out.push_back(p);
    }
    return out;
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
}

class FactoryBankRender : public ::testing::TestWithParam<FactoryPreset> {};

TEST_P(FactoryBankRender, PlaysAtTheBankLoudnessWithinThePeakBound) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    const FactoryPreset preset = GetParam();
    const auto index = static_cast<std::size_t>(preset);
    EXPECT_EQ(dorvik::presets::preset_tags(preset), dorvik::presets::test::kCatalogue[index].tags);

    const Stereo phrase = render(preset, kPhrase, kPhraseSeconds);
    const Stereo chord = render(preset, kChord, kChordSeconds);
    ASSERT_TRUE(all_finite(phrase));
    ASSERT_TRUE(all_finite(chord));
    // Init is the parameters' defaults and is not voiced with the bank.
    if (preset == FactoryPreset::Init) return;

    const double offset = loudness(phrase) - kBankLoudness;
    EXPECT_LE(offset, 3.0);
    EXPECT_GE(offset, deliberately_soft(preset) ? -6.0 : -3.0);
    EXPECT_LE(kavri_measure::peak_dbfs(view(chord)), kPeakBoundDbfs);
}

INSTANTIATE_TEST_SUITE_P(Bank, FactoryBankRender, ::testing::ValuesIn(whole_bank()), preset_id);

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

// The distortion's shaper must add harmonics of its own: measured against the same phrase at
// drive 1, where the shaper stays linear at the levels the voices reach it with, so the
// difference is what the shaping adds. A clean render adds nothing.
class FactoryBankDistortion : public ::testing::TestWithParam<FactoryPreset> {};

TEST_P(FactoryBankDistortion, AddsHarmonics) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    const FactoryPreset preset = GetParam();
    const Stereo driven = render(preset, kPhrase, kPhraseSeconds);
    const Stereo clean =
        render(preset, kPhrase, kPhraseSeconds, [](TestHost& host) { host.set_now(host.params().fx.dist.drive, 1.0); });
    const double added = kavri_measure::difference_share(view(driven), view(clean));
    EXPECT_GE(10.0 * std::log10(added), -40.0);
}

INSTANTIATE_TEST_SUITE_P(Bank, FactoryBankDistortion, ::testing::ValuesIn(distortion_presets()), preset_id);

}  // namespace
}  // namespace kavri::lib::test
