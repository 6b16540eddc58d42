// A whole new sound reaches the parameters one value at a time, from the editor's load or paste
// and from the host's state load alike. This tells the audio thread that one is on its way, so
// that no block plays part of the old sound and part of the new: a block reads the parameters
// only when no sound is on its way, and a sound begins only once no block is reading. A block
// that finds one on its way reads nothing and plays on with what the last whole reading gave.
#pragma once

#include <atomic>
#include <thread>

namespace kavri::params {

class SoundArrival {
public:
    // Main (GUI) thread, the only writer. A sound is on its way from now on; returns once a
    // block that began reading before it has finished, so that it reads none of the new values.
    // That wait is a block start's reading, a few microseconds; the audio thread never waits.
    void begin() noexcept {
        if (on_its_way_.load(std::memory_order_relaxed)) return;
        // Sequentially consistent on both sides: either the block sees the sound on its way, or
        // this sees the block reading.
        on_its_way_.store(true, std::memory_order_seq_cst);
        while (reading_.load(std::memory_order_seq_cst)) std::this_thread::yield();
    }
    // Main thread: all of it has arrived (nothing when none was on its way).
    void end() noexcept { on_its_way_.store(false, std::memory_order_release); }

    // Any thread: for the editor's and the tests' checks.
    [[nodiscard]] bool on_its_way() const noexcept { return on_its_way_.load(std::memory_order_acquire); }

    // Audio thread: one block's reading of the parameters, from before the first value is read to
    // after the last.
    class Reading {
    public:
        explicit Reading(SoundArrival& arrival) noexcept : arrival_(arrival) {
            arrival_.reading_.store(true, std::memory_order_seq_cst);
            whole_ = !arrival_.on_its_way_.load(std::memory_order_seq_cst);
        }
        ~Reading() { arrival_.reading_.store(false, std::memory_order_release); }
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

        // False while a sound is on its way: the block must read no parameter.
        [[nodiscard]] bool whole() const noexcept { return whole_; }

    private:
        SoundArrival& arrival_;
        bool whole_ = true;
    };

private:
    std::atomic<bool> on_its_way_{false};
    std::atomic<bool> reading_{false};
};

}  // namespace kavri::params
