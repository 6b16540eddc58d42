// Notes played in the editor on their way to the audio thread, and the held-note bits on their way
// back. Both sides only try-lock the list: the audio thread gives up, so a busy editor delays its
// notes by a block instead of stalling the audio, and the editor retries. An editor waiting in
// lock() would make every unlock on the audio thread a futex wake call into the kernel.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kavri::lib {

struct GuiNoteEvent {
    static constexpr std::uint8_t note_off_bit = 1;

    std::uint8_t kind = 0;  // bit 0 set: note off
    std::uint8_t note = 0;  // 0 ... 127
    float velocity = 0.0f;  // ignored for note off

    [[nodiscard]] bool is_note_off() const noexcept { return (kind & note_off_bit) != 0; }
    [[nodiscard]] static GuiNoteEvent on(std::uint8_t note, float velocity) noexcept { return {0, note, velocity}; }
    [[nodiscard]] static GuiNoteEvent off(std::uint8_t note) noexcept { return {note_off_bit, note, 0.0f}; }
};

// The velocity of a note played on the on-screen keyboard.
inline constexpr float editor_note_velocity = 0.7f;

class NoteQueue {
public:
    NoteQueue();
    NoteQueue(const NoteQueue&) = delete;
    NoteQueue& operator=(const NoteQueue&) = delete;

    // Main thread.
    [[nodiscard]] static std::shared_ptr<NoteQueue> create() { return std::make_shared<NoteQueue>(); }

    // Editor thread: appends one event (the list grows when it must). Notes outside 0 ... 127 are
    // dropped, since no voice could play them.
    void push(const GuiNoteEvent& event);

    // Editor thread, when its window closes: a note-off for every note it pushed on and not off
    // yet, so that no note played in the editor keeps sounding without a keyboard to release it.
    void release_editor_notes();

    // Audio thread: hands every queued event to `apply` in order and empties the list, keeping its
    // storage; false when the editor held the lock (the events wait for a later block).
    template <class Apply>
    bool drain(Apply&& apply) noexcept {
        std::unique_lock lock(mutex_, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        for (const GuiNoteEvent& e : pending_) apply(e);
        pending_.clear();
        return true;
    }

    // Audio thread: held-note bits, set at note on, cleared at release and choke.
    void set_held(std::uint8_t note) noexcept;
    void clear_held(std::uint8_t note) noexcept;

    // Any thread. The editor may see one word updated before the other.
    [[nodiscard]] bool is_held(std::uint8_t note) const noexcept;
    [[nodiscard]] std::array<bool, 128> held_note_flags() const noexcept;
    // The two words of bits as they stand (bit n of word n / 64 is note n).
    [[nodiscard]] std::array<std::uint64_t, 2> held_bits() const noexcept {
        return {held_[0].load(std::memory_order_seq_cst), held_[1].load(std::memory_order_seq_cst)};
    }

    // For tests of the try-lock: the mutex the editor takes around a push.
    [[nodiscard]] std::mutex& mutex_for_testing() noexcept { return mutex_; }

private:
    // Editor thread: takes the mutex by retrying a try-lock, so it never queues as a waiter.
    [[nodiscard]] std::unique_lock<std::mutex> lock_for_editor() noexcept;

    std::mutex mutex_;
    std::vector<GuiNoteEvent> pending_;               // guarded by mutex_
    std::array<std::uint64_t, 2> editor_down_{0, 0};  // guarded by mutex_: pushed on, not off
    std::array<std::atomic<std::uint64_t>, 2> held_{};
};

// The 128 held-note flags of a queue (flag n = note n).
[[nodiscard]] inline std::array<bool, 128> held_note_flags(const NoteQueue& queue) noexcept {
    return queue.held_note_flags();
}

}  // namespace kavri::lib
