#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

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
TEST(FofBank, AGrainIsADecayingSineUnderARaisedCosineEnvelope) {
    const float sr = 48000.0f;
    FofGrainStart g = grain(480, 96, 144);
    g.amplitude = 0.7f;
    g.frequency = 1000.0f;
    g.bandwidth = 100.0f;
    g.offset = 0.4f;
    FofBank bank;
    bank.start(g, sr);
    const double pi = std::numbers::pi;
    for (std::uint32_t n = 0; n < g.total; ++n) {
        const float got = bank.render();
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
    EXPECT_FALSE(bank.active(0));
    EXPECT_EQ(bank.active_count(), 0U);
    EXPECT_EQ(bank.render(), 0.0f);
    EXPECT_EQ(bank.busy_groups, 0U);  // an ended bank stops costing anything
}

TEST(FofBank, AFullBankOverwritesTheGrainThatRanLongest) {
    const float sr = 48000.0f;
    FofBank bank;
    const FofGrainStart g = grain(100000, 10, 10);
    for (std::size_t i = 0; i < grains_per_bank; ++i) {
        EXPECT_EQ(bank.start(g, sr), i);  // idle slots first, in index order
        for (std::size_t s = 0; s <= i % 3; ++s) (void)bank.render();
    }
    // Slot 0 has run longest.
    EXPECT_EQ(oldest_grain_slot(bank), 0U);
    EXPECT_EQ(bank.start(g, sr), 0U);
    EXPECT_EQ(bank.elapsed[0], 0U);
    EXPECT_EQ(oldest_grain_slot(bank), 1U);

    // Among equal counts the later slot goes.
    FofBank even;
    for (std::size_t i = 0; i < grains_per_bank; ++i) even.start(g, sr);
    EXPECT_EQ(oldest_grain_slot(even), grains_per_bank - 1);

    // A freed slot is reused before any overwrite.
    bank.total[17] = 0;
    bank.elapsed[17] = 0;
    EXPECT_EQ(bank.start(g, sr), 17U);
}

// Idle slots run beside a busy neighbour: a grain cut off mid-attack by clear() must leave its
// slot inert, not rotating its envelope for as long as the neighbour sounds.
TEST(FofBank, ClearedSlotsStayInertBesideABusyOne) {
    const float sr = 48000.0f;
    const FofGrainStart g = grain(200000, 1000, 1000);
    FofBank bank;
    (void)bank.start(g, sr);
    (void)bank.start(g, sr);
    for (int s = 0; s < 100; ++s) (void)bank.render();
    bank.clear();
    (void)bank.start(g, sr);
    const float cos_before = bank.env_cos[1];
    const float sin_before = bank.env_sin[1];
    for (int s = 0; s < 5000; ++s) (void)bank.render();
    EXPECT_EQ(bank.env_cos[1], cos_before);
    EXPECT_EQ(bank.env_sin[1], sin_before);
    EXPECT_EQ(bank.active_count(), 1U);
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
