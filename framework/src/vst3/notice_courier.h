// A thread of the plug-in's own that tells the host what is waiting for it while the host offers
// no run loop to carry the notice timer (Ardour offers one only once an editor has been opened).
// It tells only while none of the host's calls that count themselves in is running, so a notice
// never arrives before the call that gave rise to it has returned; and nothing a host's call does
// here waits for it, so a host that holds a lock around its call and takes the same lock in its
// handler is made to wait, never to deadlock. Only a change of what a delivery reads (the handler)
// and stop wait for a delivery under way.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace framework::vst3 {

class NoticeCourier {
public:
    // `deliver` runs on the courier's thread, once per interval while it carries the notices.
    NoticeCourier(std::function<void()> deliver, std::chrono::milliseconds interval);
    ~NoticeCourier();
    NoticeCourier(const NoticeCourier&) = delete;
    NoticeCourier& operator=(const NoticeCourier&) = delete;

    // Main thread: starts the thread if it is not running; it allocates and may fail (throws).
    void start();
    // Main thread: stops the thread, once a delivery under way has returned.
    void stop();
    // Any thread: whether the courier tells the host (no run loop does it).
    void carry(bool carrying) noexcept { carrying_.store(carrying, std::memory_order_release); }
    // Main thread: runs `change` while no delivery is under way.
    template <typename Change>
    void between_deliveries(Change&& change) {
        const std::lock_guard lock(delivery_);
        change();
    }

    // One of the host's calls into the plug-in, counted in for as long as it lasts. Lock-free, for
    // the audio thread too.
    class HostCall {
    public:
        explicit HostCall(std::atomic<int>& calls) noexcept : calls_(calls) {
            calls_.fetch_add(1, std::memory_order_acq_rel);
        }
        ~HostCall() { calls_.fetch_sub(1, std::memory_order_acq_rel); }
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;

    private:
        std::atomic<int>& calls_;
    };
    [[nodiscard]] HostCall host_call() noexcept { return HostCall(calls_); }

    // How many intervals the thread has gone through, delivering or not.
    [[nodiscard]] std::uint64_t rounds() const noexcept { return rounds_.load(std::memory_order_acquire); }

private:
    void run();

    std::function<void()> deliver_;
    std::chrono::milliseconds interval_;
    std::mutex wake_mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;  // guarded by wake_mutex_
    std::mutex delivery_;
    std::atomic<bool> carrying_{false};
    std::atomic<int> calls_{0};
    std::atomic<std::uint64_t> rounds_{0};
    std::thread thread_;
};

}  // namespace framework::vst3
