// Where the audio thread and the open editors meet over the display data (the voice display, the
// live sources and destinations, the held notes, the rotor pair and the scope ring): how many
// editors watch, for nothing is published while none does, and the sequence number of the last
// block whose display data differed from the one before, which an editor compares with the
// number it last showed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace kavri::lib {

class DisplayFeed {
public:
    // Main thread.
    [[nodiscard]] static std::shared_ptr<DisplayFeed> create() { return std::make_shared<DisplayFeed>(); }

    // Editor thread: one editor watches while its `Watch` lives.
    class Watch {
    public:
        explicit Watch(std::shared_ptr<DisplayFeed> feed) : feed_(std::move(feed)) {
            if (feed_) feed_->watchers_.fetch_add(1, std::memory_order_acq_rel);
        }
        ~Watch() {
            if (feed_) feed_->watchers_.fetch_sub(1, std::memory_order_acq_rel);
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        std::shared_ptr<DisplayFeed> feed_;
    };

    // Audio thread.
    [[nodiscard]] bool watched() const noexcept { return watchers_.load(std::memory_order_acquire) > 0; }
    // Audio thread, after the block's display data are stored: the readers may look.
    void advance() noexcept {
        sequence_.store(sequence_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    // Any thread.
    [[nodiscard]] std::uint64_t sequence() const noexcept { return sequence_.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> watchers_{0};
    std::atomic<std::uint64_t> sequence_{0};
};

}  // namespace kavri::lib
