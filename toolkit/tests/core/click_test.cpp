#include "toolkit/src/core/click.h"

#include <gtest/gtest.h>

namespace toolkit::core {
namespace {

using namespace std::chrono_literals;
using Kind = Click::Kind;

TEST(Click, SeriesWithinTimeAndDistanceCountsUpAndWraps) {
    auto t0 = Click::Clock::time_point{} + 10s;
    auto a = Click::make({10, 10}, MouseButton::Left, std::nullopt, t0);
    auto b = Click::make({13, 14}, MouseButton::Left, a, t0 + 300ms);
    auto c = Click::make({13, 14}, MouseButton::Left, b, t0 + 500ms);
    auto d = Click::make({13, 14}, MouseButton::Left, c, t0 + 600ms);
    EXPECT_EQ(a.kind(), Kind::Single);
    EXPECT_EQ(b.kind(), Kind::Double);
    EXPECT_EQ(c.kind(), Kind::Triple);
    EXPECT_EQ(d.kind(), Kind::Single);
}

TEST(Click, BreaksOnTimeDistanceButtonOrClockGoingBack) {
    auto t0 = Click::Clock::time_point{} + 10s;
    auto a = Click::make({10, 10}, MouseButton::Left, std::nullopt, t0);
    struct Case {
        Point p;
        MouseButton b;
        Click::Clock::duration dt;
    };
    for (const Case& c : {Case{{10, 10}, MouseButton::Left, 301ms}, Case{{16.1f, 10}, MouseButton::Left, 10ms},
                          Case{{10, 10}, MouseButton::Right, 10ms}, Case{{10, 10}, MouseButton::Left, -5ms}}) {
        EXPECT_EQ(Click::make(c.p, c.b, a, t0 + c.dt).kind(), Kind::Single);
    }
    EXPECT_EQ(Click::make({16, 10}, MouseButton::Left, a, t0 + 10ms).kind(), Kind::Double);
}

}  // namespace
}  // namespace toolkit::core
