// The audio call's flush of denormals: inside the scope a denormal input reads as zero and a
// result below the normal range flushes to zero; the caller's mode comes back afterwards.
#include "framework/src/plugin/denormals.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace framework {
namespace {

// Kept from the optimiser, so that the arithmetic runs at run time under the mode it tests.
float opaque(float x) {
    volatile float v = x;
    return v;
}

// A comparison would read a denormal as zero under the mode itself: the bits say what was stored.
std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// The mode's control bits, without the exception flags that the arithmetic raises.
unsigned control_bits() { return _mm_getcsr() & ~0x3fu; }

TEST(ScopedFlushDenormals, FlushesInsideAndRestoresTheCallersMode) {
    const float tiny = std::numeric_limits<float>::denorm_min() * 8.0f;
    const float smallest_normal = std::numeric_limits<float>::min();
    const unsigned before = control_bits();
    // 2^24 lifts the denormal into the normal range, so only the input's treatment decides.
    const float lift = 16777216.0f;
    ASSERT_NE(opaque(tiny) * opaque(lift), 0.0f) << "the default mode keeps denormals";
    {
        const ScopedFlushDenormals flush;
        EXPECT_EQ(bits(opaque(tiny) * opaque(lift)), 0u) << "a denormal input reads as zero";
        EXPECT_EQ(bits(opaque(smallest_normal) * opaque(0.5f)), 0u) << "a denormal result flushes";
        EXPECT_EQ(bits(opaque(smallest_normal) * opaque(2.0f)), bits(smallest_normal * 2.0f));
    }
    EXPECT_EQ(control_bits(), before);
    EXPECT_NE(bits(opaque(smallest_normal) * opaque(0.5f)), 0u);
    EXPECT_NE(bits(opaque(tiny) * opaque(lift)), 0u);
}

}  // namespace
}  // namespace framework
