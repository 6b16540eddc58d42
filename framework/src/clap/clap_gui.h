// The CLAP editor: the gui extension for embedded X11 windows (floating ones are refused), pumped
// only through what it asks of the host: a 15 ms timer (timer-support) and its X connection's
// descriptor (posix-fd-support), both registered when the window goes into the host's window and
// unregistered when it is destroyed. Every call is on the main thread, as CLAP requires.
#pragma once

#include <memory>
#include <optional>

#include "framework/src/clap/abi.h"
#include "framework/src/gui/editor_session.h"

namespace framework::clap {

class ClapGui {
public:
    // `gestures` is the instance's GUI context; the host's extensions are looked up here.
    ClapGui(const Host& host, std::shared_ptr<gui::EditorFactory> factory, ParamGestures& gestures);
    ~ClapGui();
    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    // The plug-in's extension records; their functions reach this object through the instance.
    static const PluginGui gui_ext;
    static const PluginTimerSupport timer_ext;
    static const PluginPosixFdSupport fd_ext;

    // Main thread.
    [[nodiscard]] static bool is_api_supported(const char* api, bool is_floating);
    bool create(const char* api, bool is_floating);
    void destroy();
    bool set_scale(double scale);
    bool get_size(std::uint32_t* width, std::uint32_t* height) const;
    [[nodiscard]] bool can_resize() const;
    bool get_resize_hints(GuiResizeHints* hints) const;
    bool adjust_size(std::uint32_t* width, std::uint32_t* height) const;
    bool set_size(std::uint32_t width, std::uint32_t height);
    bool set_parent(const Window* window);
    bool show();
    bool hide();
    void on_timer(clap_id timer_id);
    void on_fd(int fd, std::uint32_t flags);

    [[nodiscard]] bool created() const noexcept { return session_ != nullptr; }

private:
    void unregister();
    void ask_host(gui::PhysicalSize size);

    const Host& host_;
    std::shared_ptr<gui::EditorFactory> factory_;
    ParamGestures& gestures_;
    const HostGui* host_gui_ = nullptr;
    const HostTimerSupport* host_timer_ = nullptr;
    const HostPosixFdSupport* host_fd_ = nullptr;
    std::unique_ptr<gui::EditorSession> session_;
    std::optional<clap_id> timer_;
    std::optional<int> fd_;
};

}  // namespace framework::clap
