#include "framework/src/params/smoothed_fields.h"

#include <array>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace framework::params {
namespace {

// A parameter of each smoothing kind, and a twin read the plain way through next_smoothed().
struct Pair {
    FloatParam bound;
    FloatParam twin;
};

Pair make(SmoothingStyle style, float low, float high, float value) {
    return {FloatParam("P", value, FloatRange::linear(low, high)).with_smoother(style),
            FloatParam("P", value, FloatRange::linear(low, high)).with_smoother(style)};
}

// Fields written by follow() at block starts and step() every sample hold, sample by sample,
// what next_smoothed() gives a twin that receives the same values: jumps, ramps, a new target in
// mid-ramp, a snap in mid-ramp, modulation offsets, and a parameter that is not smoothed at all.
TEST(SmoothedFields, EveryFieldFollowsItsParameterAsNextSmoothedWould) {
    std::array<Pair, 4> params{make(SmoothingStyle::linear(1.0f), 0.0f, 10.0f, 2.0f),
                               make(SmoothingStyle::logarithmic(2.0f), 20.0f, 20000.0f, 1000.0f),
                               make(SmoothingStyle::none(), -1.0f, 1.0f, 0.0f),
                               make(SmoothingStyle::linear(0.5f), 0.0f, 1.0f, 1.0f)};
    for (Pair& p : params) {
        p.bound.set_sample_rate(48000.0f);
        p.twin.set_sample_rate(48000.0f);
    }
    std::array<float, 4> fields{};
    SmoothedFields bound;
    for (std::size_t i = 0; i < params.size(); ++i)
        bound.bind(params[i].bound, fields[i], 1U << i, i == 1 ? 0.5f : 1.0f);
    EXPECT_EQ(fields[1], 500.0f);  // bound from the current value, scaled

    // Block b gets these writes before it starts.
    using Write = std::function<void(FloatParam&, std::size_t)>;
    const std::vector<std::vector<Write>> blocks{
        {},
        {[](FloatParam& p, std::size_t i) { p.set_normalized_value(i == 3 ? 0.0f : 0.9f); }},
        {},
        {[](FloatParam& p, std::size_t i) {
            if (i == 0) p.set_value(3.0f);  // a new target in mid-ramp
        }},
        {[](FloatParam& p, std::size_t i) {
            if (i == 1) p.snap_smoother();  // a jump in mid-ramp
            if (i == 2) p.set_modulation_offset(0.25f);
        }},
        {},
        {[](FloatParam& p, std::size_t) { p.set_value(p.unmodulated_value()); }},  // unchanged value: a fresh ramp
    };
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            for (const Write& w : blocks[b]) {
                w(params[i].bound, i);
                w(params[i].twin, i);
            }
        }
        std::uint32_t moved = bound.follow();
        if (b == 1) {
            EXPECT_EQ(moved, 0b1111U);
        }
        if (b == 2 || b == 5) {
            EXPECT_EQ(moved, 0U);
        }
        for (int s = 0; s < 40; ++s) {
            moved |= bound.step();
            for (std::size_t i = 0; i < params.size(); ++i) {
                const float want = params[i].twin.next_smoothed() * (i == 1 ? 0.5f : 1.0f);
                ASSERT_EQ(fields[i], want) << "block " << b << ", sample " << s << ", parameter " << i;
            }
        }
        if (b == 1) {
            EXPECT_EQ(moved, 0b1111U);
        }
    }
    // Once every ramp has arrived a step costs nothing and reports nothing.
    for (int s = 0; s < 200; ++s) (void)bound.step();
    EXPECT_FALSE(bound.ramping());
    EXPECT_EQ(bound.step(), 0U);
}

}  // namespace
}  // namespace framework::params
