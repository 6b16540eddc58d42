/*
 * Supplies one shared steady clock, built on first use, whose address displays can keep as their
 * default.
 */
#include "velmar/src/widgets/animation_clock.h"

namespace velmar::widgets {
namespace {

class SteadyClock final : public AnimationClock {
public:
    [[nodiscard]] Clock::time_point now() const override { return Clock::now(); }
};

}  // namespace

const AnimationClock& AnimationClock::steady() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace velmar::widgets
