#include "dorvik/src/osc_buffer/osc_buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

namespace dorvik::osc_buffer {
namespace {

TEST(OscBuffer, ASineSettlesOnViewsThatStartAtARisingCrossing) {
    OscBuffer ring;
    const double step = 2.0 * std::numbers::pi * 441.0 / 44100.0;  // 100 samples per cycle
    int looks = 0;
    int aligned = 0;
    for (int i = 0; i < 40000; ++i) {
        ring.push(0.5f * static_cast<float>(std::sin(step * i + 1.0)));
        if (i > 4096 && i % 37 == 0) {
            const auto view = ring.read();
            ++looks;
            // A view on a crossing begins on the first sample past 0, and one cycle later repeats it.
            if (view[0] > 0.01f && view[0] <= 0.5f * static_cast<float>(std::sin(step))) {
                ++aligned;
                ASSERT_NEAR(view[100], view[0], 1e-4f) << i;
            }
        }
    }
    // Between a trigger and the next the writer closes in on the old window, which then runs free
    // for the few samples until the next crossing's window is complete.
    EXPECT_GT(aligned, looks * 85 / 100);
}

TEST(OscBuffer, SilenceGivesAFreeRunningViewThatAdvancesEvery1023Samples) {
    OscBuffer ring;
    std::set<std::size_t> starts;
    std::size_t last = ring.display_start();
    int last_change = -1;
    std::vector<int> gaps;
    for (int i = 0; i < 10000; ++i) {
        ring.push(0.0f);
        if (ring.display_start() != last) {
            if (last_change >= 0) gaps.push_back(i - last_change);
            last_change = i;
            last = ring.display_start();
        }
    }
    ASSERT_GE(gaps.size(), 5U);
    for (const int g : gaps) EXPECT_EQ(g, 1023);
    const auto view = ring.read();
    for (const float x : view) EXPECT_EQ(x, 0.0f);
}

TEST(OscBuffer, OnceTheRingHasFilledTheWriterNeverEntersTheShownWindow) {
    OscBuffer ring;
    for (int i = 0; i < 50000; ++i) {
        const float x = (i / 300) % 3 == 0 ? 0.0f : static_cast<float>(std::sin(i * 0.05));
        ring.push(x);
        if (i < static_cast<int>(ring_length)) continue;  // the first window fills as it is written
        // The next write goes right after the latest sample; the window must not contain it.
        const std::size_t next = static_cast<std::size_t>(i + 1) % ring_length;
        const std::size_t offset = (next + ring_length - ring.display_start()) % ring_length;
        ASSERT_GE(offset, view_length) << i;
    }
}

// A silent block's zeros in one call leave the ring as the pushes of as many zeros would: with a
// trigger still waiting for its window, across the free-running view's moves and the ring's end.
TEST(OscBuffer, PushingZerosAtOnceIsPushingThemOneByOne) {
    for (const std::uint32_t lead : {0U, 300U, 1500U, 2047U}) {
        OscBuffer one_by_one;
        OscBuffer at_once;
        for (std::uint32_t k = 0; k < lead; ++k) {
            const float x = std::sin(0.05f * static_cast<float>(k));
            one_by_one.push(x);
            at_once.push(x);
        }
        for (const std::uint32_t count : {1U, 64U, 700U, 3000U}) {
            for (std::uint32_t k = 0; k < count; ++k) one_by_one.push(0.0f);
            at_once.push_zeros(count);
            ASSERT_EQ(at_once.display_start(), one_by_one.display_start()) << lead << " " << count;
            ASSERT_EQ(at_once.read(), one_by_one.read()) << lead << " " << count;
            // A rising edge after the zeros triggers in both alike.
            one_by_one.push(0.5f);
            at_once.push(0.5f);
        }
    }
}

}  // namespace
}  // namespace dorvik::osc_buffer
