// Cost of the whole audio road (KavriPlugin::process) with eight held voices: the Init sound, the
// Init sound with all eight effects running, the FOF worst case (long grains on high notes, full
// jitter and breath), the benchmark patch (Init without randomness, vibrato and breath, notes
// 196 ... 392 Hz) and the same with the most grains a held note keeps (100 ms grains an octave
// higher, each lasting its 30 periods: 29 or 30 of every bank's 32 slots busy); and the road with
// no voice sounding and every effect off. Arguments: block size, sample rate.
// preset_change: the 16 blocks after a sound change (the old sound's 3 ms fade, the block at its end
// that silences the voices and clears the effects, and those after), each time after 2.6 s of
// playing has filled the longest delay lines; its time is the worst of those blocks, and
// clear_block_pct is the median over the iterations of the block that clears, which a machine's
// passing interruptions move less than the worst of all.
// change_block_cost: for bench/frame-cost, the instructions of a block just before the change
// (steady), of the first block after it (changed: the old sound's fade begins) and of the block in
// which that fade ends (cleared: the voices are silenced, the effects cleared and the new sound
// read), at 192 kHz / 64 frames with every effect on.
// Counters: pct_realtime (per cent of one core the road takes in real time), ns_per_voice_sample
// (its time per sample and sounding voice, or per sample with none), worst_block_pct (the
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
#include <cstdint>
#include <memory>
#include <span>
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

enum class Sound { init, all_effects, fof_worst, bench_patch, busiest_grains, silent };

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
    if (sound == Sound::bench_patch || sound == Sound::busiest_grains) {
        set_plain(p.breath, 0.0);
        set_plain(p.jitter, 0.0);
        set_plain(p.vib_d, 0.0);
    }
    if (sound == Sound::busiest_grains) set_plain(p.len, p.len.range().unnormalize(1.0f));
}

// The eight held notes: high ones for the FOF worst case, G3 ... G4 for the benchmark patch and an
// octave higher for the busiest grains, where 100 ms outlasts 30 periods.
std::vector<std::uint8_t> held_keys(Sound sound) {
    switch (sound) {
    case Sound::silent: return {};
    case Sound::bench_patch: return {55, 57, 59, 60, 62, 64, 65, 67};
    case Sound::busiest_grains: return {67, 69, 71, 72, 74, 76, 77, 79};
    case Sound::fof_worst: return {72, 75, 78, 81, 84, 87, 90, 93};
    case Sound::init:
    case Sound::all_effects: break;
    }
    return {48, 51, 54, 57, 60, 63, 66, 69};
}

// A plug-in activated at the benchmark's rate with the sound configured, and one output block.
class Rig {
public:
    Rig(benchmark::State& state, Sound sound)
        : block_(static_cast<std::uint32_t>(state.range(0))),
          rate_(static_cast<float>(state.range(1))),
          plugin_(KavriPlugin::make_default()),
          left_(block_),
          right_(block_) {
        (void)plugin_->initialize(rate_);
        for (const auto& hp : plugin_->params().entries()) {
            hp.param->set_sample_rate(rate_);
            hp.param->snap_smoother();
        }
        configure(*plugin_, sound);
        plugin_->reset();
        for (const std::uint8_t key : held_keys(sound)) {
            framework::NoteEvent e;
            e.kind = framework::NoteEventKind::note_on;
            e.note = key;
            e.velocity = 0.8f;
            notes_.push_back(e);
        }
    }

    [[nodiscard]] KavriPlugin& plugin() noexcept { return *plugin_; }
    [[nodiscard]] float rate() const noexcept { return rate_; }
    [[nodiscard]] std::uint32_t block() const noexcept { return block_; }
    [[nodiscard]] double block_seconds() const noexcept {
        return static_cast<double>(block_) / static_cast<double>(rate_);
    }

    void play_notes() { process(notes_); }
    void process(std::span<const framework::NoteEvent> events = {}) {
        float* channels[2] = {left_.data(), right_.data()};
        const framework::AudioOutput out{std::span<float* const>(channels, 2), block_};
        plugin_->process(out, {events, std::nullopt, &latency_});
        benchmark::DoNotOptimize(left_.data());
        benchmark::ClobberMemory();
    }
    void run_for(double seconds) {
        for (double done = 0.0; done < seconds; done += block_seconds()) process();
    }

private:
    std::uint32_t block_;
    float rate_;
    std::unique_ptr<KavriPlugin> plugin_;
    std::vector<float> left_, right_;
    std::vector<framework::NoteEvent> notes_;
    framework::LatencyChannel latency_;
};

// Wall and thread CPU time of one call.
struct Timed {
    double seconds = 0.0;
    double cpu_seconds = 0.0;
};
template <class F>
Timed time_call(F&& f) {
    const double c0 = thread_cpu_seconds();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(), thread_cpu_seconds() - c0};
}

void engine(benchmark::State& state, Sound sound) {
    Rig rig(state, sound);
    const framework::ScopedFlushDenormals flush;
    rig.play_notes();
    // Half a second to reach the steady state of envelopes, grains and effect tails.
    rig.run_for(0.5);

    const RealtimeScheduling realtime;
    double worst = 0.0;
    double worst_cpu = 0.0;
    double total = 0.0;
    for (auto _ : state) {
        const Timed t = time_call([&] { rig.process(); });
        total += t.seconds;
        worst = std::max(worst, t.seconds);
        worst_cpu = std::max(worst_cpu, t.cpu_seconds);
    }
    const double audio_seconds = static_cast<double>(state.iterations()) * rig.block_seconds();
    state.counters["pct_realtime"] = 100.0 * total / audio_seconds;
    state.counters["worst_block_pct"] = 100.0 * worst / rig.block_seconds();
    state.counters["worst_block_cpu_pct"] = 100.0 * worst_cpu / rig.block_seconds();
    const auto& voices = rig.plugin().voices();
    const auto sounding = std::count_if(voices.begin(), voices.end(), [](const auto& v) { return v.active; });
    state.counters["voices"] = static_cast<double>(sounding);
    state.counters["ns_per_voice_sample"] =
        1e9 * total /
        (audio_seconds * static_cast<double>(rig.rate()) * static_cast<double>(std::max<long>(1, sounding)));
}

void preset_change(benchmark::State& state, Sound sound) {
    Rig rig(state, sound);
    const framework::ScopedFlushDenormals flush;
    const RealtimeScheduling realtime;
    double worst = 0.0;
    double worst_cpu = 0.0;
    std::vector<double> clear_blocks;
    for (auto _ : state) {
        rig.play_notes();
        rig.run_for(2.6);
        rig.plugin().kavri_params().sound_changed.store(true);
        double iteration_worst = 0.0;
        for (int b = 0; b < 16; ++b) {
            const bool clears = rig.plugin().sound_fading() && rig.plugin().sound_fade_frames_left() <= rig.block();
            const Timed t = time_call([&] { rig.process(); });
            if (clears) clear_blocks.push_back(t.seconds);
            iteration_worst = std::max(iteration_worst, t.seconds);
            worst_cpu = std::max(worst_cpu, t.cpu_seconds);
        }
        worst = std::max(worst, iteration_worst);
        state.SetIterationTime(iteration_worst);
    }
    std::sort(clear_blocks.begin(), clear_blocks.end());
    const double clear_median = clear_blocks.empty() ? 0.0 : clear_blocks[clear_blocks.size() / 2];
    state.counters["clear_block_pct"] = 100.0 * clear_median / rig.block_seconds();
    state.counters["worst_block_pct"] = 100.0 * worst / rig.block_seconds();
    state.counters["worst_block_cpu_pct"] = 100.0 * worst_cpu / rig.block_seconds();
}

// One block out of line, so that callgrind counts it alone (bench/frame-cost).
[[gnu::noinline]] void timed_frame(Rig& rig) { rig.process(); }

enum class ChangeBlock { steady, changed, cleared };

// The instructions of one block around a sound change (ChangeBlock), after the playing that
// preset_change does first.
void change_block_cost(benchmark::State& state, Sound sound, ChangeBlock which) {
    Rig rig(state, sound);
    const framework::ScopedFlushDenormals flush;
    rig.play_notes();
    rig.run_for(2.6);
    for (auto _ : state) {
        if (which != ChangeBlock::steady) rig.plugin().kavri_params().sound_changed.store(true);
        if (which == ChangeBlock::cleared) {
            // Up to the block in which the fade ends.
            rig.process();
            while (rig.plugin().sound_fade_frames_left() > rig.block()) rig.process();
        }
        timed_frame(rig);
    }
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
BENCHMARK_CAPTURE(engine, bench_patch_8_voices, Sound::bench_patch)->Apply(arguments);
BENCHMARK_CAPTURE(engine, busiest_grains_8_voices, Sound::busiest_grains)->Apply(arguments);
BENCHMARK_CAPTURE(engine, no_voice, Sound::silent)->Apply(arguments);

void preset_change_arguments(benchmark::internal::Benchmark* b) {
    b->Args({64, 48000})->Args({64, 192000})->Args({256, 384000})->Args({512, 768000});
    b->ArgNames({"block", "rate"})->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(6);
}
BENCHMARK_CAPTURE(preset_change, init, Sound::init)->Apply(preset_change_arguments);
BENCHMARK_CAPTURE(preset_change, all_effects, Sound::all_effects)->Apply(preset_change_arguments);
BENCHMARK_CAPTURE(change_block_cost, steady, Sound::all_effects, ChangeBlock::steady)
    ->Args({64, 192000})
    ->ArgNames({"block", "rate"});
BENCHMARK_CAPTURE(change_block_cost, changed, Sound::all_effects, ChangeBlock::changed)
    ->Args({64, 192000})
    ->ArgNames({"block", "rate"});
BENCHMARK_CAPTURE(change_block_cost, cleared, Sound::all_effects, ChangeBlock::cleared)
    ->Args({64, 192000})
    ->ArgNames({"block", "rate"});
