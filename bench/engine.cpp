// Cost of the whole audio road (KavriPlugin::process) with eight held voices: the Init sound, the
// Init sound with all eight effects running, and the FOF worst case (long grains on high notes,
// full jitter and breath). Arguments: block size, sample rate.
// Counters: pct_realtime (per cent of one core the road takes in real time), worst_block_pct (the
// slowest block by the wall clock, in per cent of that block's deadline) and worst_block_cpu_pct
// (the same by the thread's own CPU time, which leaves out the time other tenants of a shared
// machine took the core away). The thread asks for real-time scheduling, as a host's audio thread
// does, and goes on without it where that is not allowed.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "framework/src/plugin/denormals.h"
#include "kavri/src/lib/kavri_plugin.h"

namespace {

using kavri::lib::KavriPlugin;

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Real-time priority for the calling thread while it lives, where the system grants it.
class RealtimeScheduling {
public:
    RealtimeScheduling() {
        if (pthread_getschedparam(pthread_self(), &policy_, &param_) != 0) return;
        sched_param rt{};
        rt.sched_priority = sched_get_priority_min(SCHED_FIFO);
        active_ = pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0;
    }
    ~RealtimeScheduling() {
        if (active_) (void)pthread_setschedparam(pthread_self(), policy_, &param_);
    }
    RealtimeScheduling(const RealtimeScheduling&) = delete;
    RealtimeScheduling& operator=(const RealtimeScheduling&) = delete;

private:
    int policy_ = SCHED_OTHER;
    sched_param param_{};
    bool active_ = false;
};

enum class Sound { init, all_effects, fof_worst };

template <class P>
void set_plain(P& param, double plain) {
    param.set_plain_value_from_double(plain);
    param.snap_smoother();
}

void configure(KavriPlugin& plugin, Sound sound) {
    auto& p = plugin.kavri_params();
    if (sound == Sound::all_effects) {
        auto& fx = p.fx;
        for (auto* on : {&fx.filter.on, &fx.dist.on, &fx.chorus.on, &fx.flanger.on, &fx.delay.on, &fx.reverb.on,
                         &fx.eq.on, &fx.rotary.on}) {
            set_plain(*on, 1.0);
        }
        for (auto* mix : {&fx.filter.mix, &fx.dist.mix, &fx.chorus.mix, &fx.flanger.mix, &fx.delay.mix, &fx.reverb.mix,
                          &fx.eq.mix, &fx.rotary.mix}) {
            set_plain(*mix, 0.5);
        }
    }
    if (sound == Sound::fof_worst) {
        set_plain(p.len, p.len.range().unnormalize(1.0f));
        set_plain(p.jitter, 1.0);
        set_plain(p.breath, 1.0);
        set_plain(p.vib_d, 100.0);
    }
}

void engine(benchmark::State& state, Sound sound) {
    const auto block = static_cast<std::uint32_t>(state.range(0));
    const auto rate = static_cast<float>(state.range(1));
    auto plugin = KavriPlugin::make_default();
    (void)plugin->initialize(rate);
    for (const auto& hp : plugin->params().entries()) {
        hp.param->set_sample_rate(rate);
        hp.param->snap_smoother();
    }
    configure(*plugin, sound);
    plugin->reset();

    std::vector<float> left(block), right(block);
    float* channels[2] = {left.data(), right.data()};
    const framework::AudioOutput out{std::span<float* const>(channels, 2), block};
    framework::LatencyChannel latency;
    const framework::ScopedFlushDenormals flush;

    // Eight held notes, high ones for the FOF worst case (30 periods of grains fill every bank).
    std::vector<framework::NoteEvent> notes;
    const std::uint8_t low = sound == Sound::fof_worst ? 72 : 48;
    for (std::uint8_t i = 0; i < 8; ++i) {
        framework::NoteEvent e;
        e.kind = framework::NoteEventKind::note_on;
        e.note = static_cast<std::uint8_t>(low + 3 * i);
        e.velocity = 0.8f;
        notes.push_back(e);
    }
    plugin->process(out, {notes, std::nullopt, &latency});
    // Half a second to reach the steady state of envelopes, grains and effect tails.
    for (std::uint32_t done = 0; done < static_cast<std::uint32_t>(rate) / 2; done += block) {
        plugin->process(out, {{}, std::nullopt, &latency});
    }

    const RealtimeScheduling realtime;
    double worst = 0.0;
    double worst_cpu = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        const double c0 = thread_cpu_seconds();
        const auto t0 = std::chrono::steady_clock::now();
        plugin->process(out, {{}, std::nullopt, &latency});
        const auto t1 = std::chrono::steady_clock::now();
        const double c1 = thread_cpu_seconds();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        total += seconds;
        worst = std::max(worst, seconds);
        worst_cpu = std::max(worst_cpu, c1 - c0);
        benchmark::DoNotOptimize(left.data());
        benchmark::ClobberMemory();
    }
    const double block_seconds = static_cast<double>(block) / static_cast<double>(rate);
    const double audio_seconds = static_cast<double>(state.iterations()) * block_seconds;
    state.counters["pct_realtime"] = 100.0 * total / audio_seconds;
    state.counters["worst_block_pct"] = 100.0 * worst / block_seconds;
    state.counters["worst_block_cpu_pct"] = 100.0 * worst_cpu / block_seconds;
    state.counters["voices"] = static_cast<double>(
        std::count_if(plugin->voices().begin(), plugin->voices().end(), [](const auto& v) { return v.active; }));
}

void arguments(benchmark::internal::Benchmark* b) {
    for (const int rate : {44100, 48000, 96000}) {
        for (const int block : {16, 64, 256, 1024}) b->Args({block, rate});
    }
    b->ArgNames({"block", "rate"})->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK_CAPTURE(engine, init_8_voices, Sound::init)->Apply(arguments);
BENCHMARK_CAPTURE(engine, all_effects_8_voices, Sound::all_effects)->Apply(arguments);
BENCHMARK_CAPTURE(engine, fof_worst_8_voices, Sound::fof_worst)->Apply(arguments);
