#include "framework/src/vst3/notice_courier.h"

#include <utility>

namespace framework::vst3 {

NoticeCourier::NoticeCourier(std::function<void()> deliver, std::chrono::milliseconds interval)
    : deliver_(std::move(deliver)), interval_(interval) {}

NoticeCourier::~NoticeCourier() { stop(); }

void NoticeCourier::start() {
    if (thread_.joinable()) return;
    {
        const std::lock_guard lock(wake_mutex_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { run(); });
}

void NoticeCourier::stop() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(wake_mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A host that tears the plug-in down from inside a notice: the thread ends once it returns.
    if (thread_.get_id() == std::this_thread::get_id()) {
        thread_.detach();
        return;
    }
    thread_.join();
}

void NoticeCourier::run() {
    std::unique_lock wake_lock(wake_mutex_);
    while (!stopping_) {
        // A timed wait: the audio thread records a new latency without waking anyone.
        if (wake_.wait_for(wake_lock, interval_, [this] { return stopping_; })) break;
        wake_lock.unlock();
        if (carrying_.load(std::memory_order_acquire) && calls_.load(std::memory_order_acquire) == 0) {
            const std::lock_guard delivery_lock(delivery_);
            deliver_();
        }
        rounds_.fetch_add(1, std::memory_order_acq_rel);
        wake_lock.lock();
    }
}

}  // namespace framework::vst3
