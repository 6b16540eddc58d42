// kavri-host's own top-level X11 window, on a connection of its own, that an editor is embedded
// in: what the window manager (or xdotool) does to its size, its closing, its child windows, and
// pictures of what it shows. No Xlib types here: their macros break other headers.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace kavri_host {

class HostWindow {
public:
    struct Size {
        int width = 0;
        int height = 0;
        friend bool operator==(Size, Size) = default;
    };

    // Main thread. Null with `error` set when there is no display.
    [[nodiscard]] static std::unique_ptr<HostWindow> open(Size size, const std::string& title, std::string& error);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    [[nodiscard]] unsigned long id() const;
    [[nodiscard]] int fd() const;
    [[nodiscard]] Size size() const;

    // Takes every queued event; the newest size the window was given, if it changed.
    [[nodiscard]] std::optional<Size> poll();
    [[nodiscard]] bool close_requested() const;
    void resize(Size size);
    // A round trip to the server: what it had to send (to us and, in practice, to the other
    // clients, an embedded editor among them) for the requests and input before is on its way.
    void sync();
    // How many windows live inside ours (an embedded editor and what it made).
    [[nodiscard]] int child_count();
    // Writes what the window shows, children included, as a PNG; an error text on failure.
    [[nodiscard]] std::string screenshot(const std::string& path);
    // X errors of the host's own connection's requests, or of any connection reaching the
    // process-wide handler (a plug-in's errors must never get here).
    [[nodiscard]] static int errors_seen();

private:
    struct Impl;
    explicit HostWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kavri_host
