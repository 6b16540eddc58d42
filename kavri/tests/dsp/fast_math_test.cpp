#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kavri/src/dsp/fast_math.h"

namespace kavri::dsp {
namespace {

TEST(FastMath, SineOfTurnsTracksTheLibraryOverTheWholeCycle) {
    // A fifth of the phases the 24-bit LFO and vibrato phases can give, and the quadrant edges.
    double worst = 0.0;
    for (std::uint32_t i = 0; i < (1U << 24); i += 5) {
        const float t = static_cast<float>(i) * 0x1p-24f;
        const double want = std::sin(2.0 * std::numbers::pi * static_cast<double>(t));
        worst = std::max(worst, std::fabs(static_cast<double>(sin_turns(t)) - want));
    }
    EXPECT_LT(worst, 3e-7);
    EXPECT_EQ(sin_turns(0.0f), 0.0f);
    EXPECT_NEAR(sin_turns(0.25f), 1.0f, 1e-7);
    EXPECT_NEAR(sin_turns(0.75f), -1.0f, 1e-7);
}

TEST(FastMath, PowerOfTwoTracksTheLibraryAndKeepsItsEdges) {
    double worst = 0.0;
    for (float x = -125.99f; x < 125.99f; x += 0.000731f * (1.0f + std::fabs(x))) {
        const double want = std::exp2(static_cast<double>(x));
        worst = std::max(worst, std::fabs(static_cast<double>(exp2_fast(x)) - want) / want);
    }
    EXPECT_LT(worst, 3e-7);
    for (const float n : {-126.0f, -3.0f, -1.0f, 0.0f, 1.0f, 7.0f, 125.0f}) EXPECT_EQ(exp2_fast(n), std::exp2(n)) << n;
    // Halves round either way without a seam.
    EXPECT_NEAR(exp2_fast(0.5f), std::sqrt(2.0f), 3e-7f);
    EXPECT_NEAR(exp2_fast(-2.5f), std::exp2(-2.5f), 1e-7f);
    // Outside the polynomial's range the library answers: not-a-number stays not-a-number.
    EXPECT_TRUE(std::isnan(exp2_fast(NAN)));
    EXPECT_EQ(exp2_fast(INFINITY), INFINITY);
    EXPECT_EQ(exp2_fast(-INFINITY), 0.0f);
    EXPECT_EQ(exp2_fast(200.0f), INFINITY);
}

}  // namespace
}  // namespace kavri::dsp
