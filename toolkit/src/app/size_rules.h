// Which window sizes an editor accepts, for the host's resize negotiation: whether it
// resizes at all, its smallest and largest logical size, and an optional fixed aspect.
// Sizes the host proposes are in physical pixels, at the host's scale.
#pragma once

#include <optional>

#include "toolkit/src/core/geometry.h"

namespace toolkit::app {

struct PhysicalSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PhysicalSize, PhysicalSize) = default;
};

struct SizeRules {
    bool resizable = false;
    core::Size min{1, 1};  // logical pixels
    core::Size max{16384, 16384};
    std::optional<float> aspect;  // width over height, kept when set

    // The acceptable size nearest to `proposed` that fits inside it where it can: clamped to
    // the limits, then shrunk on one side to keep the aspect. A size that cannot change gives
    // `current`.
    [[nodiscard]] PhysicalSize adjust(PhysicalSize proposed, float scale, PhysicalSize current) const;
};

}  // namespace toolkit::app
