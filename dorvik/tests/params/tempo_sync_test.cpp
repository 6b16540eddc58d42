/*
 * Checks the conversion from sync division and tempo to a rate in Hz, and the fixed-size float
 * array that holders share through a pointer. Unusable tempos are replaced or limited instead of
 * failing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dorvik/src/params/tempo_sync.h"
#include "dorvik/src/shared/shared_floats.h"

namespace dorvik::params {
namespace {

TEST(TempoSync, RateFromDivisionAndTempo) {
    struct Case {
        std::uint8_t division;
        float bpm;
        float hz;
    };
    // The expected rate is bpm / 60 over the length in beats: division 7 lasts 0.75 beat, so 1.5 /
    // 0.75 = 2 Hz.
    const Case cases[] = {
        {1, 120.0f, 2.0f / 16.0f},
        {3, 120.0f, 0.5f},
        {5, 120.0f, 2.0f},
        {6, 120.0f, 2.0f / 0.6666667f},
        {7, 90.0f, 1.5f / 0.75f},
        {12, 120.0f, 16.0f},
        {5, 0.0f, 1.0f / 60.0f},
        {5, 5000.0f, 999.0f / 60.0f},
        {5, std::numeric_limits<float>::quiet_NaN(), 2.0f},
        {5, std::numeric_limits<float>::infinity(), 2.0f},
    };
    for (const auto& c : cases) {
        const auto r = tempo_sync_hz(c.division, c.bpm);
        EXPECT_TRUE(r.synced) << int(c.division);
        EXPECT_FLOAT_EQ(r.hz, c.hz) << int(c.division) << " at " << c.bpm;
    }
    // Division 0 means free running, and numbers past 12 are treated alike.
    EXPECT_FALSE(tempo_sync_hz(0, 120.0f).synced);
    EXPECT_FALSE(tempo_sync_hz(13, 120.0f).synced);
    EXPECT_FALSE(tempo_sync_hz(255, 120.0f).synced);
}

TEST(SharedFloats, StartsAtZeroAndGuardsIndices) {
    auto values = shared::SharedFloats::create(2);
    ASSERT_EQ(values->size(), 2u);
    EXPECT_EQ(values->load(0), 0.0f);
    EXPECT_EQ(values->load(1), 0.0f);
    values->store(1, 0.25f);
    // Index 2 is one past the end: the store is dropped and loading it gives 0.
    values->store(2, 9.0f);
    EXPECT_EQ(values->load(1), 0.25f);
    EXPECT_EQ(values->load(2), 0.0f);
    auto holder = values;
    holder->store(0, -1.0f);
    EXPECT_EQ(values->load(0), -1.0f);
}

}  // namespace
}  // namespace dorvik::params
