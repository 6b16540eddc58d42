// Cost of the effects chain per stereo sample: the stopped chain, the filter, chorus and
// flanger each alone at mix 1, and their worst cases. Counters: ns per stereo sample and the
// share of real time at the benchmark's sample rate.
#include <benchmark/benchmark.h>

#include <time.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dorvik/src/effects/chain.h"

namespace {

using dorvik::effects::EffectKind;
using dorvik::effects::FxChain;
using dorvik::effects::FxSettings;
using dorvik::effects::FxSwitches;

constexpr int block = 512;

// CPU time of this thread, so a loaded machine inflates the figures less than wall time would.
double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Changes the settings before each sample; the default leaves them alone.
struct Steady {
    void operator()(FxSettings&, const FxChain&, int) const {}
};

template <typename Vary = Steady>
void run_chain(benchmark::State& state, FxSwitches switches, FxSettings settings, Vary vary = {}) {
    const auto sr = static_cast<float>(state.range(0));
    FxChain chain(sr);
    dorvik::effects::fx_order_apply(chain, switches, dorvik::effects::fx_order_from_slots({}));
    std::vector<float> in(block);
    for (int n = 0; n < block; ++n) in[n] = 0.5f * std::sin(6.2831855f * 220.0f * static_cast<float>(n) / sr);
    int n = 0;
    const double start = thread_seconds();
    for (auto _ : state) {
        for (int i = 0; i < block; ++i, ++n) {
            vary(settings, chain, n);
            const auto out = chain.process(in[i], -in[i], settings);
            benchmark::DoNotOptimize(out);
        }
    }
    const double seconds = thread_seconds() - start;
    const double samples = static_cast<double>(state.iterations()) * block;
    const double ns = seconds * 1e9 / samples;
    state.counters["ns_per_sample"] = ns;
    // Share of one core that real-time playback at this rate would take, in per cent.
    state.counters["pct_realtime"] = ns * 1e-9 * static_cast<double>(sr) * 100.0;
}

FxSwitches only(EffectKind kind) {
    FxSwitches s{};
    s[dorvik::effects::effect_index(kind)] = true;
    return s;
}

void BM_StoppedChain(benchmark::State& state) {
    FxSwitches all{};
    all.fill(true);
    all[dorvik::effects::effect_index(EffectKind::Distortion)] = false;  // every mix 0: all stopped
    run_chain(state, all, FxSettings{});
}

void BM_Filter(benchmark::State& state) {
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    run_chain(state, only(EffectKind::Filter), s);
}

void BM_Chorus(benchmark::State& state) {
    FxSettings s;
    s.chorus_mix = 1.0f;
    run_chain(state, only(EffectKind::Chorus), s);
}

void BM_Flanger(benchmark::State& state) {
    FxSettings s;
    s.flanger_mix = 1.0f;
    run_chain(state, only(EffectKind::Flanger), s);
}

// A cutoff that moves every sample recomputes the tangent every sample.
void BM_FilterMovingCutoff(benchmark::State& state) {
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.fxfilter_res = 0.8f;
    run_chain(state, only(EffectKind::Filter), s, [](FxSettings& fx, const FxChain&, int n) {
        fx.fxfilter_cutoff = 300.0f + static_cast<float>(n % 4096) * 2.0f;
    });
}

// Four voices with drift and tone, kept in a voice-count crossfade (four against three) all the
// time, so every sample reads seven voices and computes the outgoing voices' gains.
void BM_ChorusFourVoicesCrossfading(benchmark::State& state) {
    FxSettings s;
    s.chorus_mix = 1.0f;
    s.chorus_voices = 4;
    s.chorus_drift = 1.0f;
    s.chorus_tone = 6000.0f;
    s.chorus_shape = dorvik::effects::sweep_shape::triangle;
    run_chain(state, only(EffectKind::Chorus), s, [](FxSettings& fx, const FxChain& chain, int) {
        if (chain.chorus.voice_fade >= 1.0f) fx.chorus_voices = chain.chorus.active_voices == 4 ? 3 : 4;
    });
}

// A damping that moves every sample recomputes its coefficient every sample.
void BM_FlangerMovingDamping(benchmark::State& state) {
    FxSettings s;
    s.flanger_mix = 1.0f;
    s.flanger_feedback = 0.9f;
    run_chain(state, only(EffectKind::Flanger), s,
              [](FxSettings& fx, const FxChain&, int n) { fx.flanger_damp = 500.0f + static_cast<float>(n % 8192); });
}

void rates(benchmark::internal::Benchmark* b) {
    for (int sr : {44100, 48000, 96000, 192000}) b->Arg(sr);
    b->ArgName("rate");
}

}  // namespace

BENCHMARK(BM_StoppedChain)->Apply(rates);
BENCHMARK(BM_Filter)->Apply(rates);
BENCHMARK(BM_Chorus)->Apply(rates);
BENCHMARK(BM_Flanger)->Apply(rates);
BENCHMARK(BM_FilterMovingCutoff)->Apply(rates);
BENCHMARK(BM_ChorusFourVoicesCrossfading)->Apply(rates);
BENCHMARK(BM_FlangerMovingDamping)->Apply(rates);
