// The X error handler as a process that hosts other X clients sees it: our connections'
// errors are ours, everyone else's go on to the handler that was there before.
// gtest and ours first: Xlib's macros (None, Bool) break their headers.
#include <gtest/gtest.h>

#include "toolkit/tests/x11/x11_support.h"
// clang-format off
#include <X11/Xlib.h>
// clang-format on

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "toolkit/src/x11/error_trap.h"

namespace toolkit::x11 {
namespace {

std::atomic<int> seen{0};
int theirs(Display*, XErrorEvent*) {
    seen.fetch_add(1);
    return 0;
}
int later(Display*, XErrorEvent*) { return 0; }

void cause_error(Display* d) {
    XMapWindow(d, 0x7ffff0);  // no such window
    XSync(d, False);
}

// Each of these runs in a process of its own: which handler Xlib holds is the process's, and an
// earlier test's connections and handlers would stand in the way.
TEST(X11ErrorHandler, OtherConnectionsAndThreadsReachThePreviousHandlerOursAreTrapped) {
    if (!testing::own_display_or_rerun()) return;
    // The host's handler must come first, as it does when the host loads us.
    if (open_connections() > 0) GTEST_SKIP() << "another of our connections is open in this process";
    XErrorHandler original = XSetErrorHandler(&theirs);
    seen = 0;
    Display* foreign = XOpenDisplay(nullptr);
    Display* ours = open_display();
    ASSERT_TRUE(ours);

    cause_error(foreign);
    EXPECT_EQ(seen, 1) << "another connection's error reaches the handler from before";

    {
        ErrorTrap trap(ours);
        cause_error(ours);
        EXPECT_TRUE(trap.failed());
    }
    EXPECT_EQ(seen, 1) << "a trapped error of ours stays ours";
    const unsigned long untrapped = untrapped_errors();
    cause_error(ours);
    EXPECT_EQ(seen, 1) << "an error of ours that no trap expects does not reach the host either";
    EXPECT_EQ(untrapped_errors(), untrapped + 1);

    // While a trap is up on one thread, an error of another thread's connection is not ours.
    std::mutex m;
    std::condition_variable cv;
    bool trapping = false, done = false;
    std::thread holder([&] {
        ErrorTrap trap(ours);
        std::unique_lock lock(m);
        trapping = true;
        cv.notify_all();
        cv.wait(lock, [&] { return done; });
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return trapping; });
    }
    cause_error(foreign);
    EXPECT_EQ(seen, 2) << "an error on another thread's connection during our trap";
    {
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    }
    holder.join();

    // A handler installed over ours stays when our connection closes.
    XErrorHandler below = XSetErrorHandler(&later);
    EXPECT_NE(below, &theirs) << "ours was installed over the one from before";
    close_display(ours);
    EXPECT_EQ(XSetErrorHandler(&later), &later) << "a later handler is not replaced";
    XSetErrorHandler(original);
    XCloseDisplay(foreign);
}

TEST(X11ErrorHandler, ThePreviousHandlerComesBackWhenOurLastConnectionCloses) {
    if (!testing::own_display_or_rerun()) return;
    if (open_connections() > 0) GTEST_SKIP() << "another of our connections is open in this process";
    auto installed = [] {
        XErrorHandler h = XSetErrorHandler(nullptr);
        XSetErrorHandler(h);
        return h;
    };
    XErrorHandler original = XSetErrorHandler(&theirs);
    Display* a = open_display();
    Display* b = open_display();
    ASSERT_TRUE(a && b);
    close_display(a);
    EXPECT_NE(installed(), &theirs) << "ours stays while one of our connections is open";
    close_display(b);
    EXPECT_EQ(installed(), &theirs);
    XSetErrorHandler(original);
}

}  // namespace
}  // namespace toolkit::x11
