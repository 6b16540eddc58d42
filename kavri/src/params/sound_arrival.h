// A whole new sound reaches the parameters one value at a time, from the editor's load or paste
// and from the host's state load alike. This tells the audio thread that one is on its way, so
// that no block plays part of the old sound and part of the new: a block reads the parameters
// only when no sound is on its way, and a sound begins only once no block is reading. A block
// that finds one on its way reads nothing and plays on with what the last whole reading gave.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace kavri::params {

class SoundArrival {
public:
    // Any thread but the audio thread, for the whole of one sound's writing: from before its first
    // value moves to after its last has landed, however the scope is left (an exception too).
    //
    // Writers take turns: some hosts load a state off the main thread while the editor pastes, and
    // two sounds written at once would leave one of neither. A later writer waits for the earlier
    // one to land, and blocks read neither until the later has landed too. The same thread may
    // open a scope inside its own: the sound is on its way until the outer one closes.
    //
    // Opening returns once a block that began reading before it has finished, so that it reads
    // none of the new values. That is a block start's reading, a few microseconds, unless the
    // audio thread was taken off the processor inside it; the wait then yields and sleeps, so a
    // stalled audio thread costs no core. The audio thread itself never waits.
    class Arrival {
    public:
        explicit Arrival(SoundArrival& arrival) : counted_(arrival), turn_(arrival.turn_) {
            arrival.wait_for_reading();
        }
        Arrival(const Arrival&) = delete;
        Arrival& operator=(const Arrival&) = delete;

    private:
        // Counted from before its turn comes, so that no block reads between two sounds that
        // follow one another, and until after its turn has passed, however the scope ends.
        struct Counted {
            explicit Counted(SoundArrival& arrival) noexcept : arrival_(arrival) {
                // Sequentially consistent on both sides: either a block sees the sound on its
                // way, or this writer sees the block reading.
                arrival_.writers_.fetch_add(1, std::memory_order_seq_cst);
            }
            ~Counted() { arrival_.writers_.fetch_sub(1, std::memory_order_release); }
            Counted(const Counted&) = delete;
            Counted& operator=(const Counted&) = delete;
            SoundArrival& arrival_;
        };
        Counted counted_;
        std::unique_lock<std::recursive_mutex> turn_;
    };

    // Any thread: for the editor's and the tests' checks.
    [[nodiscard]] bool on_its_way() const noexcept { return writers() > 0; }
    // Any thread, for the tests' checks: the writers with a sound on its way, or waiting for
    // their turn to write one.
    [[nodiscard]] int writers() const noexcept { return writers_.load(std::memory_order_acquire); }

    // Audio thread: one block's reading of the parameters, from before the first value is read to
    // after the last.
    class Reading {
    public:
        explicit Reading(SoundArrival& arrival) noexcept : arrival_(arrival) {
            arrival_.reading_.store(true, std::memory_order_seq_cst);
            whole_ = arrival_.writers_.load(std::memory_order_seq_cst) == 0;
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
    void wait_for_reading() const noexcept {
        std::chrono::microseconds nap{20};
        for (int turn = 0; reading_.load(std::memory_order_seq_cst); ++turn) {
            if (turn < yields_before_sleeping) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(nap);
                nap = std::min(nap * 2, longest_nap);
            }
        }
    }

    // A reading that is still on after this many yields was cut off the processor: sleep, in naps
    // that grow to a millisecond, a delay no load notices.
    static constexpr int yields_before_sleeping = 64;
    static constexpr std::chrono::microseconds longest_nap{1000};

    std::recursive_mutex turn_;
    std::atomic<int> writers_{0};
    std::atomic<bool> reading_{false};
};

}  // namespace kavri::params
