#include "kavri/src/lib/display_publisher.h"

#include <utility>

namespace kavri::lib {

using dorvik::osc_buffer::ring_length;

void DisplayPublisher::publish(const BlockDisplay& block) noexcept {
    if (!block.watched) {
        last_.watched = false;
        last_.quiet_samples = 0;
        return;
    }
    // The first block an editor watches publishes everything afresh.
    const bool fresh = !std::exchange(last_.watched, true);
    if (fresh) voice_display_.params_moved();
    bool changed = fresh;

    changed = handles_.live_sources->store_all(block.sources) || changed;
    dsp::ModSums sums{};
    if (block.sums != nullptr) {
        sums = *block.sums;
        sums[0] = 0.0f;  // Off
    }
    changed = handles_.live_destinations->store_all(sums) || changed;
    changed = voice_display_.publish(block.voices, block.last_note_hz) || changed;

    const std::array<std::uint64_t, 2> held = handles_.note_queue->held_bits();
    changed = held != std::exchange(last_.held, held) || changed;

    if (const auto& values = handles_.params->fx.rotor_values) {
        const std::array<float, 2> rotors{values->load(0), values->load(1)};
        changed = rotors != std::exchange(last_.rotors, rotors) || changed;
    }

    // The scope shows a window of the ring that no push writes into while it is shown: it changes
    // when the window moves, unless the ring took nothing but silence since before the last block
    // (every window then shows the same flat line).
    const bool quiet = block.silent || handles_.osc_buffer->quiet(block.frames);
    last_.quiet_samples = quiet ? last_.quiet_samples + block.frames : 0;
    const std::size_t start = handles_.osc_buffer->display_start();
    const bool moved = start != std::exchange(last_.scope_start, start);
    const bool flat = last_.quiet_samples >= ring_length + block.frames;
    changed = (moved && !flat) || changed;

    if (!changed) return;
    handles_.display_feed->advance();
    redraw_flag_->store(true, std::memory_order_release);
}

}  // namespace kavri::lib
