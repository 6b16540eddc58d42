// Plays the part of a sound card while an editor is open: blocks of silence in, one every block
// period, through the instance's process (on its audio thread), on a thread of its own. The main
// thread can hold it while it re-activates the instance.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "tools/kavri-host/plugin_instance.h"

namespace kavri_host {

class AudioDriver {
public:
    AudioDriver(PluginInstance& instance, double sample_rate, std::uint32_t block);
    ~AudioDriver();
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

    // Main thread: no block runs between hold and release.
    void hold();
    void release();
    [[nodiscard]] std::uint64_t blocks() const { return blocks_.load(); }
    // Samples that were not finite or beyond ±4.
    [[nodiscard]] std::uint64_t bad_samples() const { return bad_.load(); }
    // The largest magnitude of the last block's samples (what the host would hear now).
    [[nodiscard]] float last_peak() const { return peak_.load(); }

private:
    void run();

    PluginInstance& instance_;
    double rate_;
    std::uint32_t block_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stop_ = false;
    bool held_ = false;
    bool in_block_ = false;
    std::atomic<std::uint64_t> blocks_{0};
    std::atomic<std::uint64_t> bad_{0};
    std::atomic<float> peak_{0.0f};
    std::thread thread_;
};

}  // namespace kavri_host
