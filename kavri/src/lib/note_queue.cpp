/*
 * Admits editor events to the ring by counting free slots against the notes still down, and keeps
 * the held-note bits for the other direction. editor_down_ and down_count_ change together in
 * push(), and release_editor_notes() reads them to find the note-offs still owed. The atomic held_
 * words are independent of both.
 */
#include "kavri/src/lib/note_queue.h"

namespace kavri::lib {

namespace {
constexpr std::uint64_t bit_of(std::uint8_t note) noexcept { return std::uint64_t{1} << (note % 64); }
}  // namespace

NoteQueue::NoteQueue() {
    for (auto& w : held_) w.store(0, std::memory_order_relaxed);
}

bool NoteQueue::push(const GuiNoteEvent& event) noexcept {
    if (event.note > 127) return false;
    std::uint64_t& word = editor_down_[event.note / 64];
    const bool down = (word & bit_of(event.note)) != 0;
    // The audio thread only frees slots meanwhile, so the room seen here is never too large.
    const std::size_t room = capacity - ring_.size();
    if (event.is_note_off()) {
        // A held note's off always fits: the room never falls below the notes held.
        if (!down && room <= down_count_) return false;
    } else {
        // With three notes down, a fourth needs five free slots: one for itself and four for the
        // note-offs. Striking a note that is already down adds no further note-off to reserve.
        const std::size_t held_after = down_count_ + (down ? 0 : 1);
        if (room < held_after + 1) return false;
    }
    // The bookkeeping follows only once the ring has taken the event, so a refused one leaves the
    // note marked as it was.
    if (!ring_.push(event)) return false;
    if (event.is_note_off() && down) {
        word &= ~bit_of(event.note);
        --down_count_;
    } else if (!event.is_note_off() && !down) {
        word |= bit_of(event.note);
        ++down_count_;
    }
    return true;
}

void NoteQueue::release_editor_notes() noexcept {
    for (std::uint8_t n = 0; n < 128; ++n) {
        if ((editor_down_[n / 64] & bit_of(n)) != 0) (void)push(GuiNoteEvent::off(n));
    }
}

void NoteQueue::set_held(std::uint8_t note) noexcept {
    if (note > 127) return;
    held_[note / 64].fetch_or(bit_of(note), std::memory_order_seq_cst);
}

void NoteQueue::clear_held(std::uint8_t note) noexcept {
    if (note > 127) return;
    held_[note / 64].fetch_and(~bit_of(note), std::memory_order_seq_cst);
}

bool NoteQueue::is_held(std::uint8_t note) const noexcept {
    if (note > 127) return false;
    return (held_[note / 64].load(std::memory_order_seq_cst) & bit_of(note)) != 0;
}

std::array<bool, 128> NoteQueue::held_note_flags() const noexcept {
    std::array<bool, 128> flags{};
    // Each word is loaded once, so the 64 flags taken from it belong to one moment.
    const std::uint64_t lo = held_[0].load(std::memory_order_seq_cst);
    const std::uint64_t hi = held_[1].load(std::memory_order_seq_cst);
    for (std::size_t n = 0; n < 64; ++n) {
        flags[n] = ((lo >> n) & 1U) != 0;
        flags[n + 64] = ((hi >> n) & 1U) != 0;
    }
    return flags;
}

}  // namespace kavri::lib
