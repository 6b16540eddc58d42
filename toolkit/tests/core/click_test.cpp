/*
 * Checks how presses chain into single, double and triple clicks. Each call to `Click::make` gets
 * the previous click and a time, and either continues its series or starts again at single.
 */
#include "toolkit/src/core/click.h"

#include <gtest/gtest.h>

#include <vector>

namespace toolkit::core {
namespace {

using namespace std::chrono_literals;
using Kind = Click::Kind;

TEST(Click, SeriesRunsSingleDoubleTripleThenDoubleAndTripleInTurn) {
    auto t0 = Click::Clock::time_point{} + 10s;
    std::optional<Click> last;
    std::vector<Kind> kinds;
    for (int i = 0; i < 6; ++i) {
        // Each click becomes the previous one for the next. The last comes 1250 ms after the
        // first, so the time limit runs between neighbours and not from the start.
        last = Click::make({13, 14}, MouseButton::Left, last, t0 + i * 250ms);
        kinds.push_back(last->kind());
    }
    EXPECT_EQ(kinds,
              (std::vector<Kind>{Kind::Single, Kind::Double, Kind::Triple, Kind::Double, Kind::Triple, Kind::Double}));
}

TEST(Click, BreaksOnTimeDistanceButtonOrClockGoingBack) {
    auto t0 = Click::Clock::time_point{} + 10s;
    auto a = Click::make({10, 10}, MouseButton::Left, std::nullopt, t0);
    struct Case {
        Point p;
        MouseButton b;
        Click::Clock::duration dt;
    };
    // Every case follows the same first click and breaks one condition only; 16 - 10 is exactly 6
    // px, which is already too far.
    for (const Case& c : {Case{{10, 10}, MouseButton::Left, 301ms}, Case{{16, 10}, MouseButton::Left, 10ms},
                          Case{{10, 10}, MouseButton::Right, 10ms}, Case{{10, 10}, MouseButton::Left, -5ms}}) {
        EXPECT_EQ(Click::make(c.p, c.b, a, t0 + c.dt).kind(), Kind::Single);
    }
    // Less than 6 px, and 300 whole milliseconds (a fraction more still counts).
    EXPECT_EQ(Click::make({15.9f, 10}, MouseButton::Left, a, t0 + 10ms).kind(), Kind::Double);
    EXPECT_EQ(Click::make({10, 10}, MouseButton::Left, a, t0 + 300ms + 900us).kind(), Kind::Double);
}

}  // namespace
}  // namespace toolkit::core
