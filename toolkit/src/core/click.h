// Counts a series of presses: a press with the same button less than 6 px from the previous one
// and at most 300 whole milliseconds after it continues the series: single, double, triple,
// then double and triple in turn, so that every other quick press is a double click again.
#pragma once

#include <chrono>
#include <optional>

#include "toolkit/src/core/event.h"
#include "toolkit/src/core/geometry.h"

namespace toolkit::core {

class Click {
public:
    enum class Kind { Single, Double, Triple };
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds interval{300};
    static constexpr float distance = 6.0f;

    // The click of a press at `position`, continuing `previous` when it is close enough.
    [[nodiscard]] static Click make(Point position, MouseButton button, const std::optional<Click>& previous,
                                    Clock::time_point now = Clock::now());

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] Point position() const { return position_; }
    [[nodiscard]] MouseButton button() const { return button_; }

private:
    Click(Point p, MouseButton b, Kind k, Clock::time_point t) : position_(p), button_(b), kind_(k), time_(t) {}
    Point position_;
    MouseButton button_;
    Kind kind_;
    Clock::time_point time_;
};

}  // namespace toolkit::core
