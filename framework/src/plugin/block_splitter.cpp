#include "framework/src/plugin/block_splitter.h"

#include <algorithm>

namespace framework {

BlockSplitter::BlockSplitter(Plugin& plugin, LatencyChannel& latency, std::size_t max_notes)
    : plugin_(plugin), latency_(latency), notes_(std::max<std::size_t>(max_notes, 1)) {}

void BlockSplitter::begin(std::span<float* const> channels, std::uint32_t frames,
                          std::optional<double> tempo) noexcept {
    channel_count_ = std::min(channels.size(), max_channels);
    std::copy_n(channels.begin(), channel_count_, channels_.begin());
    // A host that hands us null channel pointers gets nothing written to them.
    while (channel_count_ > 0 && channels_[channel_count_ - 1] == nullptr) --channel_count_;
    frames_ = frames;
    start_ = 0;
    tempo_ = tempo;
    note_count_ = 0;
}

void BlockSplitter::split_at(std::uint32_t time) {
    if (time <= start_ || start_ >= frames_) return;
    run(time, false);
}

bool BlockSplitter::add_note(const NoteEvent& event) {
    if (note_count_ == notes_.size()) {
        if (event.timing <= start_) return false;
        run(event.timing, false);
        // Every queued note was due before this one: the queue is empty unless the host's order
        // was not its time order.
        if (note_count_ == notes_.size()) return false;
    }
    notes_[note_count_++] = event;
    return true;
}

void BlockSplitter::finish() { run(frames_, true); }

void BlockSplitter::run(std::uint32_t end, bool last) {
    // Never past the block, whatever time a host event claims.
    end = std::min(end, frames_);
    // Notes due at `end` itself belong to the next stretch, after the parameter change there.
    std::size_t due = 0;
    while (due < note_count_ && (last || notes_[due].timing < end)) ++due;
    for (std::size_t i = 0; i < due; ++i) {
        notes_[i].timing = notes_[i].timing > start_ ? notes_[i].timing - start_ : 0;
    }
    float* channels[max_channels] = {};
    for (std::size_t c = 0; c < channel_count_; ++c) {
        channels[c] = channels_[c] != nullptr ? channels_[c] + start_ : nullptr;
    }
    const AudioOutput output{std::span<float* const>(channels, channel_count_), end - start_};
    const ProcessContext context{std::span<const NoteEvent>(notes_.data(), due), tempo_, &latency_};
    plugin_.process(output, context);
    std::copy(notes_.begin() + static_cast<std::ptrdiff_t>(due),
              notes_.begin() + static_cast<std::ptrdiff_t>(note_count_), notes_.begin());
    note_count_ -= due;
    start_ = end;
}

}  // namespace framework
