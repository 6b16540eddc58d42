// The audio thread's side of the display feed: after each block, while an editor watches, every
// display value goes out, and the feed's sequence number and the redraw flag move only when one of
// them changed. While no editor watches nothing is worked out or stored for one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "kavri/src/dsp/mod_matrix.h"

namespace kavri::lib {

class KavriPlugin;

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
};

// Audio thread, after each block.
void publish_displays(KavriPlugin& plugin, const BlockDisplay& block) noexcept;

}  // namespace kavri::lib
