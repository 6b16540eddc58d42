/*
 * Pins down the state-variable filter's numeric contract by feeding it one sample at a time and
 * checking both its output and its public fields. Cutoff, resonance and rate go into every
 * process() call, so the tests cover how bad settings are bounded as well as when the tangent g is
 * recomputed. Signal tests run long enough for transients to die away, or step several filters in
 * lockstep so that their states stay comparable. Others write g, s1 or s2 directly between calls
 * to expose caching and recovery.
 */
#include "dorvik/src/effects/svf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace dorvik::effects {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(Svf, CutoffIsClampedTo20HzAnd045OfTheRate) {
    struct Case {
        float cutoff, rate, expected_fc;
    };
    // NaN and infinity both land on the 20 Hz floor. Infinity is not taken as a very high cutoff,
    // which an ordinary clamp would bring to 19845 Hz.
    const Case cases[] = {
        {20000.0f, 44100.0f, 0.45f * 44100.0f},  // 19845 Hz
        {5.0f, 44100.0f, 20.0f},
        {std::nanf(""), 44100.0f, 20.0f},
        {inf, 44100.0f, 20.0f},
        {1000.0f, 48000.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        Svf f;
        f.process(0.0f, c.cutoff, 0.2f, c.rate);
        EXPECT_FLOAT_EQ(f.cached_cutoff, c.expected_fc) << c.cutoff;
        EXPECT_FLOAT_EQ(f.g, std::tan(c.expected_fc * 3.14159274f / c.rate));
    }
    EXPECT_NEAR(0.45f * 44100.0f, 19845.0f, 0.01f);
    Svf bad_rate;
    // A NaN rate must be replaced before it is cached, since NaN never equals itself and would
    // defeat a comparison with the cached rate.
    bad_rate.process(0.0f, 1000.0f, 0.0f, std::nanf(""));
    EXPECT_EQ(bad_rate.cached_rate, 1.0f);
}

// Runs one impulse response per filter and compares whole outputs.
std::vector<float> impulse(Svf f, float resonance, int n = 64) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(f.process(i == 0 ? 1.0f : 0.0f, 1500.0f, resonance, 44100.0f));
    return out;
}

TEST(Svf, ResonanceIsClampedToItsRange) {
    // Resonance 1 is held at 0.99, and 2 - 2 * 0.99 = 0.02, so some damping always remains.
    EXPECT_NEAR(Svf::damping(1.0f), 0.02f, 1e-6f);
    EXPECT_EQ(Svf::damping(1.0f), Svf::damping(0.99f));
    EXPECT_FLOAT_EQ(Svf::damping(-0.5f), 2.0f);
    EXPECT_FLOAT_EQ(Svf::damping(0.0f), 2.0f);
    EXPECT_FLOAT_EQ(Svf::damping(std::nanf("")), 2.0f);
    // impulse() takes its filter by value, so each run starts from its own fresh state and the
    // outputs can be compared exactly.
    EXPECT_EQ(impulse(Svf{}, 1.0f), impulse(Svf{}, 0.99f));
    EXPECT_EQ(impulse(Svf{}, -3.0f), impulse(Svf{}, 0.0f));
}

TEST(Svf, OutputsAreConsistentAcrossModes) {
    Svf low{svf_mode::lowpass}, high{svf_mode::highpass}, band{svf_mode::bandpass}, notch{svf_mode::notch};
    const float k = Svf::damping(0.3f);
    for (int i = 0; i < 200; ++i) {
        const float x = std::sin(0.05f * static_cast<float>(i)) + (i % 7 == 0 ? 0.5f : 0.0f);
        const float l = low.process(x, 800.0f, 0.3f, 48000.0f);
        const float h = high.process(x, 800.0f, 0.3f, 48000.0f);
        const float b = band.process(x, 800.0f, 0.3f, 48000.0f);
        const float n = notch.process(x, 800.0f, 0.3f, 48000.0f);
        // l and b come from separate filters, so this identity holds only while all four receive
        // the same samples and settings from the start.
        EXPECT_FLOAT_EQ(h, x - k * b - l);
        EXPECT_FLOAT_EQ(n, l + h);
        // Looser than the checks above, because l was subtracted and added back, rounding each
        // time.
        EXPECT_NEAR(n, x - k * b, 1e-5f);
    }
}

TEST(Svf, LowpassPassesDcAndHighpassBlocksIt) {
    Svf low{svf_mode::lowpass}, high{svf_mode::highpass};
    // h starts at 1, away from its expected final value, so the high-pass has to bring it to zero.
    float l = 0.0f, h = 1.0f;
    for (int i = 0; i < 20000; ++i) {
        l = low.process(1.0f, 500.0f, 0.2f, 44100.0f);
        h = high.process(1.0f, 500.0f, 0.2f, 44100.0f);
    }
    EXPECT_NEAR(l, 1.0f, 1e-4f);
    EXPECT_NEAR(h, 0.0f, 1e-4f);
}

// Peak level of a rendered sine after the filter has settled.
float steady_gain(std::uint8_t mode, float freq, float cutoff, float resonance, float sr) {
    Svf f{mode};
    float peak = 0.0f;
    const int n_total = static_cast<int>(sr);  // one second
    for (int n = 0; n < n_total; ++n) {
        const float x = std::sin(6.2831855f * freq * static_cast<float>(n) / sr);
        const float y = f.process(x, cutoff, resonance, sr);
        // Skips the first half second, where the start-up transient could exceed the steady peak.
        if (n > n_total / 2) peak = std::fmax(peak, std::fabs(y));
    }
    return peak;
}

TEST(Svf, RenderedResponseHasItsCornerWhereItShould) {
    // Resonance 0.29289323 gives damping sqrt 2: a Butterworth low-pass, -3 dB at the cutoff.
    const float butterworth = 0.29289323f;
    EXPECT_NEAR(steady_gain(svf_mode::lowpass, 1000.0f, 1000.0f, butterworth, 48000.0f), 0.7071f, 0.01f);
    EXPECT_NEAR(steady_gain(svf_mode::highpass, 1000.0f, 1000.0f, butterworth, 48000.0f), 0.7071f, 0.01f);
    // Three octaves above the cutoff, a second-order slope leaves about 1/8² = 0.0156, and the
    // tangent's frequency warping lowers it further.
    EXPECT_LT(steady_gain(svf_mode::lowpass, 8000.0f, 1000.0f, butterworth, 48000.0f), 0.02f);
    // Band-pass peaks at unity at its centre; the notch removes it.
    EXPECT_NEAR(steady_gain(svf_mode::bandpass, 2000.0f, 2000.0f, 0.5f, 44100.0f), 1.0f, 0.01f);
    EXPECT_LT(steady_gain(svf_mode::notch, 2000.0f, 2000.0f, 0.5f, 44100.0f), 0.01f);
}

TEST(Svf, TangentIsCachedAgainstCutoffAndRate) {
    Svf f;
    f.process(0.1f, 1000.0f, 0.0f, 44100.0f);
    // Plant a marker: if the same inputs recomputed the tangent, it would be overwritten.
    f.g = 0.125f;
    f.process(0.1f, 1000.0f, 0.0f, 44100.0f);
    EXPECT_EQ(f.g, 0.125f);
    f.process(0.1f, 1000.0f, 0.0f, 48000.0f);  // only the rate changes
    EXPECT_FLOAT_EQ(f.g, std::tan(1000.0f * 3.14159274f / 48000.0f));
    EXPECT_EQ(f.cached_rate, 48000.0f);
}

TEST(Svf, NonFiniteStateRestartsFromSilence) {
    Svf fresh, broken;
    // Only s1 is non-finite, yet the finite s2 must be dropped too, or the outputs would differ
    // from the fresh filter's.
    broken.s1 = inf;
    broken.s2 = 0.3f;
    for (int i = 0; i < 16; ++i) {
        const float x = i == 0 ? 1.0f : 0.2f;
        EXPECT_EQ(broken.process(x, 2000.0f, 0.5f, 44100.0f), fresh.process(x, 2000.0f, 0.5f, 44100.0f));
    }
}

TEST(Svf, ResetClearsStateButKeepsCacheAndMode) {
    Svf f{svf_mode::bandpass};
    // Runs a sample first so that reset() has state to clear and g holds a computed value to keep.
    f.process(1.0f, 3000.0f, 0.1f, 44100.0f);
    const float g = f.g;
    f.reset();
    EXPECT_EQ(f.s1, 0.0f);
    EXPECT_EQ(f.s2, 0.0f);
    EXPECT_EQ(f.g, g);
    EXPECT_EQ(f.out_mode, svf_mode::bandpass);
}

}  // namespace
}  // namespace dorvik::effects
