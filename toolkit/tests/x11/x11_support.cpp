#include "toolkit/tests/x11/x11_support.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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
        usleep(50'000);
    }
    return false;
}

bool have_tool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

std::string run(const std::string& command, int seconds) {
    std::string full = "timeout " + std::to_string(seconds) + " " + command;
    std::string out;
    if (FILE* p = popen(full.c_str(), "r")) {
        char buf[65536];
        std::size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

core::ClipboardText read_now(core::Clipboard& clipboard, int seconds) {
    auto pending = clipboard.read();
    for (int i = 0; i < seconds * 200; ++i) {
        if (auto text = pending->take()) return *text;
        usleep(5'000);
    }
    return core::ClipboardError{"no answer in the test's time"};
}

struct Host::Impl {
    Display* display = nullptr;
    ::Window parent = 0;
};

Host::Host() : impl_(std::make_unique<Impl>()) {
    impl_->display = XOpenDisplay(nullptr);
    impl_->parent =
        XCreateSimpleWindow(impl_->display, DefaultRootWindow(impl_->display), 0, 0, 400, 300, 0, 0, 0x202020);
    XMapRaised(impl_->display, impl_->parent);
    XSync(impl_->display, False);
}

Host::~Host() {
    XDestroyWindow(impl_->display, impl_->parent);
    XCloseDisplay(impl_->display);
}

unsigned long Host::parent() const { return impl_->parent; }

std::string Host::cursor_name() {
    XFixesCursorImage* img = XFixesGetCursorImage(impl_->display);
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

unsigned long Host::pixel(int x, int y) {
    XImage* img = XGetImage(impl_->display, impl_->parent, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = img ? XGetPixel(img, 0, 0) & 0xFFFFFF : 0;
    if (img) XDestroyImage(img);
    return p;
}

}  // namespace toolkit::x11::testing
