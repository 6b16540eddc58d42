#include "kavri/src/lib/display_publisher.h"

#include <utility>

#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/lib/voice_display.h"

namespace kavri::lib {

using dorvik::osc_buffer::ring_length;

void publish_displays(KavriPlugin& plugin, const BlockDisplay& block) noexcept {
    DisplayPublication& last = plugin.publication_;
    if (!block.watched) {
        last.watched = false;
        last.quiet_samples = 0;
        return;
    }
    // The first block an editor watches publishes everything afresh.
    const bool fresh = !std::exchange(last.watched, true);
    if (fresh) plugin.display_from_params_ = false;
    bool changed = fresh;

    changed = plugin.live_sources_->store_all(block.sources) || changed;
    dsp::ModSums sums{};
    if (block.sums != nullptr) {
        sums = *block.sums;
        sums[0] = 0.0f;  // Off
    }
    changed = plugin.live_destinations_->store_all(sums) || changed;
    changed = publish_voice_display(plugin) || changed;

    const std::array<std::uint64_t, 2> held = plugin.note_queue_->held_bits();
    changed = held != std::exchange(last.held, held) || changed;

    if (const auto& values = plugin.params_->fx.rotor_values) {
        const std::array<float, 2> rotors{values->load(0), values->load(1)};
        changed = rotors != std::exchange(last.rotors, rotors) || changed;
    }

    // The scope shows a window of the ring that no push writes into while it is shown: it changes
    // when the window moves, unless the ring took nothing but silence since before the last block
    // (every window then shows the same flat line).
    const bool quiet = block.silent || plugin.osc_buffer_->quiet(block.frames);
    last.quiet_samples = quiet ? last.quiet_samples + block.frames : 0;
    const std::size_t start = plugin.osc_buffer_->display_start();
    const bool moved = start != std::exchange(last.scope_start, start);
    const bool flat = last.quiet_samples >= ring_length + block.frames;
    changed = (moved && !flat) || changed;

    if (!changed) return;
    plugin.display_feed_->advance();
    plugin.redraw_flag_->store(true, std::memory_order_release);
}

}  // namespace kavri::lib
