/*
 * Runs one X11 top-level window on a display connection of its own and keeps what the host needs
 * to know of it in Impl. open() finishes the Impl before a HostWindow exists, so the other methods
 * use the display and window unchecked. There are no callbacks: fd() gives a descriptor to wait
 * on, and poll() drains the queue into the cached size and the close flag. screenshot() takes its
 * rectangle from that cached size, which is why both poll() and resize() update it.
 */
#include "tools/kavri-host/host_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <cairo.h>

#include <atomic>
#include <cstring>

namespace kavri_host {

namespace {

// Xlib has one error handler for all connections of the process, so the count is shared by them
// too; atomic, because the handler runs on whichever thread was talking to the server.
std::atomic<int> errors{0};

// Xlib's default handler ends the process on an error; returning from this one lets the host go
// on, and Xlib ignores the value returned.
int count_error(Display*, XErrorEvent*) {
    errors.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

}  // namespace

struct HostWindow::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    Atom wm_delete = 0;
    Size size;
    bool close_requested = false;
    bool redirected = false;  // the window's pixels kept off screen too

    // Also runs when open() gives up early, hence the null test. The window goes first, since its
    // id means nothing once the connection is closed.
    ~Impl() {
        if (display == nullptr) return;
        if (window != 0) XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

std::unique_ptr<HostWindow> HostWindow::open(Size size, const std::string& title, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (impl->display == nullptr) {
        error = "cannot open the X display";
        return nullptr;
    }
    // A host's handler: it sees what reaches the process-wide handler.
    XSetErrorHandler(count_error);
    Display* d = impl->display;
    const int screen = DefaultScreen(d);
    impl->size = size;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, screen);
    // StructureNotifyMask brings the ConfigureNotify events that poll() reads sizes from. Client
    // messages need no mask.
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    // X requires a width and height above zero here.
    impl->window = XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(size.width),
                                 static_cast<unsigned>(size.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWEventMask, &attributes);
    XStoreName(d, impl->window, title.c_str());
    impl->wm_delete = XInternAtom(d, "WM_DELETE_WINDOW", False);
    // Without this protocol a window manager closes the window by cutting the connection; with it,
    // it sends the ClientMessage that poll() turns into close_requested.
    XSetWMProtocols(d, impl->window, &impl->wm_delete, 1);
    // Redirected, the window keeps its pixels where it is larger than the screen or off it, so
    // that a picture of the editor's largest size is whole on any screen.
    int event_base = 0, error_base = 0, major = 0, minor = 2;
    // Naming a window's pixmap, as screenshot() does, came with Composite 0.2: a server answering
    // 0.4 passes, while with 0.1 the window stays unredirected and is read directly.
    if (XCompositeQueryExtension(d, &event_base, &error_base) && XCompositeQueryVersion(d, &major, &minor) &&
        (major > 0 || minor >= 2)) {
        XCompositeRedirectWindow(d, impl->window, CompositeRedirectAutomatic);
        impl->redirected = true;
    }
    XMapWindow(d, impl->window);
    // Once this returns the server has handled the requests above, so another connection can use
    // the window's id as a parent.
    XSync(d, False);
    return std::unique_ptr<HostWindow>(new HostWindow(std::move(impl)));
}

HostWindow::HostWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
HostWindow::~HostWindow() = default;

unsigned long HostWindow::id() const { return impl_->window; }
int HostWindow::fd() const { return ConnectionNumber(impl_->display); }
HostWindow::Size HostWindow::size() const { return impl_->size; }
bool HostWindow::close_requested() const { return impl_->close_requested; }
int HostWindow::errors_seen() { return errors.load(std::memory_order_relaxed); }

std::optional<HostWindow::Size> HostWindow::poll() {
    std::optional<Size> changed;
    // An earlier XSync may have moved events from the socket into Xlib's own queue, where waiting
    // on fd() does not show them; looping until nothing is pending takes those as well.
    while (XPending(impl_->display) > 0) {
        XEvent e;
        XNextEvent(impl_->display, &e);
        if (e.type == ConfigureNotify && e.xconfigure.window == impl_->window) {
            const Size now{e.xconfigure.width, e.xconfigure.height};
            // Moving a window also sends ConfigureNotify, and resize() has stored its size
            // already. After resize() to 800x600 the matching event reports nothing, but a later
            // 640x480 from the window manager does.
            if (!(now == impl_->size)) {
                impl_->size = now;
                changed = now;
            }
        } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == impl_->wm_delete) {
            impl_->close_requested = true;
        }
    }
    return changed;
}

void HostWindow::resize(Size size) {
    if (size.width <= 0 || size.height <= 0) return;
    XResizeWindow(impl_->display, impl_->window, static_cast<unsigned>(size.width), static_cast<unsigned>(size.height));
    impl_->size = size;
    XSync(impl_->display, False);
}

void HostWindow::sync() { XSync(impl_->display, False); }

int HostWindow::child_count() {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(impl_->display, impl_->window, &root, &parent, &children, &count)) return -1;
    // The list is allocated by Xlib and ours to free; it stays null when there are no children,
    // and the count is then 0, distinct from the -1 of a failed query.
    if (children != nullptr) XFree(children);
    return static_cast<int>(count);
}

std::string HostWindow::screenshot(const std::string& path) {
    XSync(impl_->display, False);
    const Size s = impl_->size;
    // The pixmap is named anew each time: a resize gives the window another.
    const Pixmap pixels = impl_->redirected ? XCompositeNameWindowPixmap(impl_->display, impl_->window) : 0;
    XImage* image = XGetImage(impl_->display, pixels != 0 ? pixels : impl_->window, 0, 0,
                              static_cast<unsigned>(s.width), static_cast<unsigned>(s.height), AllPlanes, ZPixmap);
    // The image is a copy on the client's side, so the pixmap's name can go before the failure
    // test, which covers both paths.
    if (pixels != 0) XFreePixmap(impl_->display, pixels);
    if (image == nullptr) return "cannot read the window's pixels";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, s.width, s.height);
    auto* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < s.height; ++y) {
        // The stride is in bytes and may exceed width times 4, so the row is found before the cast
        // to 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(out + y * stride);
        // XGetPixel evens out the image's byte order and depth; the value is taken as 0xRRGGBB,
        // and the mask clears the byte that RGB24 leaves unused.
        for (int x = 0; x < s.width; ++x) row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    XDestroyImage(image);
    if (status != CAIRO_STATUS_SUCCESS) return path + ": " + cairo_status_to_string(status);
    return {};
}

}  // namespace kavri_host
