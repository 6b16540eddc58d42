// The eight voices and the note operations the audio road applies to them. A note on takes the
// first idle voice, or steals one that fades for 3 ms before the new note starts; the host's notes
// and the editor's take this one road. Every call on the audio thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "kavri/src/dsp/voice.h"
#include "kavri/src/lib/note_queue.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::lib {

inline constexpr std::size_t voice_count = 8;

class VoicePool {
public:
    // A new note's glide and velocity response come from `params`, as the last
    // follow_start_values() read them; the notes sounding are shown in `notes`' held bits, and the
    // editor's notes are taken from its queue.
    VoicePool(const params::KavriParams& params, NoteQueue& notes) noexcept : params_(params), notes_(notes) {
        follow_start_values();
    }

    [[nodiscard]] std::array<dsp::Voice, voice_count>& voices() noexcept { return voices_; }
    [[nodiscard]] const std::array<dsp::Voice, voice_count>& voices() const noexcept { return voices_; }
    // The pitch of the last note started, for the next one's glide and the display.
    [[nodiscard]] std::optional<float> last_note_hz() const noexcept { return last_note_hz_; }

    // At the block's whole reading of the parameters: what the notes it starts take.
    void follow_start_values() noexcept;
    void start_note(std::uint8_t note, float velocity) noexcept;
    void release_note(std::uint8_t note) noexcept;
    void choke_note(std::uint8_t note) noexcept;
    // The notes queued in the editor since the last block; they bypass the pedal and the translator.
    void drain_gui_notes() noexcept;

private:
    // Everything a voice takes from the parameters at its start, read at one moment.
    struct StartValues {
        bool glide = false;
        float velocity_sens = 0.0f;
        float velocity_curve = 0.0f;
    };

    const params::KavriParams& params_;
    NoteQueue& notes_;
    StartValues start_values_;
    std::array<dsp::Voice, voice_count> voices_{};
    std::uint64_t note_counter_ = 0;
    std::optional<float> last_note_hz_;
};

// The voice to steal when all eight are busy.
[[nodiscard]] std::size_t voice_choose(const std::array<dsp::Voice, voice_count>& voices) noexcept;

}  // namespace kavri::lib
