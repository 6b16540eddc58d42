// The room a parent offers its child: a minimum and maximum size, resolved against the
// child's lengths. Inside a scrollable the maximum on the scrolled axis is infinite.
#pragma once

#include <limits>

#include "toolkit/src/core/geometry.h"
#include "toolkit/src/core/padding.h"
#include "toolkit/src/layout/length.h"

namespace toolkit::layout {

class Limits {
public:
    static constexpr float infinity = std::numeric_limits<float>::infinity();

    constexpr Limits(core::Size min, core::Size max) : min_(min), max_(max) {}
    static constexpr Limits none() { return {{0, 0}, {infinity, infinity}}; }

    [[nodiscard]] core::Size min() const { return min_; }
    [[nodiscard]] core::Size max() const { return max_; }

    // Fixed lengths pin both bounds (within the parent's); Fill raises the minimum to the maximum.
    [[nodiscard]] Limits width(Length w) const;
    [[nodiscard]] Limits height(Length h) const;
    [[nodiscard]] Limits shrink(const core::Padding& p) const;
    [[nodiscard]] Limits loose() const { return {{0, 0}, max_}; }

    // The size a widget of the given lengths takes, given what its content measured:
    // Fill takes the maximum (or the content where the maximum is infinite), Shrink the
    // content, Fixed its value; always kept within the limits.
    [[nodiscard]] core::Size resolve(Length w, Length h, core::Size content) const;

private:
    core::Size min_;
    core::Size max_;
};

}  // namespace toolkit::layout
