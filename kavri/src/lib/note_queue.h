// Notes played in the editor on their way to the audio thread, and the held-note bits on their way
// back. The notes travel through a fixed single-producer, single-consumer ring, so neither side
// allocates, locks or waits for the other. A full ring refuses note-ons, never a note-off: a
// note-on is taken only while the ring keeps a free slot for the note-off of every note the
// editor holds down, its own included.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "framework/src/util/spsc_ring.h"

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
    // Room for a note-off of each of the 128 notes and as many note-ons again.
    static constexpr std::size_t capacity = 256;

    NoteQueue();
    NoteQueue(const NoteQueue&) = delete;
    NoteQueue& operator=(const NoteQueue&) = delete;

    // Main thread.
    [[nodiscard]] static std::shared_ptr<NoteQueue> create() { return std::make_shared<NoteQueue>(); }

    // Editor thread (the one producer): queues one event; false when it was dropped. Notes outside
    // 0 ... 127 are dropped, since no voice could play them, and so is a note-on that would take
    // the room kept for note-offs.
    bool push(const GuiNoteEvent& event) noexcept;

    // Editor thread, when its window closes: a note-off for every note it pushed on and not off
    // yet, so that no note played in the editor keeps sounding without a keyboard to release it.
    void release_editor_notes() noexcept;

    // Audio thread (the one consumer): hands the queued events to `apply` in order, at most one
    // ring's worth, so an editor that keeps pushing cannot hold the block; how many came.
    template <class Apply>
    std::size_t drain(Apply&& apply) noexcept {
        std::size_t taken = 0;
        while (taken < capacity) {
            const std::optional<GuiNoteEvent> e = ring_.pop();
            if (!e) break;
            apply(*e);
            ++taken;
        }
        return taken;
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

private:
    framework::SpscRing<GuiNoteEvent, capacity> ring_;
    // Editor thread only: the notes pushed on and not off, and how many they are.
    std::array<std::uint64_t, 2> editor_down_{0, 0};
    std::size_t down_count_ = 0;
    std::array<std::atomic<std::uint64_t>, 2> held_{};
};

// The 128 held-note flags of a queue (flag n = note n).
[[nodiscard]] inline std::array<bool, 128> held_note_flags(const NoteQueue& queue) noexcept {
    return queue.held_note_flags();
}

}  // namespace kavri::lib
