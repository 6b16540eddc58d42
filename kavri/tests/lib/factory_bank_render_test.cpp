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
#include <string_view>
#include <utility>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/enums/voice_model.h"
#include "dorvik/src/presets/factory_bank.h"
#include "dorvik/src/presets/preset_character.h"
#include "dorvik/src/presets/preset_type.h"
#include "dorvik/tests/presets/preset_catalogue.h"
#include "kavri/tests/lib/factory_sound.h"
#include "kavri/tests/lib/test_host.h"
#include "tools/kavri-measure/measures.h"

namespace kavri::lib::test {
namespace {

using dorvik::params::FactoryPreset;

constexpr float kRate = 24000.0f;

// A held C4, three overlapping notes in the middle, and tools/bank-table's loudest chord: C-E-G-C
// from C3 at full velocity.
constexpr Note kMiddle[] = {{0.0, 60, 1.5}};  // C4
constexpr double kHeldSeconds = 1.8;
constexpr Note kPhrase[] = {{0.0, 57, 1.5}, {1.0, 60, 1.5}, {2.0, 64, 1.5}};
constexpr double kPhraseSeconds = 4.5;
constexpr Note kChord[] = {{0.0, 48, 2.0, 127}, {0.0, 52, 2.0, 127}, {0.0, 55, 2.0, 127}, {0.0, 60, 2.0, 127}};
constexpr double kChordSeconds = 2.2;

// Where each sound is played, as tools/bank-table places it: two to three octaves by its kind and,
// for the solo singers, its voice.
struct Register {
    std::uint8_t low, high;
    [[nodiscard]] std::uint8_t middle() const { return static_cast<std::uint8_t>((low + high) / 2); }
};

Register register_of(FactoryPreset p) {
    using dorvik::presets::PresetType;
    const auto& entry = dorvik::presets::test::kCatalogue[static_cast<std::size_t>(p)];
    const std::string_view name = entry.name;
    if (name == "Sub Grain Bass" || name == "Tuba Grain") return {24, 65};  // C1-F4
    if (name == "Grain Kick") return {24, 48};                              // C1-C3
    if (name == "Talking Lead") return {48, 84};                            // C3-C6
    for (const std::string_view choir : {"Bass Choir", "Alto Choir", "Whisper Choir", "Gregorian Kavri",
                                         "Bulgarian Voices", "Boys' Choir", "Gospel Ooh-Aah"}) {
        if (name == choir) return {36, 72};  // C2-C5
    }
    switch (entry.type) {
    case PresetType::Vocal:
        switch (static_cast<dorvik::params::VowelTable>(dorvik::presets::factory_preset_record(p).vowel_table)) {
        case dorvik::params::VowelTable::Bass: return {36, 65};     // C2-F4
        case dorvik::params::VowelTable::Soprano: return {60, 89};  // C4-F6
        default: return {48, 77};                                   // C3-F5
        }
    case PresetType::Lead: return {48, 84};  // C3-C6
    case PresetType::Bell:
    case PresetType::Pluck: return {60, 84};  // C4-C6
    case PresetType::Drone: return {24, 60};  // C1-C4
    case PresetType::Bass: return {36, 65};   // C2-F4
    default: return {36, 72};                 // C2-C5
    }
}

// The bank's loudness at the middle of each register, LUFS: the medians there at this rate over
// the presets 1..99 whose register holds the key. Pinned so that each preset is checked on its
// own; tools/bank-table holds the middles to 3 LU of its medians at 48 kHz with 2 s notes, this
// lighter check (a lower rate, shorter notes, where a ringing sound reads up to a LU apart) to 4,
// and the bottom, middle and top of a register to 11 LU of each other, a LU over the bound of its
// keys.
double bank_loudness_at(std::uint8_t key) {
    constexpr std::pair<std::uint8_t, double> kMedians[] = {
        {36, -29.7},  // C2
        {42, -29.6},  // F#2
        {44, -29.6},  // G#2
        {50, -29.4},  // D3
        {54, -29.9},  // F#3
        {62, -30.4},  // D4
        {66, -30.3},  // F#4
        {72, -29.3},  // C5
        {74, -30.0},  // D5
    };
    for (const auto& [k, lufs] : kMedians) {
        if (k == key) return lufs;
    }
    return NAN;
}
constexpr double kMedianBoundLu = 4.0;
constexpr double kRegisterSpanLu = 11.0;

// The overtone singer's narrow formants pick single harmonics, so its register stays uneven for its
// character; a soprano's top keys sink between F1 and F2 once her vibrato is a singer's and no
// longer sweeps them across; the gamelan's ringing F2 meets a harmonic of C4 and of C5 and none
// of C6. Each held to a LU or two over what it measures at the bottom, middle and top.
double register_span_bound(FactoryPreset p) {
    switch (static_cast<std::size_t>(p)) {
    case 9: return 23.0;   // Overtone Singer
    case 24: return 13.5;  // Soprano Ee
    case 49: return 16.0;  // Gamelan
    default: return kRegisterSpanLu;
    }
}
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

// Harmonics of 125 Hz at known levels: their measured levels, how far they stand off a straight
// line, and the valley after F2 = 1 kHz.
TEST(BankMeasures, HarmonicsContrastAndValley) {
    constexpr double kNoteHz = 125.0;
    const auto note = [](auto level_db) {
        Stereo s;
        for (int i = 0; i < static_cast<int>(2 * kRate); ++i) {
            double x = 0.0;
            for (int k = 1; k * kNoteHz <= 4000.0; ++k) {
                x += 0.01 * std::pow(10.0, level_db(k) / 20.0) *
                     std::sin(2.0 * std::numbers::pi * k * kNoteHz * i / kRate);
            }
            s.left.push_back(static_cast<float>(x));
            s.right.push_back(static_cast<float>(x));
        }
        return s;
    };
    const auto levels_of = [](const Stereo& s) {
        return kavri_measure::harmonic_levels_db(view(s), kRate, kNoteHz, 0.2, 1.8);
    };
    // Flat, and falling 6 dB a kilohertz: no contrast either way.
    const auto flat = levels_of(note([](int) { return 0.0; }));
    ASSERT_EQ(flat.size(), 32u);
    EXPECT_NEAR(flat[0] - flat[20], 0.0, 0.1);
    EXPECT_LT(kavri_measure::formant_contrast_db(flat, kNoteHz), 0.1);
    const auto sloped = levels_of(note([](int k) { return -6.0 * k * kNoteHz / 1000.0; }));
    EXPECT_NEAR(sloped[0] - sloped[8], 6.0, 0.1);
    EXPECT_LT(kavri_measure::formant_contrast_db(sloped, kNoteHz), 0.1);
    // Two formants at 500 Hz and 1 kHz over a floor 40 dB down, the upper cluster at 3 kHz.
    const auto vowel = levels_of(note([](int k) { return k == 4 || k == 8 || k == 24 ? 0.0 : -40.0; }));
    EXPECT_GT(kavri_measure::formant_contrast_db(vowel, kNoteHz), 8.0);
    EXPECT_NEAR(kavri_measure::valley_depth_db(vowel, kNoteHz, 500.0, 1000.0), 40.0, 0.5);
    // A front vowel's valley lies between F1 and F2.
    const auto front = levels_of(note([](int k) {
        return k == 2 ? 0.0 : k == 16 ? -3.0 : k > 2 && k < 16 ? -50.0 : -10.0;
    }));
    EXPECT_NEAR(kavri_measure::valley_depth_db(front, kNoteHz, 250.0, 2000.0), 50.0, 0.5);
}

// A 1 kHz sine of amplitude 0.1 reads -20 LUFS in any 400 ms window it fills, and a tone that
// dies away with a time constant of 0.1 s after its note-off at 1 s falls 20 dB in 0.23 s and
// 30 dB in 0.35 s.
TEST(BankMeasures, MomentaryLoudnessAndTail) {
    Stereo s;
    for (int i = 0; i < static_cast<int>(3 * kRate); ++i) {
        const double t = i / static_cast<double>(kRate);
        const double level = t < 1.0 ? 0.1 : 0.1 * std::exp(-(t - 1.0) / 0.1);
        const auto x = static_cast<float>(level * std::sin(2.0 * std::numbers::pi * 997.0 * t));
        s.left.push_back(x);
        s.right.push_back(x);
    }
    const double ends[] = {0.5, 1.0, 0.2};
    const auto momentary = kavri_measure::momentary_loudness(view(s), kRate, ends);
    ASSERT_EQ(momentary.size(), 3u);
    EXPECT_NEAR(momentary[0], -20.0, 0.1);
    EXPECT_NEAR(momentary[1], -20.0, 0.1);
    EXPECT_FALSE(std::isfinite(momentary[2]));  // reaches before the start
    const auto tail = kavri_measure::tail(view(s), kRate, 1.0);
    EXPECT_NEAR(tail.to_20_db_s, 0.1 * std::log(10.0), 0.015);
    EXPECT_NEAR(tail.to_30_db_s, 0.15 * std::log(10.0), 0.015);
}

class FactoryBankRender : public ::testing::TestWithParam<FactoryPreset> {};

TEST_P(FactoryBankRender, PlaysAtTheBankLoudnessWithinThePeakBound) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    const FactoryPreset preset = GetParam();
    const auto index = static_cast<std::size_t>(preset);
    EXPECT_EQ(dorvik::presets::preset_tags(preset), dorvik::presets::test::kCatalogue[index].tags);

    const Register reg = register_of(preset);
    double lufs[3] = {};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::uint8_t key = k == 0 ? reg.low : k == 1 ? reg.middle() : reg.high;
        const Note held[] = {{0.0, key, 1.5}};
        const Stereo s = render(preset, held, kHeldSeconds);
        ASSERT_TRUE(all_finite(s));
        lufs[k] = loudness(s);
    }
    const Stereo chord = render(preset, kChord, kChordSeconds);
    ASSERT_TRUE(all_finite(chord));
    // Init is the parameters' defaults and is not voiced with the bank.
    if (preset == FactoryPreset::Init) return;

    const double below = deliberately_soft(preset) ? kMedianBoundLu + 3.0 : kMedianBoundLu;
    const double offset = lufs[1] - bank_loudness_at(reg.middle());
    EXPECT_LE(offset, kMedianBoundLu) << "at key " << int(reg.middle());
    EXPECT_GE(offset, -below) << "at key " << int(reg.middle());
    const auto [quietest, loudest] = std::minmax_element(std::begin(lufs), std::end(lufs));
    EXPECT_LE(*loudest - *quietest, register_span_bound(preset)) << "keys " << int(reg.low) << "-" << int(reg.high);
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

// Held notes at the bottom and the top of the register, at two rates: the ringing and the
// period-skipping sounds, a breath preset, the bass with the lowest bottom and the most driven
// lead. The rates agree at the bottom; at the top of a bell's register 24 kHz leaves its upper
// formants above the band.
TEST(FactoryBankRegisters, LoudnessHoldsOverTheRegisterAndAcrossRates) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr float rates[] = {kRate, 48000.0f};
    for (const std::size_t i : {16, 46, 6, 69, 61}) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        const Register reg = register_of(preset);
        const std::uint8_t keys[] = {reg.low, reg.high};
        double lufs[2][2] = {};
        for (std::size_t r = 0; r < 2; ++r) {
            for (std::size_t k = 0; k < 2; ++k) {
                const Note held[] = {{0.0, keys[k], 1.5}};
                lufs[r][k] = loudness(render(
                                          preset, held, 1.8, [](TestHost&) {}, rates[r]),
                                      rates[r]);
            }
            EXPECT_LE(std::fabs(lufs[r][0] - lufs[r][1]), kRegisterSpanLu) << "at " << rates[r] << " Hz";
        }
        EXPECT_NEAR(lufs[0][0], lufs[1][0], 0.5) << "key " << int(keys[0]);
    }
}

// Every key of an octave, not only the C's: a narrow formant rings loud where a harmonic lands on
// it and faint where none does, so a sound can be even on two C's and leap between them. The octave
// about the middle of each register of the struck sounds whose formants were widened for it, a
// bass and a lead, and the six-note spread chord at full velocity, whose struck notes add in phase.
TEST(FactoryBankRegisters, EvenOverAChromaticOctaveAndWithinThePeakInASpreadChord) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr double kSpanLu = 6.0;
    constexpr double kStepLu = 3.0;
    constexpr double kSpreadPeakDbtp = 0.0;
    constexpr Note kSpread[] = {{0.0, 36, 1.5, 127}, {0.0, 48, 1.5, 127}, {0.0, 55, 1.5, 127},
                                {0.0, 60, 1.5, 127}, {0.0, 64, 1.5, 127}, {0.0, 67, 1.5, 127}};
    // Electric Grain, Koto Grain, Celesta Grain, Vowel Piano, Sub Grain Bass, Talkbox Lead
    for (const std::size_t i : {75, 53, 78, 73, 69, 63}) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        const auto first = static_cast<std::uint8_t>(register_of(preset).middle() - 6);
        std::vector<double> lufs;
        for (std::uint8_t key = first; key <= first + 12; ++key) {
            const Note held[] = {{0.0, key, 1.0}};
            lufs.push_back(loudness(render(preset, held, 1.2)));
        }
        const auto [quietest, loudest] = std::minmax_element(lufs.begin(), lufs.end());
        EXPECT_LE(*loudest - *quietest, kSpanLu);
        for (std::size_t k = 1; k < lufs.size(); ++k) {
            EXPECT_LE(std::fabs(lufs[k] - lufs[k - 1]), kStepLu) << "key " << first + k;
        }
        EXPECT_LE(true_peak(render(preset, kSpread, 1.7)), kSpreadPeakDbtp);
    }
}

// The voices keep their vowels: the singers' narrow formants stand well out of the harmonics
// at C3 and C4 (each harmonic on its peak, so that breath and room between them count for
// nothing), and the valley after F2 stays dark. Wider formants wash both out (a grain decay of 3.5
// left a contrast of 5-9 dB and valleys of 20-39 dB), though every vowel stays where its table
// puts it. The two choirs, their formants a little wider and their breath lighting the valley,
// hold floors a few dB under the single voices'.
TEST(FactoryBankRegisters, VoicesKeepTheirFormantsStandingOut) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    struct Voice {
        std::size_t preset;
        double contrast_db;
        double valley_db;  // 0: not held, the valley lit by the room or the breath
    };
    constexpr Voice kVoices[] = {
        {1, 10.0, 45.0},   // Tenor Drone
        {3, 9.5, 37.5},    // Alto Choir
        {4, 10.0, 45.0},   // Soprano Aah
        {5, 10.0, 0.0},    // Cathedral Ooh
        {22, 10.0, 45.0},  // Tenor Solo
        {23, 10.0, 45.0},  // Bass Profundo
        {24, 10.0, 45.0},  // Soprano Ee
        {32, 10.0, 34.0},  // Choir Pad
        {58, 10.0, 0.0},   // Sung Lead
    };
    for (const auto& [i, contrast_db, valley_db] : kVoices) {
        const auto preset = static_cast<FactoryPreset>(i);
        const auto& record = dorvik::presets::factory_preset_record(preset);
        const double f1 = std::max(50.0, 250.0 + 600.0 * record.vowel_y + record.formant_freq[0]);
        const double f2 = std::max(50.0, 2500.0 - 2000.0 * record.vowel_x + record.formant_freq[1]);
        const double from = std::max(0.4, record.amp_env[0] + 0.25);
        for (const std::uint8_t key : {std::uint8_t{48}, std::uint8_t{60}}) {  // C3, C4
            SCOPED_TRACE(std::string(dorvik::params::enum_id(preset)) + " at key " + std::to_string(key));
            const Note held[] = {{0.0, key, 2.0}};
            const Stereo s = render(preset, held, 2.0);
            const double hz = 440.0 * std::exp2((key - 69) / 12.0);
            const auto levels = kavri_measure::harmonic_peaks_db(view(s), kRate, hz, from, 1.95);
            EXPECT_GE(kavri_measure::formant_contrast_db(levels, hz), contrast_db);
            if (valley_db > 0.0) {
                EXPECT_GE(kavri_measure::valley_depth_db(levels, hz, f1, f2), valley_db);
            }
        }
    }
}

// A note is one voice, however many a sound's name promises: a choir's or a pad's note wobbles no
// wider than the crowd's spread of pitches would, a solo as a singer's at rest and at a singer's
// rate. Tracked on the dry voice, as the chorus sways its own copies.
TEST(FactoryBankRegisters, VibratoAsWideAsTheVoicesSing) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr double kChoirCents = 15.0;
    constexpr double kSoloCents = 50.0;
    struct Voice {
        std::size_t preset;
        double widest_cents;
        bool solo;  // held to a singer's rate as well
    };
    constexpr Voice kVoices[] = {
        {2, kChoirCents, false},   // Bass Choir
        {3, kChoirCents, false},   // Alto Choir
        {4, kSoloCents, true},     // Soprano Aah
        {5, kChoirCents, false},   // Cathedral Ooh
        {10, kChoirCents, false},  // Monks
        {22, kSoloCents, true},    // Tenor Solo
        {23, kSoloCents, true},    // Bass Profundo
        {24, kSoloCents, true},    // Soprano Ee
        {28, kChoirCents, false},  // Gospel Ooh-Aah
        {32, kChoirCents, false},  // Choir Pad
        {58, kSoloCents, true},    // Sung Lead
    };
    for (const auto& [i, widest_cents, solo] : kVoices) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        const Note held[] = {{0.0, 60, 2.0}};  // C4
        const Stereo s = render(preset, held, 2.0, [](TestHost& host) {
            auto& fx = host.params().fx;
            for (auto* mix : {&fx.chorus.mix, &fx.delay.mix, &fx.reverb.mix, &fx.dist.mix}) host.set_now(*mix, 0.0);
        });
        const double from = std::max(0.5, dorvik::presets::factory_preset_record(preset).amp_env[0] + 0.25);
        const auto vibrato = kavri_measure::vibrato(view(s), kRate, 261.63, from, 1.9);
        EXPECT_LE(vibrato.extent_cents, widest_cents);
        EXPECT_GT(vibrato.extent_cents, 2.0) << "no vibrato at all";
        if (solo) {  // 5-6.5 Hz, give or take the track's resolution
            EXPECT_GE(vibrato.rate_hz, 4.95);
            EXPECT_LE(vibrato.rate_hz, 6.55);
        }
    }
}

// A line is as even as its keys: in a legato minor scale up an octave and down again, no note
// steps more than 3 LU off the one before it (the momentary loudness of the 400 ms before the
// next note; the first note swells in with the sound and is judged on the way down). Voices whose
// vibrato no longer sweeps their harmonics across the formants, each where its line stays even.
TEST(FactoryBankRegisters, PhrasesStepEvenlyFromNoteToNote) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr double kStepLu = 3.0;
    constexpr int kScale[] = {0, 2, 3, 5, 7, 8, 10, 12, 10, 8, 7, 5, 3, 2, 0};
    struct Line {
        std::size_t preset;
        std::uint8_t root;
        double every_s;  // the choirs and pads sing slower lines
    };
    constexpr Line kLines[] = {
        {3, 36, 1.0},   // Alto Choir from C2
        {10, 42, 1.0},  // Monks from F#2
        {22, 55, 0.5},  // Tenor Solo from G3
        {28, 48, 1.0},  // Gospel Ooh-Aah from C3
        {32, 54, 1.0},  // Choir Pad from F#3
        {34, 48, 1.0},  // Celestial Ee from C3
        {40, 48, 1.0},  // Aurora from C3
        {58, 60, 0.5},  // Sung Lead from C4
    };
    for (const auto& [i, root, every_s] : kLines) {
        const auto preset = static_cast<FactoryPreset>(i);
        SCOPED_TRACE(dorvik::params::enum_id(preset));
        std::vector<Note> notes;
        std::vector<double> ends;
        for (std::size_t k = 0; k < std::size(kScale); ++k) {
            const double start = static_cast<double>(k) * every_s;
            notes.push_back({start, static_cast<std::uint8_t>(root + kScale[k]), every_s * 1.2});
            ends.push_back(start + every_s);
        }
        const Stereo s = render(preset, notes, ends.back() + 0.5);
        const auto lufs = kavri_measure::momentary_loudness(view(s), kRate, ends);
        ASSERT_EQ(lufs.size(), ends.size());
        for (std::size_t k = 2; k < lufs.size(); ++k) {
            EXPECT_LE(std::fabs(lufs[k] - lufs[k - 1]), kStepLu) << "note " << k << ", key " << root + kScale[k];
        }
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

// A struck bell starts on its loudest moment on every key it is played on: the room's build-up
// and a formant that meets a key's harmonics make it swell in instead, or stand out of a line.
TEST(FactoryBankCharacter, BellsAreStruckOnEveryKey) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr double kStrikeS = 0.02;
    // Tubular Bell, Glass Bell, Temple Bowl, Gamelan, Music Box, Crystal Chime, Bell Choir
    for (const std::size_t i : {46, 47, 48, 49, 50, 51, 52}) {
        const auto preset = static_cast<FactoryPreset>(i);
        const Register reg = register_of(preset);
        for (std::uint8_t key = reg.low; key <= reg.high; ++key) {
            SCOPED_TRACE(std::string(dorvik::params::enum_id(preset)) + " at key " + std::to_string(key));
            const Note held[] = {{0.0, key, 1.0}};
            const Stereo s = render(preset, held, 1.0);
            EXPECT_LE(kavri_measure::envelope(view(s), kRate, 0.3, 0.9).peak_s, kStrikeS);
        }
    }
}

// The noises keep the voice under them faint: at C3 and C4 at most this share of a note's energy
// repeats with its period, as tools/bank-table bounds it (a snare's drum may ring under its rattle).
// At the table's rate: at half of it the hat's hiss loses its top, and what repeats weighs more.
TEST(FactoryBankCharacter, NoisesDoNotRingTheNotesHarmonics) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr float kTableRate = 48000.0f;
    struct Noise {
        std::size_t preset;
        double share;
    };
    // Beatbox Hat, Vocal Snare, Frozen Breath, Whisper Choir
    constexpr Noise kNoises[] = {{82, 0.3}, {80, 0.5}, {33, 0.3}, {6, 0.3}};
    for (const auto& [i, bound] : kNoises) {
        const auto preset = static_cast<FactoryPreset>(i);
        const auto& record = dorvik::presets::factory_preset_record(preset);
        const bool struck = record.amp_env[2] <= 0.0f;
        const double from = struck ? 0.03 : std::max(0.4, record.amp_env[0] + 0.25);
        const double to = struck ? 0.5 : 1.95;
        for (const std::uint8_t key : {std::uint8_t{48}, std::uint8_t{60}}) {  // C3, C4
            SCOPED_TRACE(std::string(dorvik::params::enum_id(preset)) + " at key " + std::to_string(key));
            const Note held[] = {{0.0, key, 2.0}};
            const Stereo s = render(
                preset, held, 2.0, [](TestHost&) {}, kTableRate);
            const double hz = 440.0 * std::exp2((key - 69) / 12.0);
            EXPECT_LE(kavri_measure::harmonic_share(view(s), kTableRate, hz, from, to), bound);
        }
    }
}

// Granular Rain falls in drops: separate grains that rise 6 dB and more out of its hiss, several a
// second, where wide formants on short grains made a steady buzz.
TEST(FactoryBankCharacter, RainFallsInDrops) {
    if (kThreadSanitizer) GTEST_SKIP() << kLeftToOtherBuilds;
    constexpr double kDropsPerS = 4.0;
    const Stereo s = render(static_cast<FactoryPreset>(97), kMiddle, 2.0);
    EXPECT_GE(kavri_measure::envelope(view(s), kRate, 0.3, 1.9).events_per_s, kDropsPerS);
}

}  // namespace
}  // namespace kavri::lib::test
