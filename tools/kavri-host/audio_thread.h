// A thread of its own for the plug-in's audio-thread calls, so a strict host can tell the
// plug-in which thread it is on; each job runs to its end before run() returns.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace kavri_host {

// One job at a time passes through two counters that the threads wait on directly, so a hand-off
// costs a wake-up each way and no lock: at small blocks it is a job per block.
class AudioThread {
public:
    AudioThread();
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    void run(const std::function<void()>& job);
    // Ends the thread: from now on every job runs on the thread that called this, which becomes
    // the audio thread too. For an offline render, which has no deadline and would pay two
    // wake-ups a block. Before the first job.
    void run_on_caller();
    // Any thread.
    [[nodiscard]] std::thread::id id() const { return id_.load(std::memory_order_acquire); }

private:
    void loop();
    void stop();

    const std::function<void()>* job_ = nullptr;  // published by `posted_`
    bool quit_ = false;                           // published by `posted_`
    std::atomic<std::uint32_t> posted_{0};        // jobs handed over
    std::atomic<std::uint32_t> finished_{0};      // jobs run to their end
    std::thread thread_;
    std::atomic<std::thread::id> id_;  // the thread the jobs run on
};

}  // namespace kavri_host
