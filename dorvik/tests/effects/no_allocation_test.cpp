// The effects chain and the per-block and per-sample hand-over from the parameters never
// allocate; the program's allocation functions are framework/tests/support/allocation_counter.cpp.
#include <gtest/gtest.h>

#include <cmath>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/fx_params.h"
#include "dorvik/src/params/fx_snapshot.h"
#include "framework/tests/support/allocation_counter.h"

namespace dorvik::effects {
namespace {

using framework::testing::counted_allocations;
using framework::testing::CountingWindow;

// Shows that the counter is live; if it were not hooked into the allocation functions, the zero
// counts in the other tests would prove nothing. The delete neither adds to the count nor takes
// from it.
TEST(NoAllocation, TheCounterSeesAnAllocation) {
    const CountingWindow window;
    int* volatile p = new int(3);  // volatile: the pair must not be elided
    delete p;
    EXPECT_EQ(counted_allocations(), 1U);
}

TEST(NoAllocation, ProcessingTheChainNeverAllocates) {
    FxChain chain(48000.0f);  // built outside the window: the chain allocates only here
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.dist_mix = 1.0f;
    s.chorus_mix = 1.0f;
    s.chorus_voices = 4;
    s.chorus_drift = 1.0f;
    s.chorus_tone = 3000.0f;
    s.flanger_mix = 1.0f;
    s.flanger_damp = 4000.0f;
    s.delay_mix = 1.0f;
    s.reverb_mix = 1.0f;
    s.eq_mix = 1.0f;
    s.rotary_mix = 1.0f;
    FxSwitches on;
    on.fill(true);
    const FxOrder order = fx_order_from_slots(std::array<std::int32_t, 8>{8, 7, 6, 5, 4, 3, 2, 1});

    const CountingWindow window;
    float sink = 0.0f;
    for (int block = 0; block < 40; ++block) {
        FxSwitches switches = on;
        // Every third block turns one effect off, and the next block turns it back on. Blocks 0,
        // 3, 6, 9, 12, 15, 18 and 21 hit switches 0, 3, 6, 1, 4, 7, 2 and 5, so each effect goes
        // through both changes inside the window.
        switches[static_cast<std::size_t>(block % 8)] = block % 3 != 0;
        fx_order_apply(chain, switches, order);
        if (block == 20) chain.reset();
        for (int i = 0; i < 256; ++i) {
            const int n = block * 256 + i;
            s.fxfilter_cutoff = 200.0f + 5000.0f * (0.5f + 0.5f * std::sin(0.001f * static_cast<float>(n)));
            // The voice count moves through 1 to 4 and the shape flips while the sound runs, so
            // changes of setting are counted as well as steady processing.
            s.chorus_voices = static_cast<std::uint8_t>(1 + (n / 700) % 4);
            s.chorus_shape = static_cast<std::uint8_t>((n / 900) % 2);
            s.flanger_damp = 1000.0f + static_cast<float>(n % 5000);
            const float x = std::sin(0.02f * static_cast<float>(n));
            const auto [l, r] = chain.process(x, -x, s);
            sink += l + r;
            // Fires at samples 999, 1999 and so on up to 9999, which resets kinds 0 to 7 and then
            // 0 and 1 again.
            if (n % 1000 == 999) effect_reset_by_type(chain, static_cast<EffectKind>(n / 1000 % 8));
        }
        sink += static_cast<float>(chain.latency());
    }
    EXPECT_EQ(counted_allocations(), 0U);
    // Using the sum keeps the processing from being optimised away, and one NaN or infinity in the
    // output would show here.
    EXPECT_TRUE(std::isfinite(sink));
}

// The parameters and the chain are built before the window opens. Inside it run the parameter
// writes, the hand-over to the chain once per block and a fresh snapshot for each sample.
TEST(NoAllocation, TheBlockAndSampleHandOverNeverAllocates) {
    params::FxParams fx = params::FxParams::from_settings(default_fx_settings);
    fx.chorus.sync.set_index(static_cast<std::int32_t>(params::SyncDivision::Quarter));
    fx.delay.sync.set_index(static_cast<std::int32_t>(params::SyncDivision::Eighth));
    fx.chorus.on.set_value(true);
    fx.chorus.mix.set_value(0.5f);
    fx.rotary.on.set_value(true);
    fx.rotary.mix.set_value(0.5f);
    FxChain chain(44100.0f);

    const CountingWindow window;
    float sink = 0.0f;
    for (int block = 0; block < 20; ++block) {
        fx.filter.cutoff.set_value(500.0f + 100.0f * static_cast<float>(block));
        fx.reverb.pre.set_value(0.01f * static_cast<float>(block));
        fx.apply_to_chain(chain);
        for (int i = 0; i < 128; ++i) {
            const auto [l, r] = chain.process(0.1f, -0.1f, fx_params_snapshot(fx, 128.0f));
            sink += l + r;
        }
    }
    EXPECT_EQ(counted_allocations(), 0U);
    EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
}  // namespace dorvik::effects
