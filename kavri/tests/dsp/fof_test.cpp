#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kavri/src/dsp/count_cast.h"
#include "kavri/src/dsp/fof_bank.h"

namespace kavri::dsp {
namespace {

FormantSet tenor_a() {
    FormantSet f;
    f.formants = {{{650, 80, 0}, {1080, 90, -6}, {2650, 120, -7}, {2900, 130, -8}, {3250, 140, -22}}};
    return f;
}

TEST(FofGrainParams, AmplitudesFollowTheLevelsAndScaleWithThePitch) {
    struct Case {
        float f0;
        std::array<float, 5> amplitude;
    };
    for (const Case& c :
         {Case{220, {0.900f, 0.530f, 0.716f, 0.721f, 0.161f}}, Case{100, {1.334f, 0.786f, 1.062f, 1.069f, 0.239f}}}) {
        const auto a = fof_grain_params(tenor_a(), c.f0, 0.003f);
        for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(a[k], c.amplitude[k], 0.0015) << c.f0 << " F" << k + 1;
    }
    // Below 20 Hz and above 400 Hz the power normalisation stops growing or shrinking.
    EXPECT_EQ(fof_grain_params(tenor_a(), 5, 0.003f), fof_grain_params(tenor_a(), 20, 0.003f));
    EXPECT_EQ(fof_grain_params(tenor_a(), 4000, 0.003f), fof_grain_params(tenor_a(), 400, 0.003f));
}

TEST(FofGrainParams, SilentFormantsGetNothingAndAllSilentGivesZeros) {
    FormantSet f = tenor_a();
    f.formants[4].level = -60.0f;
    const auto a = fof_grain_params(f, 220, 0.003f);
    EXPECT_EQ(a[4], 0.0f);
    EXPECT_GT(a[0], 0.0f);
    for (Formant& fm : f.formants) fm.level = -70.0f;
    for (float x : fof_grain_params(f, 220, 0.003f)) EXPECT_EQ(x, 0.0f);
    // A degenerate formant (no bandwidth) must not give a non-finite amplitude.
    f = tenor_a();
    f.formants[0].bandwidth = 0.0f;
    for (float x : fof_grain_params(f, 220, 0.003f)) EXPECT_TRUE(std::isfinite(x));
}

// A grain of `total` samples with its attack and release counts, at 500 Hz and 50 Hz wide.
FofGrainStart grain(std::uint32_t total, std::uint32_t attack, std::uint32_t release) {
    FofGrainStart g;
    g.total = total;
    g.attack = attack;
    g.release = release;
    g.release_start = total - release;
    g.frequency = 500;
    g.bandwidth = 50;
    g.amplitude = 1;
    return g;
}

// One grain rendered sample by sample against the closed form of the grain.
TEST(FofBanks, AGrainIsADecayingSineUnderARaisedCosineEnvelope) {
    const float sr = 48000.0f;
    FofGrainStart g = grain(480, 96, 144);
    g.amplitude = 0.7f;
    g.frequency = 1000.0f;
    g.bandwidth = 100.0f;
    g.offset = 0.4f;
    FofBanks banks;
    banks.start(2, g, sr);
    const double pi = std::numbers::pi;
    for (std::uint32_t n = 0; n < g.total; ++n) {
        const float got = banks.render();
        const double t = static_cast<double>(n) + g.offset;
        const double attack = g.attack;
        const double release = g.release;
        double env = 1.0;
        if (n < g.attack) env = 0.5 * (1.0 - std::cos(pi * t / attack));
        if (n >= g.release_start) {
            env = 0.5 * (1.0 + std::cos(pi * (static_cast<double>(n - g.release_start) + g.offset) / release));
        }
        const double want =
            g.amplitude * env * std::exp(-pi * g.bandwidth * t / sr) * std::sin(2 * pi * g.frequency * t / sr);
        ASSERT_NEAR(got, want, 2e-4) << n;
    }
    EXPECT_FALSE(banks.active(2, 0));
    EXPECT_EQ(banks.active_count(), 0U);
    EXPECT_EQ(banks.render(), 0.0f);
    EXPECT_EQ(banks.lanes_run(), 0U);  // ended grains stop costing anything
}

// Grains that start and end at different moments in all five banks sound as the sum of each
// grain alone, while the running ones stay packed: the update runs only the groups of four their
// count needs.
TEST(FofBanks, PackedGrainsSoundAsTheirSumAndRunNoSpareGroups) {
    const float sr = 48000.0f;
    struct Timed {
        std::size_t formant;
        std::uint32_t at;
        FofGrainStart start;
    };
    std::vector<Timed> grains;
    for (std::uint32_t i = 0; i < 23; ++i) {
        // Lengths from 8 to 400 samples, attacks and releases of every proportion, the hold
        // phase skipped (attack = release start) for some.
        const std::uint32_t total = 8 + (i * 97) % 393;
        const std::uint32_t attack = std::max(1U, total / (2 + i % 3));
        const std::uint32_t release = i % 4 == 0 ? total - attack : std::max(1U, total / (3 + i % 5));
        FofGrainStart g = grain(total, attack, release);
        g.frequency = 300.0f + 170.0f * static_cast<float>(i);
        g.bandwidth = 40.0f + 9.0f * static_cast<float>(i);
        g.amplitude = 0.2f + 0.03f * static_cast<float>(i);
        g.offset = static_cast<float>(i % 7) / 7.0f;
        grains.push_back({i % formant_count, 11 * i, g});
    }
    FofBanks together;
    std::vector<FofBanks> alone(grains.size());
    std::vector<std::size_t> started(grains.size(), 0);
    std::size_t most_running = 0;
    for (std::uint32_t n = 0; n < 700; ++n) {
        for (std::size_t i = 0; i < grains.size(); ++i) {
            if (grains[i].at != n) continue;
            together.start(grains[i].formant, grains[i].start, sr);
            alone[i].start(grains[i].formant, grains[i].start, sr);
            started[i] = 1;
        }
        double want = 0.0;
        for (std::size_t i = 0; i < grains.size(); ++i) want += alone[i].render();
        const float got = together.render();
        ASSERT_NEAR(got, want, 1e-5) << n;
        const std::size_t running = together.active_count();
        most_running = std::max(most_running, running);
        // One group of four for each pack, the held grains and those in attack or release.
        ASSERT_LE(together.lanes_run(), running + 6) << n;
    }
    EXPECT_GE(most_running, 12U);
    EXPECT_EQ(together.active_count(), 0U);
}

TEST(FofBanks, AFullBankOverwritesTheGrainThatRanLongest) {
    const float sr = 48000.0f;
    FofBanks banks;
    const FofGrainStart g = grain(100000, 10, 10);
    FofGrainStart short_grain = grain(40, 10, 10);
    for (std::size_t i = 0; i < grains_per_bank; ++i) {
        // Idle slots first, in index order; slot 17 holds a grain that soon ends.
        EXPECT_EQ(banks.start(1, i == 17 ? short_grain : g, sr), i);
        for (std::size_t s = 0; s <= i % 3; ++s) (void)banks.render();
    }
    EXPECT_EQ(banks.active_count(1), grains_per_bank);
    // The other banks are untouched by a full one.
    EXPECT_EQ(banks.start(0, g, sr), 0U);

    for (int s = 0; s < 40; ++s) (void)banks.render();
    // A freed slot is reused before any overwrite.
    EXPECT_FALSE(banks.active(1, 17));
    EXPECT_EQ(banks.start(1, g, sr), 17U);
    // Then slot 0 has run longest, and after it slot 1.
    EXPECT_EQ(banks.start(1, g, sr), 0U);
    EXPECT_EQ(banks.grain(1, 0).elapsed, 0U);
    EXPECT_EQ(banks.start(1, g, sr), 1U);
    EXPECT_EQ(banks.active_count(1), grains_per_bank);

    // Among equal counts the later slot goes.
    std::array<std::uint32_t, grains_per_bank> even{};
    even.fill(7);
    EXPECT_EQ(oldest_grain_slot(even), grains_per_bank - 1);
}

// Starting again mid-flight leaves nothing of the old grains: a cleared bank renders exactly as
// a fresh one.
TEST(FofBanks, ClearLeavesNothingBehind) {
    const float sr = 48000.0f;
    const FofGrainStart g = grain(2000, 1000, 500);
    FofBanks used;
    for (std::size_t k = 0; k < 3; ++k) (void)used.start(k, g, sr);
    for (int s = 0; s < 700; ++s) (void)used.render();
    used.clear();
    FofBanks fresh;
    (void)used.start(4, g, sr);
    (void)fresh.start(4, g, sr);
    for (int s = 0; s < 2100; ++s) ASSERT_EQ(used.render(), fresh.render()) << s;
    EXPECT_EQ(used.active_count(), 0U);
}

TEST(CountCast, EveryInputGivesADefinedCount) {
    struct Case {
        double x;
        std::uint32_t lower, floor_want, round_want;
    };
    for (const Case c :
         {Case{12.7, 1, 12, 13}, Case{2.5, 1, 2, 3}, Case{0.2, 1, 1, 1}, Case{-5.0, 4, 4, 4}, Case{NAN, 4, 4, 4},
          Case{-INFINITY, 1, 1, 1}, Case{INFINITY, 1, max_event_count, max_event_count},
          Case{1e300, 1, max_event_count, max_event_count}}) {
        EXPECT_EQ(floor_count(c.x, c.lower), c.floor_want) << c.x;
        EXPECT_EQ(round_count(c.x, c.lower), c.round_want) << c.x;
    }
    EXPECT_EQ(phase_increment(NAN), 0U);
    EXPECT_EQ(phase_increment(-0.1), 0U);
    EXPECT_EQ(phase_increment(1.0), UINT64_MAX);
    EXPECT_EQ(phase_increment(0.25), 1ULL << 62);
}

}  // namespace
}  // namespace kavri::dsp
