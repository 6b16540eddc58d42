// Where the animated displays read the time: the steady clock in the editor, a clock of the
// caller's in tests and golden images, so that a picture at a given instant is reproducible.
#pragma once

#include <chrono>

namespace velmar::widgets {

class AnimationClock {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~AnimationClock() = default;
    // GUI thread.
    [[nodiscard]] virtual Clock::time_point now() const = 0;

    // The steady clock.
    [[nodiscard]] static const AnimationClock& steady();
};

// Seconds from `start` to `now`; 0 for a clock that went back.
[[nodiscard]] inline float seconds_since(AnimationClock::Clock::time_point start,
                                         AnimationClock::Clock::time_point now) {
    const std::chrono::duration<double> d = now - start;
    return d.count() > 0 ? static_cast<float>(d.count()) : 0.0f;
}

}  // namespace velmar::widgets
