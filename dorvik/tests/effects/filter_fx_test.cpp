/*
 * Steps the stereo filter effect beside plain Svf filters given the same input, cutoff, resonance
 * and rate, and requires each output to equal dry + (wet - dry) * mix exactly. The effect holds
 * one filter per channel, while the settings arrive with each process call. The tests therefore
 * read the filters' states directly to see what a call leaves behind at mix 0, after non-finite
 * input, after a mode change and after a reset.
 */
#include "dorvik/src/effects/filter_fx.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace dorvik::effects {
namespace {

// At mix 0 the term (wet - dry) * mix adds nothing, so the equality can be exact. The non-zero
// states at the end show that both filters ran all the same.
TEST(FilterFx, MixZeroReturnsTheInputWhileTheFiltersAdvance) {
    FilterFx fx;
    FxSettings s;  // mix 0
    for (int n = 0; n < 50; ++n) {
        const float x = std::sin(0.3f * static_cast<float>(n));
        const auto [l, r] = fx.process(s, 44100.0f, x, -x);
        ASSERT_EQ(l, x);
        ASSERT_EQ(r, -x);
    }
    EXPECT_NE(fx.left.s2, 0.0f);
    EXPECT_NE(fx.right.s2, 0.0f);
}

TEST(FilterFx, EachModeIsItsChannelFilterBlendedByTheMix) {
    for (std::uint8_t mode = 0; mode < 4; ++mode) {
        FilterFx fx;
        Svf ref_l{mode}, ref_r{mode};
        FxSettings s;
        s.fxfilter_mode = mode;
        s.fxfilter_mix = 0.6f;
        s.fxfilter_cutoff = 1200.0f;
        s.fxfilter_res = 0.5f;
        for (int n = 0; n < 200; ++n) {
            const float l = std::sin(0.2f * static_cast<float>(n));
            const float r = n % 10 == 0 ? 1.0f : 0.0f;
            const float wl = ref_l.process(l, 1200.0f, 0.5f, 48000.0f);
            const float wr = ref_r.process(r, 1200.0f, 0.5f, 48000.0f);
            const auto got = fx.process(s, 48000.0f, l, r);
            // Exact equality needs the same order of float operations as the effect's blend; wl *
            // 0.6f + l * 0.4f could differ in the last bit.
            ASSERT_EQ(got.first, l + (wl - l) * 0.6f);
            ASSERT_EQ(got.second, r + (wr - r) * 0.6f);
        }
    }
}

// A channel whose states stop being finite restarts from zero on its own; the other goes on, each
// as its own filter would.
TEST(FilterFx, EachChannelRestartsAlone) {
    for (const bool blow_left : {false, true}) {
        FilterFx fx;
        Svf ref_l, ref_r;
        FxSettings s;
        s.fxfilter_mix = 1.0f;
        s.fxfilter_res = 0.9f;
        for (int n = 0; n < 300; ++n) {
            const float x = std::sin(0.1f * static_cast<float>(n));
            // One channel is hit by infinity at 20, 120 and 220 and by NaN at 70, 170 and 270,
            // while the other keeps the plain sine.
            const float odd = n % 50 == 20 ? (n % 100 == 20 ? INFINITY : NAN) : x;
            const float l = blow_left ? odd : x;
            const float r = blow_left ? x : odd;
            const float wl = ref_l.process(l, s.fxfilter_cutoff, s.fxfilter_res, 44100.0f);
            const float wr = ref_r.process(r, s.fxfilter_cutoff, s.fxfilter_res, 44100.0f);
            const auto got = fx.process(s, 44100.0f, l, r);
            // NaN never equals itself, so compare the bits.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got.first), std::bit_cast<std::uint32_t>(l + (wl - l) * 1.0f)) << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(got.second), std::bit_cast<std::uint32_t>(r + (wr - r) * 1.0f)) << n;
            if (n % 50 == 21) {
                // The step after the blow-up restarted that channel only.
                ASSERT_TRUE(std::isfinite(blow_left ? fx.left.s1 : fx.right.s1)) << n;
            }
        }
    }
}

TEST(FilterFx, ModeChangesAtOnceKeepingTheStates) {
    FilterFx fx;
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    for (int n = 0; n < 30; ++n) (void)fx.process(s, 44100.0f, 0.5f, 0.5f);
    const float s1 = fx.left.s1, s2 = fx.left.s2;
    s.fxfilter_mode = filter_mode::highpass;
    // The copy holds the states as they stood under the old mode, so matching its output shows
    // that the switch neither clears nor fades them.
    Svf probe = fx.left;
    probe.out_mode = svf_mode::highpass;
    const float expected = probe.process(0.5f, s.fxfilter_cutoff, s.fxfilter_res, 44100.0f);
    EXPECT_EQ(fx.process(s, 44100.0f, 0.5f, 0.5f).first, expected);
    EXPECT_NE(s1, 0.0f);
    EXPECT_NE(s2, 0.0f);
    fx.reset();
    EXPECT_EQ(fx.left.s1, 0.0f);
    EXPECT_EQ(fx.right.s2, 0.0f);
    // A reset zeroes the signal states only; the mode of the last call stays.
    EXPECT_EQ(fx.left.out_mode, svf_mode::highpass);
}

}  // namespace
}  // namespace dorvik::effects
