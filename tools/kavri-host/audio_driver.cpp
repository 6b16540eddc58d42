/*
 * Plays the audio thread of a host: it has the plugin process one silent-handed block after
 * another at the pace of the sample rate, and publishes the peak, the bad samples and the block
 * count. hold() returns once no block is running, and release() lets the thread go on. The mutex
 * guards the flags but is free during a block; the destructor stops and joins the thread.
 */
#include "tools/kavri-host/audio_driver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace kavri_host {

// The thread starts here and uses the other members at once, so they must be declared before
// thread_.
AudioDriver::AudioDriver(PluginInstance& instance, double sample_rate, std::uint32_t block)
    : instance_(instance), rate_(sample_rate), block_(block), thread_([this] { run(); }) {}

AudioDriver::~AudioDriver() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void AudioDriver::hold() {
    std::unique_lock lock(mutex_);
    held_ = true;
    changed_.wait(lock, [this] { return !in_block_; });
}

void AudioDriver::release() {
    {
        std::lock_guard lock(mutex_);
        held_ = false;
    }
    changed_.notify_all();
}

void AudioDriver::run() {
    using Clock = std::chrono::steady_clock;
    // 512 frames at 48000 Hz give about 10.7 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(block_ / rate_));
    std::vector<float> left, right;
    const std::vector<HostEvent> none;
    auto next = Clock::now();
    std::unique_lock lock(mutex_);
    for (;;) {
        // The block's time, unless a hold or the end comes first.
        changed_.wait_until(lock, next, [this] { return stop_ || held_; });
        if (stop_) return;
        if (held_) {
            changed_.wait(lock, [this] { return stop_ || !held_; });
            // Restarts the schedule, so time spent held isn't made up.
            next = Clock::now();
            continue;
        }
        in_block_ = true;
        lock.unlock();
        if (!instance_.process(none, block_, std::nullopt, left, right)) instance_.problem("process returned an error");
        float peak = 0.0f;
        for (std::size_t i = 0; i < left.size(); ++i) {
            for (const float x : {left[i], right[i]}) {
                if (!std::isfinite(x) || std::fabs(x) > 4.0f)
                    bad_.fetch_add(1);
                else
                    peak = std::max(peak, std::fabs(x));
            }
        }
        // The peak of this block alone, without its bad samples.
        peak_.store(peak);
        blocks_.fetch_add(1);
        lock.lock();
        in_block_ = false;
        changed_.notify_all();
        // A machine too busy to keep up skips blocks rather than racing to catch up.
        next = std::max(next + period, Clock::now() - period);
    }
}

}  // namespace kavri_host
