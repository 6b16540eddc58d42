// One host block cut into stretches at its parameter changes, so that each change takes effect at
// its own sample: the plug-in's process runs once per stretch with the output offset to it and the
// note events due in it, timed from its start. Both wrappers drive their blocks through it.
#pragma once

#include "framework/src/plugin/plugin.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace framework {

class BlockSplitter {
public:
    static constexpr std::size_t max_channels = 8;

    // Main thread: room for `max_notes` note events per stretch, so the audio thread never allocates.
    BlockSplitter(Plugin& plugin, LatencyChannel& latency, std::size_t max_notes);

    // Audio thread, from here on. Starts a block of `frames` samples written to `channels` (at most
    // eight are used; null pointers at the end are left alone).
    void begin(std::span<float* const> channels, std::uint32_t frames, std::optional<double> tempo) noexcept;
    // The tempo for the stretches that run from now on.
    void set_tempo(std::optional<double> tempo) noexcept { tempo_ = tempo; }
    // Runs the stretch up to `time`, so that what follows takes effect at that sample. Notes queued
    // at `time` itself stay for the next stretch.
    void split_at(std::uint32_t time);
    // Queues a note event whose timing is its sample in the block. When the queue is full the
    // stretch so far runs first; false when even that cannot make room (thousands of events on one
    // sample), and the event is dropped.
    bool add_note(const NoteEvent& event);
    // Runs what is left of the block, also when the block has no samples. These three run the
    // plug-in's process, which may throw; the wrapper turns that into a failed block.
    void finish();

private:
    void run(std::uint32_t end, bool last);

    Plugin& plugin_;
    LatencyChannel& latency_;
    std::array<float*, max_channels> channels_{};
    std::size_t channel_count_ = 0;
    std::uint32_t frames_ = 0;
    std::uint32_t start_ = 0;
    std::optional<double> tempo_;
    std::vector<NoteEvent> notes_;
    std::size_t note_count_ = 0;
};

}  // namespace framework
