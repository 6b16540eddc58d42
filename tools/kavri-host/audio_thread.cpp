/*
 * Hands each job from the calling thread to a worker by raising one counter, then sleeps on a
 * second counter until the worker has stored the same number there.
 */
#include "tools/kavri-host/audio_thread.h"

namespace kavri_host {

AudioThread::AudioThread() : thread_([this] { loop(); }) { id_.store(thread_.get_id(), std::memory_order_release); }

AudioThread::~AudioThread() { stop(); }

void AudioThread::stop() {
    if (!thread_.joinable()) return;
    quit_ = true;
    posted_.fetch_add(1, std::memory_order_release);
    posted_.notify_one();
    thread_.join();
}

void AudioThread::run_on_caller() {
    stop();
    id_.store(std::this_thread::get_id(), std::memory_order_release);
}

void AudioThread::run(const std::function<void()>& job) {
    if (!thread_.joinable()) {
        job();
        return;
    }
    job_ = &job;
    // The ticket is the new count: after three finished jobs this one is 4, and the caller sleeps
    // until finished_ reads 4. job_ is set first so that this release makes it visible to the
    // loop.
    const std::uint32_t ticket = posted_.fetch_add(1, std::memory_order_release) + 1;
    posted_.notify_one();
    for (std::uint32_t seen = finished_.load(std::memory_order_acquire); seen != ticket;
         seen = finished_.load(std::memory_order_acquire)) {
        finished_.wait(seen, std::memory_order_acquire);
    }
}

void AudioThread::loop() {
    std::uint32_t taken = 0;
    for (;;) {
        posted_.wait(taken, std::memory_order_acquire);
        taken = posted_.load(std::memory_order_acquire);
        if (quit_) return;
        (*job_)();
        finished_.store(taken, std::memory_order_release);
        finished_.notify_one();
    }
}

}  // namespace kavri_host
