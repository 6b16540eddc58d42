// Cost of the reverb and the rotary speaker on their own, the reverb's worst case (three
// networks running while size moves, retuning every 32 samples), the whole effects chain with
// all eight effects on, sample by sample and in runs (also as a count of instructions for
// bench/frame-cost), and building the chain (time and memory) at 192 kHz.
// Prints ns per stereo sample and the share of one core that real time takes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "dorvik/src/effects/chain.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/reverb.h"
#include "dorvik/src/effects/rotary.h"
#include "framework/tests/support/allocation_counter.h"

namespace {

using dorvik::effects::EffectKind;
using dorvik::effects::FxChain;
using dorvik::effects::FxSettings;
using dorvik::effects::ReverbFx;
using dorvik::effects::RotaryFx;

constexpr int kBlock = 4096;

std::vector<float> noise_block(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> block(kBlock);
    for (float& x : block) x = dist(rng);
    return block;
}

// CPU time of this thread: the machine is shared, so wall time would count other processes.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times the loop body per block and reports plain figures.
class SampleClock {
public:
    void start() { begin_ = thread_seconds(); }
    void stop() { total_ += thread_seconds() - begin_; }

    void report(benchmark::State& state, double sample_rate) const {
        const double samples = static_cast<double>(state.iterations()) * kBlock;
        const double ns = total_ * 1e9 / samples;
        state.SetItemsProcessed(static_cast<std::int64_t>(samples));
        state.counters["ns_per_sample"] = ns;
        state.counters["pct_realtime"] = ns * sample_rate * 1e-7;
    }

private:
    double begin_ = 0.0;
    double total_ = 0.0;
};

void BM_ReverbSteady(benchmark::State& state) {
    const float sr = 48000.0f;
    ReverbFx reverb(sr);
    FxSettings s;
    s.reverb_type = static_cast<std::uint8_t>(state.range(0));
    s.reverb_mix = 0.5f;
    const std::vector<float> in = noise_block(1);
    SampleClock clock;
    for (auto _ : state) {
        clock.start();
        for (int n = 0; n < kBlock; ++n) {
            const auto out = reverb.process(in[n], -in[n], s);
            benchmark::DoNotOptimize(out);
        }
        clock.stop();
    }
    clock.report(state, sr);
}
BENCHMARK(BM_ReverbSteady)->ArgName("type")->Arg(0)->Arg(1)->Arg(2);

// The type changes every 1000 samples while loud noise keeps every network ringing, so all
// three run; the size sweeps so that every 32nd sample retunes all three.
void BM_ReverbWorstCase(benchmark::State& state) {
    const float sr = 48000.0f;
    ReverbFx reverb(sr);
    FxSettings s;
    s.reverb_mix = 0.5f;
    const std::vector<float> in = noise_block(2);
    std::uint64_t n_total = 0;
    SampleClock clock;
    for (auto _ : state) {
        clock.start();
        for (int n = 0; n < kBlock; ++n, ++n_total) {
            s.reverb_type = static_cast<std::uint8_t>((n_total / 1000) % 3);
            s.reverb_size = 0.5f + 0.5f * std::sin(static_cast<float>(n_total % 48000) * 1.3e-4f);
            const auto out = reverb.process(in[n], in[n], s);
            benchmark::DoNotOptimize(out);
        }
        clock.stop();
    }
    clock.report(state, sr);
}
BENCHMARK(BM_ReverbWorstCase);

void BM_RotaryFast(benchmark::State& state) {
    const auto sr = static_cast<float>(state.range(0));
    RotaryFx rotary(sr);
    FxSettings s;
    s.rotary_speed = dorvik::effects::rotary_speed::fast;
    s.rotary_mix = 0.5f;
    const std::vector<float> in = noise_block(3);
    SampleClock clock;
    for (auto _ : state) {
        clock.start();
        for (int n = 0; n < kBlock; ++n) {
            const auto out = rotary.process(s, in[n], -in[n]);
            benchmark::DoNotOptimize(out);
        }
        clock.stop();
    }
    clock.report(state, sr);
}
BENCHMARK(BM_RotaryFast)->ArgName("rate")->Arg(48000)->Arg(192000);

FxSettings all_effects_at_half_mix() {
    FxSettings s;
    s.fxfilter_mix = 0.5f;
    s.dist_mix = 0.5f;
    s.chorus_mix = 0.5f;
    s.flanger_mix = 0.5f;
    s.delay_mix = 0.5f;
    s.reverb_mix = 0.5f;
    s.eq_mix = 0.5f;
    s.eq_low_gain = 3.0f;
    s.eq_mid_gain = -3.0f;
    s.eq_high_gain = 3.0f;
    s.rotary_mix = 0.5f;
    s.rotary_speed = dorvik::effects::rotary_speed::fast;
    return s;
}

void switch_all_on(FxChain& chain) {
    dorvik::effects::FxSwitches on{};
    on.fill(true);
    const dorvik::effects::FxOrder order{EffectKind::EQ,     EffectKind::Rotary, EffectKind::Chorus,
                                         EffectKind::Filter, EffectKind::Reverb, EffectKind::Distortion,
                                         EffectKind::Delay,  EffectKind::Flanger};
    dorvik::effects::fx_order_apply(chain, on, order);
}

// A chain with all eight on, run past its 10 ms fade-ins, so that every slot runs at full cost.
std::unique_ptr<FxChain> chain_all_on(float sr, const std::vector<float>& in, const FxSettings& s) {
    auto chain = std::make_unique<FxChain>(sr);
    switch_all_on(*chain);
    for (int n = 0; n < kBlock; ++n) benchmark::DoNotOptimize(chain->process(in[n], in[n], s));
    return chain;
}

// All eight effects on at mix 0.5 in a permuted order.
void BM_FxChainAllOn(benchmark::State& state) {
    const auto sr = static_cast<float>(state.range(0));
    const FxSettings s = all_effects_at_half_mix();
    const std::vector<float> in = noise_block(4);
    const auto chain = chain_all_on(sr, in, s);
    SampleClock clock;
    for (auto _ : state) {
        clock.start();
        for (int n = 0; n < kBlock; ++n) {
            const auto out = chain->process(in[n], -in[n], s);
            benchmark::DoNotOptimize(out);
        }
        clock.stop();
    }
    clock.report(state, sr);
}
BENCHMARK(BM_FxChainAllOn)->ArgName("rate")->Arg(44100)->Arg(48000)->Arg(96000)->Arg(192000);

// The same, as the plug-in runs it while the settings hold still: runs of 64 samples, each taken
// slot by slot (FxChain::process_span).
void BM_FxChainAllOnInRuns(benchmark::State& state) {
    const auto sr = static_cast<float>(state.range(0));
    const FxSettings s = all_effects_at_half_mix();
    const std::vector<float> in = noise_block(4);
    const auto chain = chain_all_on(sr, in, s);
    constexpr int run = 64;
    std::vector<float> left(run), right(run);
    SampleClock clock;
    for (auto _ : state) {
        clock.start();
        for (int n = 0; n < kBlock; n += run) {
            for (int i = 0; i < run; ++i) {
                left[i] = in[n + i];
                right[i] = -in[n + i];
            }
            chain->process_span(left.data(), right.data(), run, s);
            benchmark::DoNotOptimize(left.data());
            benchmark::ClobberMemory();
        }
        clock.stop();
    }
    clock.report(state, sr);
}
BENCHMARK(BM_FxChainAllOnInRuns)->ArgName("rate")->Arg(48000)->Arg(192000);

// One block of the chain with all eight on, out of line so that callgrind counts it alone:
// bench/frame-cost --per 4096 bench_fx_chain FxChainAllOnCost gives instructions per sample.
[[gnu::noinline]] void timed_frame(FxChain& chain, const std::vector<float>& in, const FxSettings& s) {
    for (int n = 0; n < kBlock; ++n) benchmark::DoNotOptimize(chain.process(in[n], -in[n], s));
}

void FxChainAllOnCost(benchmark::State& state) {
    const FxSettings s = all_effects_at_half_mix();
    const std::vector<float> in = noise_block(4);
    const auto chain = chain_all_on(48000.0f, in, s);
    for (auto _ : state) timed_frame(*chain, in, s);
}
BENCHMARK(FxChainAllOnCost);

// Building the chain runs on the host's main thread at activation.
void BM_FxChainNew(benchmark::State& state) {
    const auto sr = static_cast<float>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::unique_ptr<FxChain> chain;
        {
            const framework::testing::CountingWindow window;
            chain = std::make_unique<FxChain>(sr);
            bytes = framework::testing::counted_bytes();
        }
        benchmark::DoNotOptimize(chain.get());
    }
    state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FxChainNew)->ArgName("rate")->Arg(192000)->Unit(benchmark::kMillisecond);

}  // namespace
