// One thread keeps setting a smoothed parameter while the audio thread advances it; built with
// -DKAVRI_TSAN=ON this also proves the pair free of data races.
#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "framework/src/params/float_param.h"

namespace framework::params {
namespace {

void hammer(FloatParam& p, float final_value) {
    p.set_sample_rate(48000.0f);
    std::atomic<bool> writing{true};
    std::atomic<bool> bad_value{false};
    const float lo = p.range().min();
    const float hi = p.range().max();
    // A ramp restarted at random points multiplies or adds its way along, so float rounding may
    // carry a value a little past the range's end before the last step lands on the target.
    const float slack = (hi - lo) * 1e-3f;

    std::thread writer([&] {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 200000; ++i) {
            switch (i % 5) {
            case 0: p.set_normalized_value(unit(rng)); break;
            case 1: p.set_value(lo + unit(rng) * (hi - lo)); break;
            case 2: p.set_modulation_offset(unit(rng) - 0.5f); break;
            case 3: p.snap_smoother(); break;
            default: p.set_value(std::nanf("")); break;
            }
        }
        p.set_modulation_offset(0.0f);
        p.set_value(final_value);
        writing.store(false, std::memory_order_release);
    });

    std::thread reader([&] {
        // The main thread's readers of the published values, beside the audio thread.
        while (writing.load(std::memory_order_acquire)) {
            const float n = p.normalized_value();
            const float v = p.value();
            if (!(n >= 0.0f && n <= 1.0f) || !(v >= lo && v <= hi)) bad_value.store(true);
        }
    });

    float last = 0.0f;
    int samples_after_stop = 0;
    const int ramp = p.smoothing().step_count(48000.0f);
    while (samples_after_stop <= ramp + 1) {
        if (!writing.load(std::memory_order_acquire)) ++samples_after_stop;
        last = p.next_smoothed();
        if (!std::isfinite(last) || last < lo - slack || last > hi + slack) bad_value.store(true);
    }
    writer.join();
    reader.join();
    EXPECT_FALSE(bad_value.load());
    EXPECT_EQ(last, final_value);
    EXPECT_FALSE(p.is_smoothing());
}

TEST(SmootherConcurrency, LinearRampSurvivesAConcurrentWriter) {
    FloatParam p =
        FloatParam("Amount", 0.0f, FloatRange::linear(-1.0f, 1.0f)).with_smoother(SmoothingStyle::linear(20.0f));
    hammer(p, 0.25f);
}

TEST(SmootherConcurrency, LogarithmicRampSurvivesAConcurrentWriter) {
    FloatParam p = FloatParam("Gain", 1.0f, FloatRange::skewed(0.001f, 3.981072f, 0.16660678f))
                       .with_smoother(SmoothingStyle::logarithmic(50.0f));
    hammer(p, 0.5f);
}

}  // namespace
}  // namespace framework::params
