// The way from one whole sound to the next: the old one's output falls to silence over 3 ms, as
// a stolen voice does, and only then are the voices silenced and the chain cleared, so a sound
// change is never a step to zero. The old sound plays its fade with its own settings, and the
// notes that arrive meanwhile wait here for the new one. Audio thread only; fixed storage.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "kavri/src/lib/midi_state.h"

namespace kavri::lib {

class SoundFade {
public:
    // The notes a fade keeps; a host that sends more within 3 ms has the new sound at once.
    static constexpr std::size_t capacity = 128;
    enum class Phase : std::uint8_t { none, fading, silent };

    // 3 ms of frames at the rate, the same at any block size; none at a rate that is not a
    // positive finite number, where a new sound takes over at once as a stolen voice's note does.
    void set_rate(float sample_rate) noexcept {
        const bool usable = std::isfinite(sample_rate) && sample_rate > 0.0f;
        const float frames = usable ? std::ceil(0.003f * std::fmin(sample_rate, 1e7f)) : 0.0f;
        frames_ = frames >= 1.0f ? static_cast<std::uint32_t>(frames) : 0;
        if (left_ > frames_) left_ = frames_;
    }
    [[nodiscard]] bool can_fade() const noexcept { return frames_ > 0; }
    [[nodiscard]] std::uint32_t frames() const noexcept { return frames_; }

    void start() noexcept {
        phase_ = Phase::fading;
        left_ = frames_;
        count_ = 0;
    }
    [[nodiscard]] bool active() const noexcept { return phase_ != Phase::none; }
    [[nodiscard]] Phase phase() const noexcept { return phase_; }
    // The frames the fade still plays before the silence, this one included.
    [[nodiscard]] std::uint32_t frames_left() const noexcept { return left_; }

    // One frame of the fade: its gain on the output, a smoothstep from 1 to 0 over the fade;
    // 0 once the fade has run out, from when on the frame belongs to the silence.
    [[nodiscard]] float step() noexcept {
        if (left_ > 0) --left_;
        if (left_ == 0) return 0.0f;
        const float f = static_cast<float>(left_) / static_cast<float>(frames_);
        return (3.0f - 2.0f * f) * f * f;
    }
    // The old sound has gone quiet: the voices are silenced and the chain cleared; the new sound
    // is still to be read.
    void mark_silent() noexcept {
        phase_ = Phase::silent;
        left_ = 0;
    }

    // False when full.
    [[nodiscard]] bool defer(const NoteItem& item) noexcept {
        if (count_ == capacity) return false;
        waiting_[count_++] = item;
        return true;
    }
    // With no room left: the note-ons of a note whose end has come, so none of them starts
    // without its end.
    void drop_note_ons(std::uint8_t note) noexcept {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const NoteItem& item = waiting_[i];
            if (item.kind == NoteItem::Kind::note_on && item.note == note) continue;
            waiting_[kept++] = item;
        }
        count_ = kept;
    }
    // The new sound is in: the notes that waited for it, in the order they came.
    [[nodiscard]] std::span<const NoteItem> finish() noexcept {
        phase_ = Phase::none;
        left_ = 0;
        const std::size_t n = count_;
        count_ = 0;
        return {waiting_.data(), n};
    }

private:
    std::array<NoteItem, capacity> waiting_{};
    std::size_t count_ = 0;
    std::uint32_t frames_ = 0;
    std::uint32_t left_ = 0;
    Phase phase_ = Phase::none;
};

}  // namespace kavri::lib
