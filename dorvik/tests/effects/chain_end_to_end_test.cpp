// The whole effects chain with every effect on, in a permuted order: a minute of noise and a
// minute of silence after loud input stay finite and bounded, and the silence decays.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {
namespace {

constexpr float kRate = 48000.0f;
constexpr int kMinute = 48000 * 60;

// Every mix is above 0, so no slot is skipped, and both feedbacks sit near 1, where a loop is
// closest to running away.
FxSettings all_on_settings() {
    FxSettings s;
    s.fxfilter_mix = 0.5f;
    s.dist_mix = 0.5f;
    s.dist_drive = 8.0f;
    s.chorus_mix = 0.5f;
    s.flanger_mix = 0.5f;
    s.flanger_feedback = 0.9f;
    s.delay_mix = 0.5f;
    s.delay_feedback = 0.9f;
    s.reverb_mix = 0.5f;
    s.reverb_size = 1.0f;
    s.eq_mix = 0.5f;
    s.eq_low_gain = 12.0f;
    s.eq_high_gain = 12.0f;
    s.rotary_mix = 0.5f;
    s.rotary_speed = rotary_speed::fast;
    return s;
}

FxChain& all_on_chain(FxChain& chain) {
    FxSwitches on{};
    on.fill(true);
    const FxOrder order{EffectKind::Rotary, EffectKind::Reverb, EffectKind::Delay,  EffectKind::Distortion,
                        EffectKind::EQ,     EffectKind::Chorus, EffectKind::Filter, EffectKind::Flanger};
    // A new chain has every switch on already, so this marks no effect as just enabled: it changes
    // the order only and nothing fades in.
    fx_order_apply(chain, on, order);
    return chain;
}

struct Peak {
    float value = 0.0f;
    bool finite = true;
    void take(float x) {
        // Stays false once a sample was not finite, however many good ones follow.
        finite = finite && std::isfinite(x);
        // fmax ignores a NaN when the other argument is a number, so the peak alone would hide
        // one. That is why finite is kept beside it.
        value = std::fmax(value, std::fabs(x));
    }
};

TEST(FxChainEndToEnd, AMinuteOfNoiseStaysFiniteAndBounded) {
    FxChain chain(kRate);
    all_on_chain(chain);
    const FxSettings s = all_on_settings();
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    Peak peak;
    for (int n = 0; n < kMinute; ++n) {
        const auto [l, r] = chain.process(noise(rng), noise(rng), s);
        peak.take(l);
        peak.take(r);
    }
    EXPECT_TRUE(peak.finite);
    EXPECT_LT(peak.value, 100.0f);
    // The lower bound keeps a chain that has gone silent from passing as bounded.
    EXPECT_GT(peak.value, 0.01f);
}

TEST(FxChainEndToEnd, SilenceAfterLoudInputDecays) {
    FxChain chain(kRate);
    all_on_chain(chain);
    FxSettings s = all_on_settings();
    s.delay_feedback = 0.5f;  // a tail that dies within the minute
    std::mt19937 rng(23);
    // Thirty times the range of the other test, to push the effects well past normal levels before
    // the silence.
    std::uniform_real_distribution<float> noise(-30.0f, 30.0f);
    for (int n = 0; n < 48000; ++n) (void)chain.process(noise(rng), noise(rng), s);
    Peak minute;
    Peak last_second;
    for (int n = 0; n < kMinute; ++n) {
        const auto [l, r] = chain.process(0.0f, 0.0f, s);
        minute.take(l);
        minute.take(r);
        // Only the last of the sixty seconds has to be quiet, so the delay and reverb tails have
        // 59 seconds to die away.
        if (n >= kMinute - 48000) {
            last_second.take(l);
            last_second.take(r);
        }
    }
    EXPECT_TRUE(minute.finite);
    EXPECT_LT(minute.value, 1000.0f);
    // 1e-6 is 120 dB below a level of 1.
    EXPECT_LT(last_second.value, 1e-6f);
}

}  // namespace
}  // namespace dorvik::effects
