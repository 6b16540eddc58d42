// One modulation route of a sound: amount, destination and source, as a plain value.
#pragma once

#include <cstdint>

namespace dorvik::presets {

struct PresetModSlot {
    float amount = 0.0f;           // -1..1
    std::uint8_t destination = 0;  // ModDestination index; 0 (None) marks the slot as free
    std::uint8_t source = 0;       // ModSource index; a free slot still names one

    [[nodiscard]] constexpr bool is_free() const { return destination == 0; }

    friend bool operator==(const PresetModSlot&, const PresetModSlot&) = default;
};

}  // namespace dorvik::presets
