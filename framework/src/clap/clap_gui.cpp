/*
 * Connects the host's CLAP gui, timer and descriptor calls to one editor session per plug-in
 * instance. Record entries that need an instance reach its ClapGui through with_gui, which runs
 * the member inside guarded. create has to come first, because it makes the session the other
 * members work on; set_parent then opens the window and registers the timer and descriptor whose
 * callbacks drive that session. Size changes run both ways: the host's pass through set_size, the
 * session's through ask_host. destroy hands the registrations back before dropping the session.
 */
#include "framework/src/clap/clap_gui.h"

#include <algorithm>
#include <cstring>

#include "framework/src/clap/clap_plugin.h"
#include "framework/src/log/log.h"
#include "framework/src/plugin/exception_barrier.h"

namespace framework::clap {

namespace {

constexpr std::string_view log_target = "framework::clap";

// The cast is unchecked, so plugin_data must point to the instance's ClapPlugin.
ClapGui* gui_of(const Plugin* plugin) {
    return plugin != nullptr ? static_cast<ClapPlugin*>(plugin->plugin_data)->clap_gui() : nullptr;
}

// The body of one extension call: the instance's editor, or the failure value when it has none.
template <typename R, typename Body>
R with_gui(const char* call, const Plugin* plugin, R on_failure, Body&& body) noexcept {
    // The lookup sits inside guarded as well, so neither gui_of nor body runs outside it.
    // on_failure also takes part in fixing R, which is why calls without a result pass 0.
    return guarded(call, on_failure, [&] {
        ClapGui* gui = gui_of(plugin);
        return gui != nullptr ? body(*gui) : on_failure;
    });
}

}  // namespace

// Every function of these three records is called on the main thread.
const PluginGui ClapGui::gui_ext{
    [](const Plugin*, const char* api, bool floating) { return is_api_supported(api, floating); },
    [](const Plugin*, const char** api, bool* floating) {
        // Both pointers are checked before either is written, so a failed call leaves the host's
        // variables untouched.
        if (api == nullptr || floating == nullptr) return false;
        *api = window_api_x11;
        *floating = false;
        return true;
    },
    [](const Plugin* p, const char* api, bool floating) {
        return with_gui("gui.create", p, false, [&](ClapGui& g) { return g.create(api, floating); });
    },
    [](const Plugin* p) { (void)with_gui("gui.destroy", p, 0, [](ClapGui& g) { return g.destroy(), 0; }); },
    [](const Plugin* p, double scale) {
        return with_gui("gui.set_scale", p, false, [&](ClapGui& g) { return g.set_scale(scale); });
    },
    [](const Plugin* p, std::uint32_t* w, std::uint32_t* h) {
        return with_gui("gui.get_size", p, false, [&](ClapGui& g) { return g.get_size(w, h); });
    },
    [](const Plugin* p) { return with_gui("gui.can_resize", p, false, [](ClapGui& g) { return g.can_resize(); }); },
    [](const Plugin* p, GuiResizeHints* hints) {
        return with_gui("gui.get_resize_hints", p, false, [&](ClapGui& g) { return g.get_resize_hints(hints); });
    },
    [](const Plugin* p, std::uint32_t* w, std::uint32_t* h) {
        return with_gui("gui.adjust_size", p, false, [&](ClapGui& g) { return g.adjust_size(w, h); });
    },
    [](const Plugin* p, std::uint32_t w, std::uint32_t h) {
        return with_gui("gui.set_size", p, false, [&](ClapGui& g) { return g.set_size(w, h); });
    },
    [](const Plugin* p, const Window* window) {
        return with_gui("gui.set_parent", p, false, [&](ClapGui& g) { return g.set_parent(window); });
    },
    [](const Plugin*, const Window*) { return false; },  // embedded only: no transient windows
    [](const Plugin*, const char*) {},
    [](const Plugin* p) { return with_gui("gui.show", p, false, [](ClapGui& g) { return g.show(); }); },
    [](const Plugin* p) { return with_gui("gui.hide", p, false, [](ClapGui& g) { return g.hide(); }); },
};

// on_timer returns void but with_gui needs a value, so the comma expression yields a 0 that is
// then discarded.
const PluginTimerSupport ClapGui::timer_ext{[](const Plugin* p, clap_id id) {
    (void)with_gui("timer_support.on_timer", p, 0, [&](ClapGui& g) { return g.on_timer(id), 0; });
}};

const PluginPosixFdSupport ClapGui::fd_ext{[](const Plugin* p, int fd, std::uint32_t flags) {
    (void)with_gui("posix_fd_support.on_fd", p, 0, [&](ClapGui& g) { return g.on_fd(fd, flags), 0; });
}};

// host and gestures are kept as references and must outlive this object. An extension pointer
// stays null when the host cannot supply it, so later uses depend on a null check.
ClapGui::ClapGui(const Host& host, std::shared_ptr<gui::EditorFactory> factory, ParamGestures& gestures)
    : host_(host), factory_(std::move(factory)), gestures_(gestures) {
    if (host_.get_extension != nullptr) {
        host_gui_ = static_cast<const HostGui*>(host_.get_extension(&host_, ext_gui));
        host_timer_ = static_cast<const HostTimerSupport*>(host_.get_extension(&host_, ext_timer_support));
        host_fd_ = static_cast<const HostPosixFdSupport*>(host_.get_extension(&host_, ext_posix_fd_support));
    }
}

ClapGui::~ClapGui() { destroy(); }

bool ClapGui::is_api_supported(const char* api, bool is_floating) {
    return api != nullptr && std::strcmp(api, window_api_x11) == 0 && !is_floating;
}

bool ClapGui::create(const char* api, bool is_floating) {
    // A second create without a destroy in between is refused, which keeps the existing session
    // and its registrations intact.
    if (!is_api_supported(api, is_floating) || session_ != nullptr) return false;
    // Without the host's timer and descriptor watch nothing would ever pump the window.
    if (host_timer_ == nullptr || host_timer_->register_timer == nullptr || host_fd_ == nullptr ||
        host_fd_->register_fd == nullptr) {
        log::warn(log_target, "gui.create refused: the host offers no timer-support or posix-fd-support");
        return false;
    }
    // The callback captures this, which stays valid because the class cannot be copied and owns
    // the session.
    session_ =
        std::make_unique<gui::EditorSession>(factory_, gestures_, [this](gui::PhysicalSize size) { ask_host(size); });
    return true;
}

void ClapGui::destroy() {
    // Unregistering comes first, while the session that supplied the descriptor still exists.
    unregister();
    session_.reset();
}

void ClapGui::unregister() {
    // An empty optional means nothing is registered, so repeated calls, such as destroy followed
    // by the destructor, do nothing more.
    if (timer_ && host_timer_ != nullptr && host_timer_->unregister_timer != nullptr)
        host_timer_->unregister_timer(&host_, *timer_);
    timer_.reset();
    if (fd_ && host_fd_ != nullptr && host_fd_->unregister_fd != nullptr) host_fd_->unregister_fd(&host_, *fd_);
    fd_.reset();
}

bool ClapGui::set_scale(double scale) { return session_ != nullptr && session_->set_scale(scale); }

bool ClapGui::get_size(std::uint32_t* width, std::uint32_t* height) const {
    if (session_ == nullptr || width == nullptr || height == nullptr) return false;
    const gui::PhysicalSize s = session_->size();
    *width = static_cast<std::uint32_t>(s.width);
    *height = static_cast<std::uint32_t>(s.height);
    return true;
}

bool ClapGui::can_resize() const { return session_ != nullptr && session_->can_resize(); }

bool ClapGui::get_resize_hints(GuiResizeHints* hints) const {
    if (session_ == nullptr || hints == nullptr) return false;
    // One flag answers for both axes, and no aspect ratio is requested, hence the false and the
    // zeros.
    const bool resizable = session_->can_resize();
    *hints = {resizable, resizable, false, 0, 0};
    return true;
}

namespace {

gui::PhysicalSize physical_of(std::uint32_t width, std::uint32_t height) {
    // Clamping while still unsigned keeps the cast to int in range: 4294967295 becomes 16384, not
    // a negative size.
    constexpr std::uint32_t most = 16384;
    return {static_cast<int>(std::min(width, most)), static_cast<int>(std::min(height, most))};
}

}  // namespace

bool ClapGui::adjust_size(std::uint32_t* width, std::uint32_t* height) const {
    if (session_ == nullptr || width == nullptr || height == nullptr) return false;
    const gui::PhysicalSize s = session_->adjust(physical_of(*width, *height));
    *width = static_cast<std::uint32_t>(s.width);
    *height = static_cast<std::uint32_t>(s.height);
    return true;
}

bool ClapGui::set_size(std::uint32_t width, std::uint32_t height) {
    if (session_ == nullptr) return false;
    const gui::PhysicalSize wanted = physical_of(width, height);
    // A fixed-size editor accepts only a size that adjust returns unchanged. If adjust turns
    // 800x600 into 640x480, a request for 800x600 fails.
    if (!session_->can_resize() && !(session_->adjust(wanted) == wanted)) return false;
    session_->set_size(wanted);
    return true;
}

bool ClapGui::set_parent(const Window* window) {
    if (session_ == nullptr || window == nullptr || window->api == nullptr ||
        std::strcmp(window->api, window_api_x11) != 0)
        return false;
    // A repeated set_parent would otherwise overwrite timer_ and fd_, leaving the old
    // registrations with no way to remove them.
    unregister();
    if (auto error = session_->open(window->x11)) {
        log::warn(log_target, "gui.set_parent: {}", *error);
        return false;
    }
    clap_id id = invalid_id;
    // host_timer_ and host_fd_ need no null check here: a session exists only after create has
    // checked both, and neither pointer changes after construction.
    if (!host_timer_->register_timer(&host_, gui::frame_timer_ms, &id)) {
        log::warn(log_target, "gui.set_parent: the host refused a timer");
        session_->close();
        return false;
    }
    // Stored before the descriptor is registered, so that unregister can return the timer if that
    // next step fails.
    timer_ = id;
    const int fd = session_->fd();
    if (!host_fd_->register_fd(&host_, fd, posix_fd_read)) {
        log::warn(log_target, "gui.set_parent: the host refused to watch the X connection");
        unregister();
        // Only the window is closed; the session remains, so the host may call set_parent again
        // without another create.
        session_->close();
        return false;
    }
    // Set only once the host has accepted, so unregister never hands back a descriptor that was
    // refused.
    fd_ = fd;
    return true;
}

bool ClapGui::show() {
    if (session_ == nullptr || !session_->is_open()) return false;
    session_->show();
    return true;
}

bool ClapGui::hide() {
    if (session_ == nullptr || !session_->is_open()) return false;
    session_->hide();
    return true;
}

void ClapGui::on_timer(clap_id timer_id) {
    // A tick whose id is not the current registration, such as one arriving after unregister, is
    // ignored.
    if (session_ != nullptr && timer_ && *timer_ == timer_id) session_->on_timer();
}

void ClapGui::on_fd(int fd, std::uint32_t) {
    // The flags go unused because only read events were registered.
    if (session_ != nullptr && fd_ && *fd_ == fd) session_->on_fd();
}

// session_ is still null while create is constructing the session, so a request made that early is
// dropped.
void ClapGui::ask_host(gui::PhysicalSize size) {
    // A host that agrees from the main thread leaves the resizing to us.
    if (session_ == nullptr || host_gui_ == nullptr || host_gui_->request_resize == nullptr) return;
    if (host_gui_->request_resize(&host_, static_cast<std::uint32_t>(size.width),
                                  static_cast<std::uint32_t>(size.height)))
        session_->set_size(size);
}

}  // namespace framework::clap
