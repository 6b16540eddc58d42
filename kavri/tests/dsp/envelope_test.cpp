#include <gtest/gtest.h>

#include "kavri/src/dsp/envelope.h"

namespace kavri::dsp {
namespace {

constexpr float sr = 44100.0f;

TEST(Envelope, ShortestAttackReachesFullLevelOnTheFifthSample) {
    Envelope env{0.0f, EnvelopeStage::Attack};
    const EnvelopeSettings s{0.0001f, 0.3f, 0.8f, 0.6f};
    for (int i = 1; i <= 4; ++i) {
        envelope_step(env, false, sr, s);
        EXPECT_LT(env.level, 1.0f) << i;
        EXPECT_EQ(env.stage, EnvelopeStage::Attack);
    }
    envelope_step(env, false, sr, s);
    EXPECT_EQ(env.level, 1.0f);
    EXPECT_EQ(env.stage, EnvelopeStage::Decay);

    // Times below 0.1 ms, and times that are not numbers, count as 0.1 ms.
    for (float attack : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Envelope fast{0.0f, EnvelopeStage::Attack};
        for (int i = 0; i < 5; ++i) envelope_step(fast, false, sr, {attack, 0.3f, 0.8f, 0.6f});
        EXPECT_EQ(fast.level, 1.0f) << attack;
    }
}

TEST(Envelope, DecayFallsTheWholeRangeInItsTimeAndSustainFollowsTheParameter) {
    Envelope env{1.0f, EnvelopeStage::Decay};
    EnvelopeSettings s{0.01f, 0.1f, 0.5f, 0.2f};
    int samples = 0;
    while (env.stage == EnvelopeStage::Decay && samples < 100000) {
        envelope_step(env, false, sr, s);
        ++samples;
    }
    // Decay falls the whole way from 1 to the sustain level in its time.
    EXPECT_NEAR(samples, 0.1 * sr, 2);
    EXPECT_EQ(env.level, 0.5f);

    s.sustain = 0.9f;  // raising Sustain while held moves the level at once
    envelope_step(env, false, sr, s);
    EXPECT_EQ(env.level, 0.9f);
    s.sustain = std::numeric_limits<float>::quiet_NaN();  // reads as 0
    envelope_step(env, false, sr, s);
    EXPECT_EQ(env.level, 0.0f);

    Envelope full{1.0f, EnvelopeStage::Decay};  // sustain 1 ends Decay at once
    envelope_step(full, false, sr, {0.01f, 1.0f, 1.0f, 0.2f});
    EXPECT_EQ(full.stage, EnvelopeStage::Sustain);
    EXPECT_EQ(full.level, 1.0f);
}

TEST(Envelope, ReleaseStartsFromTheReachedLevelAtTheFullScaleRate) {
    Envelope env{0.0f, EnvelopeStage::Attack};
    const EnvelopeSettings s{1.0f, 0.3f, 0.8f, 1.0f};
    for (int i = 0; i < 11025; ++i) envelope_step(env, false, sr, s);  // a quarter second of attack
    const float reached = env.level;
    EXPECT_NEAR(reached, 0.25f, 1e-3);

    envelope_step(env, true, sr, s);  // the release rule runs in the same call
    EXPECT_EQ(env.stage, EnvelopeStage::Release);
    EXPECT_NEAR(env.level, reached - 1.0f / sr, 1e-6);
    int samples = 1;
    while (env.stage != EnvelopeStage::Idle && samples < 100000) {
        envelope_step(env, true, sr, s);
        ++samples;
    }
    EXPECT_NEAR(samples, 0.25 * sr, 2);  // a quarter of the 1 s full-scale release
    EXPECT_EQ(env.level, 0.0f);

    envelope_step(env, false, sr, s);  // idle stays idle at 0
    EXPECT_EQ(env.stage, EnvelopeStage::Idle);
    EXPECT_EQ(env.level, 0.0f);
}

}  // namespace
}  // namespace kavri::dsp
