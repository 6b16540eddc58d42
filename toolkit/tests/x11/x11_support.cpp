/*
 * Finds or makes an X display for a test, and plays the other X clients the test needs. Without a
 * suitable display the test is run again in a child process under a virtual server; the caller
 * gets false and must return, since the child's exit status and output have already become its
 * result. The clipboard helpers poll until a predicate accepts the text or the time is up. Host
 * and LateOwner each open a connection of their own. Host's error count lives in globals because
 * an Xlib error handler gets no user pointer, so it belongs to the Host made last.
 */
#include "toolkit/tests/x11/x11_support.h"

// gtest before Xlib, whose macros (None, Bool) break its headers.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "toolkit/tests/support/virtual_display.h"

namespace toolkit::x11::testing {

bool have_display() {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) return false;
    // A server that resets after its last client left refuses connections for a moment.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (Display* dpy = XOpenDisplay(nullptr)) {
            XCloseDisplay(dpy);
            return true;
        }
        // Twenty attempts 50 ms apart give the server about a second to come back.
        usleep(50'000);
    }
    return false;
}

bool have_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

namespace {

bool in_ci() {
    // Unset, empty and "false" mean no CI; any other value, even "0", means CI.
    const char* ci = std::getenv("CI");
    return ci && *ci && std::string(ci) != "false";
}

// A shell command's standard output, read for at most `seconds`: a process that the command
// left behind (xclip serving a selection) may hold the pipe open long after it ended.
std::string read_command(const std::string& command, int seconds, int& status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    // `status` is left as the caller set it, so callers start it at -1 to have this read as a
    // failure.
    if (!p) return out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        // The time left is worked out anew on each pass, so output that trickles in can't stretch
        // the limit.
        pollfd fd{fileno(p), POLLIN, 0};
        if (left <= 0 || poll(&fd, 1, static_cast<int>(left)) <= 0) break;
        char buf[65536];
        const ssize_t n = read(fileno(p), buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    // pclose waits for the shell without any limit of its own, which is why both callers put the
    // command under `timeout`.
    status = pclose(p);
    return out;
}

// The rerun's environment names the server it was given here, so that it knows it is its own.
constexpr const char* own_display_variable = "TOOLKIT_TEST_OWN_DISPLAY";

bool on_own_display() {
    const char* own = std::getenv(own_display_variable);
    const char* display = std::getenv("DISPLAY");
    // The two must match: with both at ":99" the test goes on, but ":99" beside a DISPLAY of ":0"
    // means the variable belongs to another server.
    return own && display && *own && std::string(own) == display && have_display();
}

// Runs the calling test again in a child process under an Xvfb of its own; the child's result
// becomes this test's.
void rerun_under_xvfb() {
    if (!have_tool("Xvfb")) {
        // A failure outranks the skip that follows, so in CI the test is reported as failed.
        if (in_ci()) ADD_FAILURE() << "no X display and no Xvfb to make one";
        [] { GTEST_SKIP() << "no X display"; }();
        return;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    char self[4096] = {0};
    // readlink adds no terminator; the zeroed buffer and the byte held back supply it.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        ADD_FAILURE() << "cannot find the test program";
        return;
    }
    toolkit::testing::VirtualDisplay server;
    if (!server.name()) {
        ADD_FAILURE() << "Xvfb did not start";
        return;
    }
    // Both variables get the same name, so the child passes on_own_display and doesn't start a
    // server in turn. The 240 s of `timeout` end before the 250 s of reading, so a hung child is
    // stopped and its output is still collected. Without the disabled-tests flag a disabled test
    // would match the filter but not run.
    const std::string command = std::string(own_display_variable) + "=" + *server.name() +
                                " DISPLAY=" + *server.name() + " timeout 240 '" + self + "' --gtest_filter='" + name +
                                "'" +
                                (GTEST_FLAG_GET(also_run_disabled_tests) ? " --gtest_also_run_disabled_tests" : "");
    int status = -1;
    const std::string output = read_command(command + " 2>&1", 250, status);
    EXPECT_EQ(status, 0) << "under Xvfb " << *server.name() << ":\n" << output;
    // A skipped test also exits with 0, so the skip has to be found in the output and passed on.
    if (status == 0 && output.find("[  SKIPPED ]") != std::string::npos) {
        [&] { GTEST_SKIP() << output; }();
    } else if (status == 0 && output.find("[       OK ] " + name) == std::string::npos) {
        // A filter that matched nothing also exits with 0.
        ADD_FAILURE() << "the test did not run under Xvfb " << *server.name() << ":\n" << output;
    }
}

}  // namespace

bool display_or_rerun() {
    if (have_display()) return true;
    rerun_under_xvfb();
    return false;
}

bool own_display_or_rerun() {
    if (on_own_display()) return true;
    rerun_under_xvfb();
    return false;
}

bool tool_or_skip(const char* name) {
    if (have_tool(name)) return true;
    if (in_ci()) ADD_FAILURE() << name << " is not installed";
    // GTEST_SKIP returns without a value, which a bool function can't do, so the lambda takes the
    // return; the caller still has to leave the test on false.
    [&] { GTEST_SKIP() << name << " not installed"; }();
    return false;
}

std::string run(const std::string& command, int seconds) {
    int status = -1;
    // The two extra seconds let `timeout` end the command before the reading gives up. The status
    // is dropped, so a failed command just gives whatever it printed.
    return read_command("timeout " + std::to_string(seconds) + " " + command, seconds + 2, status);
}

std::string clipboard_when(const std::function<bool(const std::string&)>& wanted, int seconds,
                           const std::string& options) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // One read may hang on an owner that has gone (the server sends it the request before it
        // has seen it go), so each has a limit of its own, long enough for a large INCR transfer.
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(end - Clock::now()).count();
        // With 60 s left a read gets 20. With under a second left the cast gives 0, which
        // `timeout` takes as no limit at all, so it is raised to 1; the last read may therefore
        // end a little past the deadline.
        const int limit = static_cast<int>(std::clamp<long long>(left, 1, 20));
        std::string text = run("xclip -selection clipboard -o " + options, limit);
        // The deadline is checked after the read, so even `seconds` of 0 reads once.
        if (wanted(text) || Clock::now() >= end) return text;
        usleep(50'000);
    }
}

core::ClipboardText read_now(core::Clipboard& clipboard, int seconds) {
    auto pending = clipboard.read();
    // 200 tries of 5 ms make a second, so the default of 10 gives 2000 tries on the same pending
    // read.
    for (int i = 0; i < seconds * 200; ++i) {
        if (auto text = pending->take()) return *text;
        usleep(5'000);
    }
    return core::ClipboardError{"no answer in the test's time"};
}

core::ClipboardText read_when(core::Clipboard& clipboard, int seconds,
                              const std::function<bool(const std::string&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        core::ClipboardText got = read_now(clipboard);
        const auto* text = std::get_if<std::string>(&got);
        // An error is never shown to `wanted`; it is retried like a wrong text and returned only
        // once the time is up. A read begun just before the deadline can still take read_now's own
        // 10 s.
        if ((text != nullptr && wanted(*text)) || std::chrono::steady_clock::now() >= end) return got;
        usleep(50'000);
    }
}

namespace {

// The host's handler: counts the errors of the host's own connection and passes the rest on
// to whatever was installed before it (ours, when a clipboard connection outlived an editor).
std::atomic<int> host_errors{0};
// Atomic because Xlib calls the handler on whichever thread happens to read the error.
std::atomic<Display*> host_display{nullptr};
std::atomic<XErrorHandler> before_host{nullptr};
int count_error(Display* d, XErrorEvent* e) {
    if (d == host_display.load()) {
        host_errors.fetch_add(1);
        return 0;
    }
    XErrorHandler next = before_host.load();
    return next ? next(d, e) : 0;
}

}  // namespace

struct Host::Impl {
    Display* display = nullptr;
    ::Window parent = 0;
    // Stays 0 with the default visual, which tells the destructor there is nothing to free.
    Colormap colormap = 0;
    int depth = 0;
    XErrorHandler previous = nullptr;
};

Host::Host(bool argb) : impl_(std::make_unique<Impl>()) {
    impl_->display = XOpenDisplay(nullptr);
    // Set before the handler is installed, so that this connection's errors are counted from the
    // first one on.
    host_display = impl_->display;
    host_errors = 0;
    impl_->previous = XSetErrorHandler(&count_error);
    before_host = impl_->previous;
    Display* d = impl_->display;
    const ::Window root = DefaultRootWindow(d);
    XVisualInfo info{};
    if (argb && XMatchVisualInfo(d, DefaultScreen(d), 32, TrueColor, &info)) {
        impl_->colormap = XCreateColormap(d, root, info.visual, AllocNone);
        XSetWindowAttributes a{};
        // A window whose depth differs from its parent's needs a colormap and a border pixel of
        // its own, or the server refuses it with BadMatch.
        a.colormap = impl_->colormap;
        a.border_pixel = 0;
        a.background_pixel = 0x80202020;
        impl_->parent = XCreateWindow(d, root, 0, 0, 400, 300, 0, 32, InputOutput, info.visual,
                                      CWColormap | CWBorderPixel | CWBackPixel, &a);
        impl_->depth = 32;
    } else {
        impl_->parent = XCreateSimpleWindow(d, root, 0, 0, 400, 300, 0, 0, 0x202020);
        impl_->depth = DefaultDepth(d, DefaultScreen(d));
    }
    XMapRaised(d, impl_->parent);
    // Waits until the server has handled the requests, so the window exists when other connections
    // use its id.
    XSync(d, False);
}

Host::~Host() {
    XDestroyWindow(impl_->display, impl_->parent);
    if (impl_->colormap) XFreeColormap(impl_->display, impl_->colormap);
    // Closed while count_error is still installed, so late errors of this connection are still
    // counted rather than passed on.
    XCloseDisplay(impl_->display);
    // Put back what was there, unless a handler was installed over ours meanwhile.
    XErrorHandler current = XSetErrorHandler(impl_->previous);
    // Xlib can't just report the current handler, so the swap above finds it out; one that isn't
    // ours goes straight back.
    if (current != &count_error) XSetErrorHandler(current);
}

unsigned long Host::parent() const { return impl_->parent; }
int Host::parent_depth() const { return impl_->depth; }

std::string Host::cursor_name() {
    XFixesCursorImage* img = XFixesGetCursorImage(impl_->display);
    // A cursor without a name gives an empty string. The name is copied before the image is freed.
    std::string name = img && img->name ? img->name : "";
    if (img) XFree(img);
    return name;
}

core::ScreenPoint Host::pointer() {
    ::Window r, c;
    int rx = 0, ry = 0, wx, wy;
    unsigned m;
    XQueryPointer(impl_->display, DefaultRootWindow(impl_->display), &r, &c, &rx, &ry, &wx, &wy, &m);
    return {rx, ry};
}

unsigned long Host::pixel(int x, int y) { return pixel_of(impl_->parent, x, y); }

unsigned long Host::pixel_of(unsigned long window, int x, int y) {
    XImage* img = XGetImage(impl_->display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    // The mask drops the top byte, so the ARGB background 0x80202020 reads as 0x202020, the same
    // as the plain window's. A failed read gives 0, which can't be told from black.
    unsigned long p = img ? XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
    if (img) XDestroyImage(img);
    return p;
}

void Host::focus_parent() {
    XSetInputFocus(impl_->display, impl_->parent, RevertToParent, CurrentTime);
    XSync(impl_->display, False);
}

unsigned long Host::focused() {
    ::Window w = 0;
    int revert = 0;
    XGetInputFocus(impl_->display, &w, &revert);
    // This can also be None (0) or PointerRoot (1) rather than a window.
    return w;
}

void Host::cause_error() {
    XMapWindow(impl_->display, 0x7ffff0);  // no such window
    // The error has arrived by the time this returns, so errors_seen can be checked right after.
    XSync(impl_->display, False);
}

int Host::errors_seen() const { return host_errors.load(); }

struct LateOwner::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    std::string text;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    // The mutex guards these three; `cv` wakes the thread when `released` or `stop` changes.
    bool asked = false, released = false, stop = false;
};

LateOwner::LateOwner(std::string text) : impl_(std::make_unique<Impl>()) {
    Impl& o = *impl_;
    o.text = std::move(text);
    o.display = XOpenDisplay(nullptr);
    o.window = XCreateSimpleWindow(o.display, DefaultRootWindow(o.display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(o.display, "CLIPBOARD", False);
    XSetSelectionOwner(o.display, clipboard, o.window, CurrentTime);
    // The selection is owned before the constructor returns, so a read started afterwards finds
    // this owner. From here until the join only the thread uses the connection.
    XSync(o.display, False);
    o.thread = std::thread([&o, clipboard] {
        const Atom utf8 = XInternAtom(o.display, "UTF8_STRING", False);
        while (true) {
            {
                std::lock_guard lock(o.mutex);
                if (o.stop) return;
            }
            // Blocking in XNextEvent would keep the thread from seeing `stop`, so it polls every 2
            // ms.
            if (XPending(o.display) == 0) {
                usleep(2'000);
                continue;
            }
            XEvent e;
            XNextEvent(o.display, &e);
            if (e.type != SelectionRequest) continue;
            XSelectionRequestEvent r = e.xselectionrequest;
            {
                std::unique_lock lock(o.mutex);
                o.asked = true;
                o.cv.notify_all();
                // `released` is never reset: after one answer() later requests are answered at
                // once. When stopped here, the requestor gets no reply.
                o.cv.wait(lock, [&] { return o.released || o.stop; });
                if (o.stop) return;
            }
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = r.requestor;
            reply.selection = clipboard;
            reply.target = r.target;
            reply.time = r.time;
            // None tells the requestor it was refused, which is the answer to every target but
            // UTF8_STRING.
            reply.property = None;
            if (r.target == utf8) {
                // The text must be in the property before the notification goes out, as the
                // requestor reads it on receiving that.
                XChangeProperty(o.display, r.requestor, r.property, utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(o.text.data()), static_cast<int>(o.text.size()));
                reply.property = r.property;
            }
            XSendEvent(o.display, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(o.display);
        }
    });
}

LateOwner::~LateOwner() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stop = true;
        impl_->cv.notify_all();
    }
    // The thread must have ended before the window and connection it uses go away.
    impl_->thread.join();
    XDestroyWindow(impl_->display, impl_->window);
    XCloseDisplay(impl_->display);
}

bool LateOwner::asked() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->asked;
}

void LateOwner::answer() {
    std::lock_guard lock(impl_->mutex);
    impl_->released = true;
    impl_->cv.notify_all();
}

}  // namespace toolkit::x11::testing
