// How long a whole sound's hand-over waits for the audio thread, and what the wait costs the
// writer's own thread. "Time" is the wait as a clock sees it, "CPU" what the writer's thread
// spent: against an audio thread that was taken off the processor inside its reading, the wait is
// as long as the stall, but the CPU column stays far below it, since the writer yields and then
// sleeps instead of spinning a core.
#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "kavri/src/params/sound_arrival.h"

namespace {

using kavri::params::SoundArrival;

// No block reading: the hand-over alone.
void BM_HandOverWithNoBlockReading(benchmark::State& state) {
    SoundArrival arrival;
    for (auto _ : state) {
        const SoundArrival::Arrival hand_over(arrival);
        benchmark::DoNotOptimize(&hand_over);
    }
}
BENCHMARK(BM_HandOverWithNoBlockReading);

// An audio thread that runs blocks as a host calls them: a block start's reading of a few hundred
// values, then the rest of the block away from the parameters.
void BM_HandOverWhileBlocksRun(benchmark::State& state) {
    SoundArrival arrival;
    std::array<std::atomic<float>, 512> values{};
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        float sum = 0.0f;
        while (!stop.load(std::memory_order_relaxed)) {
            {
                const SoundArrival::Reading reading(arrival);
                if (reading.whole()) {
                    for (const auto& v : values) sum += v.load(std::memory_order_relaxed);
                }
            }
            benchmark::DoNotOptimize(sum);
            std::this_thread::sleep_for(std::chrono::microseconds(state.range(0)));
        }
    });
    for (auto _ : state) {
        const SoundArrival::Arrival hand_over(arrival);
        for (auto& v : values) v.store(1.0f, std::memory_order_relaxed);
    }
    stop = true;
    audio.join();
}
BENCHMARK(BM_HandOverWhileBlocksRun)->Arg(50)->Arg(1000);

// An audio thread taken off the processor inside its reading for the argument's microseconds:
// each hand-over opens just after the reading began, and waits for the stall to end.
class StalledAudioThread {
public:
    StalledAudioThread(SoundArrival& arrival, std::chrono::microseconds stall)
        : arrival_(arrival), stall_(stall), thread_([this] { run(); }) {}
    ~StalledAudioThread() {
        stop_.store(true);
        asked_.fetch_add(1);
        asked_.notify_one();
        thread_.join();
    }
    StalledAudioThread(const StalledAudioThread&) = delete;
    StalledAudioThread& operator=(const StalledAudioThread&) = delete;

    // Returns once the audio thread is inside its stalled reading.
    void stall_now() {
        const std::uint64_t asked = asked_.fetch_add(1) + 1;
        asked_.notify_one();
        while (inside_.load(std::memory_order_acquire) != asked) std::this_thread::yield();
    }

private:
    void run() {
        std::uint64_t served = 0;
        for (;;) {
            asked_.wait(served);
            if (stop_.load()) return;
            ++served;
            const SoundArrival::Reading reading(arrival_);
            inside_.store(served, std::memory_order_release);
            std::this_thread::sleep_for(stall_);
        }
    }

    SoundArrival& arrival_;
    std::chrono::microseconds stall_;
    std::atomic<std::uint64_t> asked_{0};
    std::atomic<std::uint64_t> inside_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void BM_HandOverAgainstAStalledReading(benchmark::State& state) {
    SoundArrival arrival;
    StalledAudioThread audio(arrival, std::chrono::microseconds(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        audio.stall_now();
        state.ResumeTiming();
        const SoundArrival::Arrival hand_over(arrival);
        benchmark::DoNotOptimize(&hand_over);
    }
}
BENCHMARK(BM_HandOverAgainstAStalledReading)->Arg(200)->Arg(4000)->Arg(24000)->Iterations(40);

}  // namespace
