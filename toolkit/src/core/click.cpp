/*
 * Decides whether a press carries on the previous click's series by comparing button, time and
 * distance.
 */
#include "toolkit/src/core/click.h"

namespace toolkit::core {

Click Click::make(Point position, MouseButton button, const std::optional<Click>& previous, Clock::time_point now) {
    Kind kind = Kind::Single;
    // The cast truncates, so a gap of 300.9 ms still counts while 301 ms does not.
    if (previous && previous->button_ == button && now >= previous->time_ &&
        std::chrono::duration_cast<std::chrono::milliseconds>(now - previous->time_) <= interval &&
        previous->position_.distance(position) < distance) {
        kind = previous->kind_ == Kind::Double ? Kind::Triple : Kind::Double;
    }
    return Click(position, button, kind, now);
}

}  // namespace toolkit::core
