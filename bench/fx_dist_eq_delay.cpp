// Cost of the distortion, the equaliser and the delay alone and in their worst cases, and of
// the silence after loud input (where subnormal numbers would show up as a rise in cost).
// Counters: ns_per_sample (per stereo sample) and pct_realtime (per cent of one core at
// 44.1 kHz); Google Benchmark prints both with a trailing "s", being inverted rates.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dorvik/src/effects/delay_fx.h"
#include "dorvik/src/effects/distortion.h"
#include "dorvik/src/effects/eq.h"
#include "dorvik/src/effects/fx_settings.h"

namespace {

using namespace dorvik::effects;

constexpr float kRate = 44100.0f;
constexpr std::size_t kBlock = 4096;

std::vector<float> make_noise(std::size_t n, float amplitude) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> v(n);
    for (float& x : v) x = dist(gen);
    return v;
}

const std::vector<float>& noise() {
    static const std::vector<float> v = make_noise(kBlock, 0.5f);
    return v;
}

void report(benchmark::State& state, std::size_t samples_per_iteration) {
    const double samples = static_cast<double>(state.iterations()) * static_cast<double>(samples_per_iteration);
    state.counters["ns_per_sample"] =
        benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["pct_realtime"] =
        benchmark::Counter(samples / kRate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Distortion ---------------------------------------------------------------------------------

FxSettings dist_settings() {
    FxSettings s;
    s.dist_drive = 6.0f;
    s.dist_mix = 1.0f;
    s.dist_presence = 3.0f;
    s.dist_keep = 0.3f;
    return s;
}

template <typename Modulate>
void run_distortion(benchmark::State& state, Modulate modulate) {
    DistortionFx left;
    DistortionFx right;
    FxSettings fx = dist_settings();
    std::size_t t = 0;
    const std::vector<float>& in = noise();
    for (auto _ : state) {
        for (std::size_t n = 0; n < kBlock; ++n, ++t) {
            modulate(fx, t);
            const DistortionSettings s = distortion_settings(fx);
            benchmark::DoNotOptimize(distortion_process(left, in[n], s, kRate));
            benchmark::DoNotOptimize(distortion_process(right, -in[n], s, kRate));
        }
    }
    report(state, kBlock);
}

void BM_Distortion(benchmark::State& state) {
    run_distortion(state, [](FxSettings&, std::size_t) {});
}

// A shape change every 400 samples keeps the 441-sample crossfade running all the time, and
// presence moves by one 0.05 dB step per sample, so the shelf is redesigned every sample.
void BM_DistortionCrossfadePresenceRamp(benchmark::State& state) {
    run_distortion(state, [](FxSettings& fx, std::size_t t) {
        fx.dist_shape = static_cast<std::uint8_t>((t / 400) % 3);
        fx.dist_presence = -12.0f + 0.05f * static_cast<float>(t % 480);
    });
}

// Equaliser ----------------------------------------------------------------------------------

FxSettings eq_all_on() {
    FxSettings s;
    s.eq_mix = 1.0f;
    s.eq_low_cut = 40.0f;
    s.eq_low_gain = 4.0f;
    s.eq_mid_gain = -6.0f;
    s.eq_mid_q = 2.0f;
    s.eq_high_gain = 5.0f;
    s.eq_high_cut = 12000.0f;
    return s;
}

template <typename Modulate>
void run_eq(benchmark::State& state, Modulate modulate) {
    EqFx eq(kRate);
    FxSettings fx = eq_all_on();
    std::size_t t = 0;
    const std::vector<float>& in = noise();
    for (auto _ : state) {
        for (std::size_t n = 0; n < kBlock; ++n, ++t) {
            modulate(fx, t);
            benchmark::DoNotOptimize(eq.process(in[n], -in[n], fx));
        }
    }
    report(state, kBlock);
}

void BM_EqAllSections(benchmark::State& state) {
    run_eq(state, [](FxSettings&, std::size_t) {});
}

// Mid Freq and the three gains change on every sample: three sections redesign every sample.
void BM_EqMidFreqAndGainsMoving(benchmark::State& state) {
    run_eq(state, [](FxSettings& fx, std::size_t t) {
        const float ph = static_cast<float>(t % 4096) / 4096.0f;
        fx.eq_mid_freq = 200.0f + 4000.0f * ph;
        fx.eq_low_gain = -12.0f + 24.0f * ph;
        fx.eq_mid_gain = 12.0f - 24.0f * ph;
        fx.eq_high_gain = -9.0f + 18.0f * ph;
    });
}

// Delay --------------------------------------------------------------------------------------

template <typename Modulate>
void run_delay(benchmark::State& state, std::uint8_t type, Modulate modulate) {
    DelayFx delay(kRate, 2.5f);
    FxSettings fx;
    fx.delay_mix = 0.5f;
    fx.delay_feedback = 0.6f;
    fx.delay_low_cut = 100.0f;
    fx.delay_high_cut = 8000.0f;
    fx.delay_type = type;
    std::size_t t = 0;
    const std::vector<float>& in = noise();
    for (auto _ : state) {
        for (std::size_t n = 0; n < kBlock; ++n, ++t) {
            modulate(fx, t);
            benchmark::DoNotOptimize(delay.process(fx, in[n], -in[n]));
        }
    }
    report(state, kBlock);
}

void BM_DelayDigital(benchmark::State& state) {
    run_delay(state, delay_type::digital, [](FxSettings&, std::size_t) {});
}

void BM_DelayTape(benchmark::State& state) {
    run_delay(state, delay_type::tape, [](FxSettings&, std::size_t) {});
}

void BM_DelayBbd(benchmark::State& state) {
    run_delay(state, delay_type::bbd, [](FxSettings&, std::size_t) {});
}

// The target swings between 0.2 s and 1.2 s every two seconds, so the time always glides and
// both channels recompute their bandwidth every sample.
void BM_DelayBbdTimeGlide(benchmark::State& state) {
    run_delay(state, delay_type::bbd,
              [](FxSettings& fx, std::size_t t) { fx.delay_time = (t / 88200) % 2 == 0 ? 1.2f : 0.2f; });
}

// A type change every 800 samples keeps the 882-sample path crossfade running all the time.
void BM_DelayDigitalBbdCrossfade(benchmark::State& state) {
    run_delay(state, delay_type::digital, [](FxSettings& fx, std::size_t t) {
        fx.delay_type = (t / 800) % 2 == 0 ? delay_type::bbd : delay_type::digital;
    });
}

// Decay after loud input -------------------------------------------------------------------
// Each iteration: a quarter second of loud noise, then two seconds of silence. Compare the
// cost per sample with the effect's steady case above; a rise would mean subnormal states.

constexpr std::size_t kLoud = 11025;
constexpr std::size_t kSilence = 88200;

template <typename Step>
void run_decay(benchmark::State& state, Step step) {
    const std::vector<float> loud = make_noise(kLoud, 40.0f);
    for (auto _ : state) {
        for (float x : loud) step(x);
        for (std::size_t n = 0; n < kSilence; ++n) step(0.0f);
    }
    report(state, kLoud + kSilence);
}

void BM_DecayDistortion(benchmark::State& state) {
    DistortionFx left;
    DistortionFx right;
    const DistortionSettings s = distortion_settings(dist_settings());
    run_decay(state, [&](float x) {
        benchmark::DoNotOptimize(distortion_process(left, x, s, kRate));
        benchmark::DoNotOptimize(distortion_process(right, x, s, kRate));
    });
}

void BM_DecayEq(benchmark::State& state) {
    EqFx eq(kRate);
    const FxSettings fx = eq_all_on();
    run_decay(state, [&](float x) { benchmark::DoNotOptimize(eq.process(x, x, fx)); });
}

void BM_DecayDelay(benchmark::State& state) {
    DelayFx delay(kRate, 2.5f);
    FxSettings fx;
    fx.delay_mix = 0.5f;
    fx.delay_feedback = 0.6f;
    fx.delay_time = 0.05f;
    fx.delay_high_cut = 6000.0f;
    fx.delay_type = static_cast<std::uint8_t>(state.range(0));
    run_decay(state, [&](float x) { benchmark::DoNotOptimize(delay.process(fx, x, x)); });
}

}  // namespace

BENCHMARK(BM_Distortion);
BENCHMARK(BM_DistortionCrossfadePresenceRamp);
BENCHMARK(BM_EqAllSections);
BENCHMARK(BM_EqMidFreqAndGainsMoving);
BENCHMARK(BM_DelayDigital);
BENCHMARK(BM_DelayTape);
BENCHMARK(BM_DelayBbd);
BENCHMARK(BM_DelayBbdTimeGlide);
BENCHMARK(BM_DelayDigitalBbdCrossfade);
BENCHMARK(BM_DecayDistortion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayEq)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecayDelay)
    ->Arg(delay_type::digital)
    ->Arg(delay_type::tape)
    ->Arg(delay_type::bbd)
    ->Unit(benchmark::kMillisecond);
