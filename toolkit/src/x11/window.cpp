/*
 * Runs one X11 window on its own connection: open checks the screen's visual and creates the
 * window, poll turns queued X events into toolkit events, and begin_frame and present pass frames
 * through FrameImages. All state sits in Impl, whose translate hands each X event to a handler
 * that updates this state and appends to the caller's list. Sizes are kept in physical pixels and
 * divided by the scale on the way out. Event serials separate the hand's motion from our own
 * warps, and event times go along with focus requests. The window stays unmapped until show() is
 * called.
 */
#include "toolkit/src/x11/window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "toolkit/src/x11/error_trap.h"
#include "toolkit/src/x11/frame_images.h"
#include "toolkit/src/x11/window_keys.h"

namespace toolkit::x11 {

// Owns the connection and everything made on it. A null display means that there is nothing to
// release, which is how open() hands back an Impl whose connection it has already closed.
struct Window::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;
    ::Window parent = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int width = 0, height = 0;
    float scale = 1.0f;
    bool top_level = false;
    bool close_requested = false;
    Atom wm_delete = 0;

    std::unique_ptr<FrameImages> images;
    struct Damage {
        int x0, y0, x1, y1;
    };
    // Holds the bounding box while a series is running and is empty between series.
    std::optional<Damage> exposed;  // the Expose series so far

    // One cursor for each look asked for so far, made on first use and freed in the destructor.
    std::map<core::MouseInteraction, Cursor> cursors;
    Cursor blank = 0;
    core::MouseInteraction interaction{};  // None (a name Xlib takes for a macro)
    // Calls of show(false) not yet matched by show(true); the pointer is hidden while this is
    // above zero.
    int hidden = 0;

    // The pointer in root coordinates as our events last saw it, and the warps on their way:
    // motion the server reports after a warp starts from the warp's target, not from there.
    struct Warp {
        // The number of the warp request itself. An event with this serial or a later one was made
        // after the server had handled the warp.
        unsigned long serial;
        int x, y;
    };
    int root_x = 0, root_y = 0;
    std::deque<Warp> warps;

    // The keyboard: whether we took it, and from whom.
    bool has_keyboard = false;
    ::Window focus_before = 0;
    // The server's time from the latest button event or key press, sent with focus requests. The
    // server ignores a focus request older than the last focus change, so a late one cannot take
    // focus from a newer owner.
    Time last_time = CurrentTime;

    core::Modifiers modifiers;
    // Keycodes pressed and not yet released; a press of one already in here is a repeat.
    std::set<unsigned> keys_down;

    ~Impl() {
        if (!display) return;  // open() failed before anything was made
        // The images detach from the server through this connection, so they must go before
        // close_display. Left to the member's own destructor, they would go after it.
        images.reset();
        for (auto& [k, c] : cursors) XFreeCursor(display, c);
        if (blank) XFreeCursor(display, blank);
        if (hidden > 0) XFixesShowCursor(display, window);
        {
            // The inner block ends the trap while the connection is still open, because the trap
            // works on that connection.
            ErrorTrap trap(display);  // the parent, and with it our window, may be gone already
            if (has_keyboard) give_keyboard_back();
            if (gc) XFreeGC(display, gc);
            XDestroyWindow(display, window);
        }
        close_display(display);
    }

    void blit(int x, int y, int w, int h) {
        if (images) images->repaint(window, gc, x, y, w, h);
    }

    // Motion since the last event, in root pixels, leaving out the jumps of our own warps.
    core::Vector motion(int x_root, int y_root, unsigned long serial) {
        // Say the pointer was last seen at x = 500 and a warp to 400 is on its way. An event from
        // before the warp at 505 gives 5. The first one after it, at 403, restarts from 400 and
        // gives 3, not -102. If several warps have passed, the last target counts.
        while (!warps.empty() && serial >= warps.front().serial) {
            root_x = warps.front().x;
            root_y = warps.front().y;
            warps.pop_front();
        }
        core::Vector d{static_cast<float>(x_root - root_x), static_cast<float>(y_root - root_y)};
        root_x = x_root;
        root_y = y_root;
        return d;
    }
    // Moves the base for the next motion without reporting a distance, so that a jump between two
    // events is not taken for a movement of the hand.
    void saw_pointer(int x_root, int y_root, unsigned long serial) { (void)motion(x_root, y_root, serial); }

    // Notes the present owner first, since give_keyboard_back needs it. The server refuses focus
    // for a window that is not viewable. The sync brings that error in, has_keyboard stays false
    // and a later want_keyboard(true) tries again.
    void take_keyboard() {
        ErrorTrap trap(display);
        int revert = 0;
        XGetInputFocus(display, &focus_before, &revert);
        XSetInputFocus(display, window, RevertToParent, last_time);
        XSync(display, False);
        has_keyboard = !trap.failed();
    }
    void give_keyboard_back() {
        has_keyboard = false;
        ErrorTrap trap(display);
        ::Window now = 0;
        int revert = 0;
        XGetInputFocus(display, &now, &revert);
        // Someone else took it meanwhile: theirs to keep.
        if (now != window) return;
        // No focus, the pointer-root mode and our own window are not owners that can get the
        // keyboard back; in those cases it goes to the parent.
        const bool real = focus_before != 0 && focus_before != PointerRoot && focus_before != window;
        XSetInputFocus(display, real ? focus_before : parent, RevertToParent, last_time);
        XSync(display, False);
        // The window that had it is gone: the host's window gets it.
        if (trap.failed() && real) XSetInputFocus(display, parent, RevertToParent, last_time);
    }

    Cursor cursor_for(core::MouseInteraction m) {
        if (m == core::MouseInteraction::Hidden) {
            if (!blank) {
                // One pixel whose mask bit is clear, so nothing of the cursor is drawn. The bitmap
                // serves as both shape and mask and can be freed once the cursor is made.
                char bits[1] = {0};
                Pixmap p = XCreateBitmapFromData(display, window, bits, 1, 1);
                XColor black{};
                blank = XCreatePixmapCursor(display, p, p, &black, &black, 0, 0);
                XFreePixmap(display, p);
                XFixesSetCursorName(display, blank, "none");
            }
            return blank;
        }
        // A look not seen before is inserted as 0, which marks it as not made yet. The reference
        // lets the new cursor be stored in the map directly.
        auto& c = cursors[m];
        if (!c) {
            unsigned shape = XC_left_ptr;
            const char* name = "left_ptr";
            switch (m) {
            case core::MouseInteraction::Pointer:
                shape = XC_hand2;
                name = "hand2";
                break;
            case core::MouseInteraction::Grab:
            case core::MouseInteraction::Grabbing:
                shape = XC_fleur;
                name = "fleur";
                break;
            case core::MouseInteraction::Crosshair:
                shape = XC_crosshair;
                name = "crosshair";
                break;
            case core::MouseInteraction::Text:
                shape = XC_xterm;
                name = "xterm";
                break;
            case core::MouseInteraction::ResizingHorizontally:
                shape = XC_sb_h_double_arrow;
                name = "sb_h_double_arrow";
                break;
            case core::MouseInteraction::ResizingVertically:
                shape = XC_sb_v_double_arrow;
                name = "sb_v_double_arrow";
                break;
            // Looks without a case of their own show the plain arrow, but each still gets its own
            // entry in the map.
            default: break;
            }
            c = XCreateFontCursor(display, shape);
            // Named, so that a test (or a tool) can tell which look is showing.
            XFixesSetCursorName(display, c, name);
        }
        return c;
    }

    // Window pixels to logical ones: at scale 1.5, x = 150 becomes 100.
    core::Point logical(int x, int y) const { return {static_cast<float>(x) / scale, static_cast<float>(y) / scale}; }

    // Reports a change only when the set differs from the last one reported. Handlers call this
    // before adding their own button or key press event, so the receiver has the right modifiers
    // by then.
    void update_modifiers(unsigned state, std::vector<core::Event>& out) {
        core::Modifiers m{(state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0,
                          (state & Mod4Mask) != 0};
        if (!(m == modifiers)) {
            modifiers = m;
            out.push_back(core::ModifiersChanged{m});
        }
    }

    // One X event as the events it means, one kind of event below each; a motion takes the
    // moves queued behind it too.
    void translate(XEvent& e, std::vector<core::Event>& out);
    void pointer_moved(XEvent& e, std::vector<core::Event>& out);
    void button_pressed(const XButtonEvent& b, std::vector<core::Event>& out);
    void key_pressed(XKeyEvent& k, std::vector<core::Event>& out);
    void key_released(XKeyEvent& k, std::vector<core::Event>& out);
    void exposed_area(const XExposeEvent& x);
    void configured(const XConfigureEvent& c, std::vector<core::Event>& out);
};

namespace {

// Gives nothing for the wheel's button numbers, so their releases produce no ButtonReleased.
std::optional<core::MouseButton> mouse_button(unsigned b) {
    switch (b) {
    case Button1: return core::MouseButton::Left;
    case Button2: return core::MouseButton::Middle;
    case Button3: return core::MouseButton::Right;
    default: return std::nullopt;
    }
}

}  // namespace

void Window::Impl::translate(XEvent& e, std::vector<core::Event>& out) {
    switch (e.type) {
    case MotionNotify: pointer_moved(e, out); break;
    case EnterNotify:
        // Entering sets the base for motion; without it the first move would be measured from
        // where the pointer was last seen before it left.
        saw_pointer(e.xcrossing.x_root, e.xcrossing.y_root, e.xcrossing.serial);
        out.push_back(core::CursorEntered{});
        out.push_back(core::CursorMoved{logical(e.xcrossing.x, e.xcrossing.y)});
        break;
    case LeaveNotify:
        // The implicit grab of a drag keeps events coming: leaving then is no leave.
        if (e.xcrossing.mode == NotifyNormal && !(e.xcrossing.state & (Button1Mask | Button2Mask | Button3Mask)))
            out.push_back(core::CursorLeft{});
        break;
    case ButtonPress: button_pressed(e.xbutton, out); break;
    case ButtonRelease:
        last_time = e.xbutton.time;
        update_modifiers(e.xbutton.state, out);
        if (auto b = mouse_button(e.xbutton.button)) out.push_back(core::ButtonReleased{*b});
        break;
    case KeyPress: key_pressed(e.xkey, out); break;
    case KeyRelease: key_released(e.xkey, out); break;
    case FocusIn: out.push_back(core::WindowFocused{}); break;
    case FocusOut: out.push_back(core::WindowUnfocused{}); break;
    case Expose: exposed_area(e.xexpose); break;
    case ConfigureNotify: configured(e.xconfigure, out); break;
    case ClientMessage:
        if (static_cast<Atom>(e.xclient.data.l[0]) == wm_delete) close_requested = true;
        break;
    // Shared-memory completion events end up here. They need no handling: reading them from the
    // connection already moves on the serial that FrameImages checks.
    default: break;
    }
}

void Window::Impl::pointer_moved(XEvent& e, std::vector<core::Event>& out) {
    // Only the newest position of a burst of moves matters, but every step of the hand.
    core::Vector moved = motion(e.xmotion.x_root, e.xmotion.y_root, e.xmotion.serial);
    // Each queued move overwrites e while its distance is added up, so e ends as the newest. Steps
    // of 3 and 4 pixels give 7, which at scale 2 is reported as 3.5.
    while (XCheckTypedWindowEvent(display, window, MotionNotify, &e))
        moved = moved + motion(e.xmotion.x_root, e.xmotion.y_root, e.xmotion.serial);
    update_modifiers(e.xmotion.state, out);
    // A drag holds the hidden pointer in place: what it wants is how far the hand went.
    if (hidden > 0 && !(moved == core::Vector{})) out.push_back(core::PointerDelta{moved * (1.0f / scale)});
    out.push_back(core::CursorMoved{logical(e.xmotion.x, e.xmotion.y)});
}

void Window::Impl::button_pressed(const XButtonEvent& b, std::vector<core::Event>& out) {
    last_time = b.time;
    saw_pointer(b.x_root, b.y_root, b.serial);
    update_modifiers(b.state, out);
    // Sent before the press, so the press is taken at the place where it happened and not at the
    // last reported move.
    out.push_back(core::CursorMoved{logical(b.x, b.y)});
    // The keyboard is not taken here: a click on a knob leaves the host's shortcuts alone;
    // only a focused text field asks for it (want_keyboard).
    if (auto button = mouse_button(b.button)) {
        out.push_back(core::ButtonPressed{*button});
    } else if (b.button >= 4 && b.button <= 7) {
        // Buttons 4 to 7 are wheel steps: 4 gives y = +1, 5 gives y = -1, 6 gives x = +1 and 7
        // gives x = -1. Higher buttons add no event beyond the move.
        const float x = b.button == 6 ? 1.0f : b.button == 7 ? -1.0f : 0.0f;
        const float y = b.button == 4 ? 1.0f : b.button == 5 ? -1.0f : 0.0f;
        out.push_back(core::WheelScrolled{core::ScrollUnit::Lines, x, y});
    }
}

void Window::Impl::key_pressed(XKeyEvent& k, std::vector<core::Event>& out) {
    last_time = k.time;
    update_modifiers(k.state, out);
    std::optional<std::string> text;
    core::Key key = key_of(k, text);
    // insert reports false for a keycode that is already held. This relies on the detectable
    // auto-repeat set in open(), as otherwise a release before each repeat would empty the entry.
    bool repeat = !keys_down.insert(k.keycode).second;
    out.push_back(core::KeyPressed{key, modifiers, text, repeat});
}

void Window::Impl::key_released(XKeyEvent& k, std::vector<core::Event>& out) {
    keys_down.erase(k.keycode);
    std::optional<std::string> text;
    core::Key key = key_of(k, text);
    // Still carries the modifiers from before the release; the change follows it as an event of
    // its own.
    out.push_back(core::KeyReleased{key, modifiers});
    // The modifier state in a key event is from before it: a released Shift is gone after.
    unsigned state = k.state;
    if (key.is(core::NamedKey::Shift)) state &= ~ShiftMask;
    if (key.is(core::NamedKey::Control)) state &= ~ControlMask;
    if (key.is(core::NamedKey::Alt)) state &= ~Mod1Mask;
    if (key.is(core::NamedKey::Super)) state &= ~Mod4Mask;
    update_modifiers(state, out);
}

void Window::Impl::exposed_area(const XExposeEvent& x) {
    // One copy for a whole series of exposed rectangles: the last one has count 0.
    const int x0 = x.x, y0 = x.y;
    const int x1 = x0 + x.width, y1 = y0 + x.height;
    // Grows the box to hold each new rectangle. 10 × 10 at (0, 0) followed by 10 × 5 at (50, 20)
    // gives one copy of 60 × 25 from (0, 0).
    if (exposed) {
        exposed->x0 = std::min(exposed->x0, x0);
        exposed->y0 = std::min(exposed->y0, y0);
        exposed->x1 = std::max(exposed->x1, x1);
        exposed->y1 = std::max(exposed->y1, y1);
    } else {
        exposed = Damage{x0, y0, x1, y1};
    }
    if (x.count == 0) {
        blit(exposed->x0, exposed->y0, exposed->x1 - exposed->x0, exposed->y1 - exposed->y0);
        exposed.reset();
    }
}

void Window::Impl::configured(const XConfigureEvent& c, std::vector<core::Event>& out) {
    // A window that only moved ends here, and so does the answer to our own resize(), which has
    // already stored the size. The images are not touched: begin_frame sees the new size and makes
    // new ones.
    if (c.width != width || c.height != height) {
        width = std::max(c.width, 1);
        height = std::max(c.height, 1);
        out.push_back(core::WindowResized{{static_cast<float>(width) / scale, static_cast<float>(height) / scale}});
    }
}

std::variant<std::unique_ptr<Window>, std::string> Window::open(const WindowOptions& options) {
    Display* display = open_display();
    if (!display) return std::string("cannot open the X display");
    auto impl = std::make_unique<Impl>();
    impl->display = display;
    const int screen = DefaultScreen(display);
    impl->root = RootWindow(display, screen);
    impl->visual = DefaultVisual(display, screen);
    impl->depth = DefaultDepth(display, screen);
    impl->width = std::max(options.width, 1);
    impl->height = std::max(options.height, 1);
    // Positions and sizes are divided by this, so zero, negative and non-finite values fall back
    // to 1.
    impl->scale = std::isfinite(options.scale) && options.scale > 0 ? options.scale : 1.0f;
    impl->top_level = !options.parent;
    // Frames are written as 32-bit words with red, green and blue in fixed places, so a visual
    // with other masks is turned down here and not shown in wrong colours.
    if (impl->visual->c_class != TrueColor || impl->visual->red_mask != 0xff0000 ||
        impl->visual->green_mask != 0xff00 || impl->visual->blue_mask != 0xff ||
        (impl->depth != 24 && impl->depth != 32)) {
        close_display(display);
        impl->display = nullptr;
        return std::string("the X display's default visual is not 24-bit true colour");
    }

    // The window takes the screen's default visual and depth, never the parent's: the images
    // are made for that visual, and a host may embed us in a 32-bit ARGB window. A window of
    // another depth or visual than its parent must name its border and colormap.
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.colormap = DefaultColormap(display, screen);
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                            LeaveWindowMask | KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    impl->parent = options.parent ? static_cast<::Window>(*options.parent) : impl->root;
    // Outlives the trap below, so the connection is closed only after the trap has ended.
    std::string failure;
    {
        ErrorTrap trap(display);
        // Xlib returns a window id at once, even if the server goes on to refuse the request. Only
        // the sync and the trap tell whether the window exists.
        impl->window = XCreateWindow(display, impl->parent, 0, 0, static_cast<unsigned>(impl->width),
                                     static_cast<unsigned>(impl->height), 0, impl->depth, InputOutput, impl->visual,
                                     CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
        XSync(display, False);
        if (trap.failed()) failure = "cannot create the window inside the host's window: " + trap.message();
    }
    if (!failure.empty()) {
        close_display(display);
        impl->display = nullptr;
        return failure;
    }
    impl->gc = XCreateGC(display, impl->window, 0, nullptr);
    impl->images = std::make_unique<FrameImages>(display, impl->visual, impl->depth, options.use_shm);
    // Key repeats come as presses only, so that a held key is one press and repeats.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    Atom xembed = XInternAtom(display, "_XEMBED_INFO", False);
    // Xlib takes format 32 property data as an array of long, even where a long has 64 bits.
    long info[2] = {0, 1};  // version 0, mapped
    XChangeProperty(display, impl->window, xembed, xembed, 32, PropModeReplace, reinterpret_cast<unsigned char*>(info),
                    2);
    // Only a top-level window has a window manager that can ask it to close; poll then sets
    // close_requested, and the window itself stays open.
    if (impl->top_level) {
        XStoreName(display, impl->window, options.title.c_str());
        impl->wm_delete = XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display, impl->window, &impl->wm_delete, 1);
    }
    XFlush(display);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
Window::~Window() = default;

int Window::fd() const { return ConnectionNumber(impl_->display); }
unsigned long Window::id() const { return impl_->window; }
int Window::width() const { return impl_->width; }
int Window::height() const { return impl_->height; }
float Window::scale() const { return impl_->scale; }
bool Window::uses_shm() const { return impl_->images->uses_shm(); }
unsigned long Window::frames_presented() const { return impl_->images->frames_presented(); }
bool Window::has_keyboard() const { return impl_->has_keyboard; }
bool Window::close_requested() const { return impl_->close_requested; }
int Window::hidden_count() const { return impl_->hidden; }

void Window::poll(std::vector<core::Event>& out) {
    // A round trip can queue events without making the fd readable: drain what is queued.
    while (XPending(impl_->display) > 0) {
        XEvent e;
        XNextEvent(impl_->display, &e);
        impl_->translate(e, out);
    }
}

std::optional<Window::FrameTarget> Window::begin_frame() {
    // Asks at the current physical size, so the first frame after a resize comes from new images
    // and is marked fresh.
    auto target = impl_->images->begin(impl_->width, impl_->height);
    if (!target) return std::nullopt;
    return FrameTarget{target->pixels, target->fresh};
}

void Window::present(const std::vector<render::PixelRect>& damage) {
    impl_->images->present(impl_->window, impl_->gc, damage);
}

void Window::want_keyboard(bool wanted) {
    if (wanted == impl_->has_keyboard) return;
    if (wanted)
        impl_->take_keyboard();
    else
        impl_->give_keyboard_back();
}

void Window::set_interaction(core::MouseInteraction m) {
    // The start value counts as already set, so asking for it first sends nothing.
    if (m == impl_->interaction) return;
    impl_->interaction = m;
    XDefineCursor(impl_->display, impl_->window, impl_->cursor_for(m));
    XFlush(impl_->display);
}

void Window::show() {
    XMapRaised(impl_->display, impl_->window);
    XFlush(impl_->display);
}

void Window::hide() {
    XUnmapWindow(impl_->display, impl_->window);
    XFlush(impl_->display);
}

void Window::resize(int width, int height) {
    // X refuses a window of zero width or height, so the lower limit is 1.
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    XResizeWindow(impl_->display, impl_->window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Stored at once, so the next begin_frame uses the new size without waiting for the server.
    // The caller gets no WindowResized for a size it set itself.
    impl_->width = width;
    impl_->height = height;
    XFlush(impl_->display);
}

void Window::set_scale(float scale) {
    // A bad value leaves the old scale in place. No event is sent for a new one.
    if (std::isfinite(scale) && scale > 0) impl_->scale = scale;
}

void Window::show(bool visible) {
    if (!visible) {
        // Hides nest: after two show(false) calls the pointer returns on the second show(true).
        // Only the steps between 0 and 1 reach the server, and a show(true) too many is ignored.
        if (impl_->hidden++ == 0) XFixesHideCursor(impl_->display, impl_->window);
    } else if (impl_->hidden > 0) {
        if (--impl_->hidden == 0) XFixesShowCursor(impl_->display, impl_->window);
    }
    XFlush(impl_->display);
}

std::optional<core::ScreenPoint> Window::position() {
    ::Window root_return = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // Waits for the server's answer, which is false when the pointer is on another screen.
    if (!XQueryPointer(impl_->display, impl_->root, &root_return, &child, &rx, &ry, &wx, &wy, &mask))
        return std::nullopt;
    return core::ScreenPoint{rx, ry};
}

bool Window::warp(core::ScreenPoint to) {
    // Noted before the request is sent, so the serial is the warp's own. Read afterwards it would
    // be one too high, and the motion event caused by the warp would count as movement of the
    // hand.
    impl_->warps.push_back({NextRequest(impl_->display), to.x, to.y});
    XWarpPointer(impl_->display, None, impl_->root, 0, 0, 0, 0, to.x, to.y);
    XFlush(impl_->display);
    // Says only that the request was sent; the server gives no answer to a warp.
    return true;
}

}  // namespace toolkit::x11
