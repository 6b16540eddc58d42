// The audio thread's side of the display feed: after each block, while an editor watches, every
// display value goes out, and the feed's sequence number and the redraw flag move only when one of
// them changed. While no editor watches nothing is worked out or stored for one.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>

#include "kavri/src/dsp/mod_matrix.h"
#include "kavri/src/dsp/voice.h"
#include "kavri/src/lib/editor_handles.h"
#include "kavri/src/lib/voice_display.h"

namespace kavri::lib {

// What the last publication left behind; audio thread only.
struct DisplayPublication {
    bool watched = false;  // an editor watched at the last block
    std::array<std::uint64_t, 2> held{};
    std::array<float, 2> rotors{};
    std::size_t scope_start = 0;
    // Samples the scope ring has taken since it last took anything but zeros (whole blocks,
    // counted while an editor watches).
    std::uint64_t quiet_samples = 0;
};

// One block as the displays see it.
struct BlockDisplay {
    bool watched = false;  // read once at the block's start
    // The newest voice's sources at its last sample, or the controllers at the block's start.
    const dsp::ModSourceValues& sources;
    // The newest voice's matrix sums; none when no voice sounded from the block's start.
    const dsp::ModSums* sums = nullptr;
    std::uint32_t frames = 0;
    bool silent = false;  // nothing could sound: the block wrote only zeros to the scope ring
    // The voices as the block left them, and the pitch of the last note started.
    std::span<const dsp::Voice> voices;
    std::optional<float> last_note_hz;
};

// Writes the display values the handles share with the editor, moves the feed's number and sets
// the redraw flag; reads the held notes, the scope ring and the rotors.
class DisplayPublisher {
public:
    // `handles` are the plug-in object's own and outlive the publisher.
    DisplayPublisher(const EditorHandles& handles, std::shared_ptr<std::atomic<bool>> redraw_flag)
        : handles_(handles),
          redraw_flag_(std::move(redraw_flag)),
          voice_display_(*handles_.params, *handles_.voice_display) {}

    // Audio thread: the parameters the voice display shows without a sounding voice may have moved.
    void params_moved() noexcept { voice_display_.params_moved(); }
    // Audio thread, after each block.
    void publish(const BlockDisplay& block) noexcept;

private:
    const EditorHandles& handles_;
    std::shared_ptr<std::atomic<bool>> redraw_flag_;
    DisplayPublication last_;
    VoiceDisplayWriter voice_display_;
};

}  // namespace kavri::lib
