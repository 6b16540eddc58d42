#include "kavri/src/lib/note_queue.h"

#include <thread>

namespace kavri::lib {

namespace {
constexpr std::uint64_t bit_of(std::uint8_t note) noexcept { return std::uint64_t{1} << (note % 64); }
}  // namespace

NoteQueue::NoteQueue() {
    pending_.reserve(64);
    for (auto& w : held_) w.store(0, std::memory_order_relaxed);
}

void NoteQueue::push(const GuiNoteEvent& event) {
    if (event.note > 127) return;
    const auto lock = lock_for_editor();
    pending_.push_back(event);
    std::uint64_t& word = editor_down_[event.note / 64];
    if (event.is_note_off()) {
        word &= ~bit_of(event.note);
    } else {
        word |= bit_of(event.note);
    }
}

void NoteQueue::release_editor_notes() {
    const auto lock = lock_for_editor();
    for (std::uint8_t n = 0; n < 128; ++n) {
        std::uint64_t& word = editor_down_[n / 64];
        if ((word & bit_of(n)) != 0) {
            pending_.push_back(GuiNoteEvent::off(n));
            word &= ~bit_of(n);
        }
    }
}

std::unique_lock<std::mutex> NoteQueue::lock_for_editor() noexcept {
    std::unique_lock lock(mutex_, std::defer_lock);
    // The audio thread holds the list only while it drains a few events.
    while (!lock.try_lock()) std::this_thread::yield();
    return lock;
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
    const std::uint64_t lo = held_[0].load(std::memory_order_seq_cst);
    const std::uint64_t hi = held_[1].load(std::memory_order_seq_cst);
    for (std::size_t n = 0; n < 64; ++n) {
        flags[n] = ((lo >> n) & 1U) != 0;
        flags[n + 64] = ((hi >> n) & 1U) != 0;
    }
    return flags;
}

}  // namespace kavri::lib
