#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "kavri/src/dsp/pulse_train.h"
#include "voice_fixture.h"

namespace kavri::dsp {
namespace {

TEST(PulseTrainParams, TheTenorAExample) {
    const PulseTrainStart p = pulse_train_params(650, 80, 0, 220, 0.02f, 0.003f, 1.0f, 48000);
    EXPECT_EQ(p.count, 2U);  // Length allows 13 formant periods, one pitch period only 2
    EXPECT_NEAR(p.width, 0.671f, 5e-4);
    EXPECT_NEAR(p.amplitude, 0.371f, 5e-4);
    EXPECT_NEAR(p.decay, 0.679f, 5e-4);
}

TEST(PulseTrainParams, WidthCountAndFormantBounds) {
    EXPECT_FLOAT_EQ(pulse_train_params(650, 80, 0, 220, 0.02f, 0.0003f, 1, 48000).width, 1.0f);
    EXPECT_FLOAT_EQ(pulse_train_params(650, 80, 0, 220, 0.02f, 0.02f, 1, 48000).width, 0.4f);
    EXPECT_EQ(pulse_train_params(650, 80, 0, 900, 0.2f, 0.003f, 1, 48000).count, 1U);     // f0 above the formant
    EXPECT_EQ(pulse_train_params(2000, 80, 0, 100, 0.002f, 0.003f, 1, 48000).count, 4U);  // Length: 2000 · 0.002
    // A formant above 0.45 · rate counts as 0.45 · rate: 10 kHz at 8 kHz is 3.6 kHz.
    EXPECT_EQ(pulse_train_params(10000, 80, 0, 100, 0.2f, 0.003f, 1, 8000).count, 36U);
    // Inputs that are not numbers still give a defined train.
    const PulseTrainStart broken = pulse_train_params(650, 80, 0, 220, NAN, NAN, 1, 48000);
    EXPECT_EQ(broken.count, 1U);
    EXPECT_FLOAT_EQ(broken.width, 1.0f);
}

TEST(PulseTrain, PulsesAreSinSquaredAndDecayUntilTheCount) {
    PulseTrain t;
    t.increment = 0.1f;
    t.width = 0.5f;
    t.count = 3;
    t.amplitude = 2.0f;
    t.decay = 0.5f;
    t.active = true;
    std::vector<float> out;
    while (t.active && out.size() < 100) out.push_back(t.render());
    ASSERT_EQ(out.size(), 30U);  // three pulse periods of ten samples
    EXPECT_NEAR(out[0], 0.0f, 1e-6);
    EXPECT_NEAR(out[2], 2.0f * std::pow(std::sin(std::numbers::pi_v<float> * 0.2f / 0.5f), 2.0f), 1e-5);
    EXPECT_EQ(out[7], 0.0f);  // past the pulse width
    EXPECT_NEAR(out[12], 0.5f * out[2], 1e-5);
    EXPECT_NEAR(out[22], 0.25f * out[2], 1e-5);
    EXPECT_EQ(t.render(), 0.0f);
}

TEST(VoiceVosim, OddPeriodsCutTheTrainsAtOctaveOne) {
    VoiceSettings s = test::steady_settings();
    s.vosim = true;
    s.octave = 1.0f;
    Voice v = test::started_voice(57);
    const float sr = 48000.0f;
    std::uint32_t seen = 0;
    for (int i = 0; i < 2000; ++i) {
        (void)v.render_sample(s, VoiceModulation{}, sr, 0.999f);
        if (v.period_counter != seen) {
            seen = v.period_counter;
            const bool odd = seen % 2 == 1;
            // Right after a period start the train is running only on even periods (the first pulse
            // period has not ended yet).
            for (const PulseTrain& t : v.trains) EXPECT_EQ(t.active, !odd) << seen;
        }
    }
    EXPECT_GT(seen, 8U);
}

}  // namespace
}  // namespace kavri::dsp
