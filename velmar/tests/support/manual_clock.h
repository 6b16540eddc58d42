// A clock that stands still until the test moves it, for animated displays and timed caches.
#pragma once

#include <chrono>

#include "velmar/src/widgets/animation_clock.h"

namespace velmar::testing {

class ManualClock final : public widgets::AnimationClock {
public:
    [[nodiscard]] Clock::time_point now() const override { return now_; }
    void advance(double seconds) {
        now_ += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

private:
    Clock::time_point now_{std::chrono::hours(1)};
};

}  // namespace velmar::testing
