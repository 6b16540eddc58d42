// kavri-host gui as a child process that a test talks to: commands on its standard input, and
// every line it prints, waited for with a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kavri/integration_gui/editor_layout.h"
#include "kavri/integration_gui/picture.h"

namespace kavri::integration {

class GuiSession {
public:
    // Starts `timeout 240 kavri-host gui PLUGIN ARGS...` with `env` added ("NAME=value"). The
    // host is killed 5 s after a time limit or a terminate that it did not obey.
    GuiSession(const std::string& plugin, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {});
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    void send(const std::string& command);
    // Sends a command and waits for its "done" line.
    [[nodiscard]] bool run(const std::string& command, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The first line from now on that starts with `prefix`, if one comes in time.
    [[nodiscard]] std::optional<std::string> wait_for(const std::string& prefix,
                                                      std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Until the editor has taken everything the X server had for it and drawn what that changed
    // (kavri-host's "settle"). What xdotool did has then reached the editor, however loaded the
    // machine; what other threads bring (a paste, the host's lines) is waited for by its effect.
    [[nodiscard]] bool settle();
    // Settles again and again until `done()` holds or `limit` has passed; whether it held. The
    // limit is far beyond any machine's slowness: only a fault reaches it.
    [[nodiscard]] bool settle_until(const std::function<bool()>& done,
                                    std::chrono::milliseconds limit = std::chrono::seconds(60));
    // A left click at `at` in the host's window (as xdotool's pointer, which the X server treats
    // as a person's), settled.
    [[nodiscard]] bool click(layout::Point at);
    // The pointer to `at` without a click, settled.
    [[nodiscard]] bool move_to(layout::Point at);
    // Presses the left button at `at` and keeps it down, settled.
    [[nodiscard]] bool press(layout::Point at);
    // Moves the pointer by `dy` in `steps` equal steps, settling after each.
    [[nodiscard]] bool drag_by(int dy, int steps);
    // A picture of the host's window (kavri-host settles first), written to `path` and read back.
    [[nodiscard]] Picture picture(const std::string& path);
    // Pictures until one passes `wanted` or a minute has passed; the last. A frame reaches the
    // screen when the server gets to it, and what another thread brings when the editor does.
    [[nodiscard]] Picture picture_when(const std::string& path, const std::function<bool(const Picture&)>& wanted);
    // A picture of the editor at rest: pictures until two in a row are the same, pixel for pixel,
    // and the second passes `wanted` (when given) too.
    [[nodiscard]] Picture steady_picture(const std::string& path,
                                         const std::function<bool(const Picture&)>& wanted = nullptr);

    // Sends "quit" (unless the host already ends by itself) and waits at most 30 s for the exit
    // status; -1 when the host did not end in time (it is then terminated) or not normally.
    [[nodiscard]] int finish();

    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] std::string printed() const;
    [[nodiscard]] const std::string& errors() const { return err_; }
    // The host window's X id, as it printed it.
    [[nodiscard]] std::string window() { return window_; }

private:
    bool read_some(std::chrono::milliseconds limit);
    // Waits at most `limit` for the host to end; its status, or nullopt.
    std::optional<int> reap(std::chrono::milliseconds limit);
    // Terminates the host, and kills `timeout` itself if even that does not end it.
    void stop();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int err_fd_ = -1;
    std::string partial_;
    std::string err_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;  // lines already looked at by wait_for
    bool out_eof_ = false;
    std::string window_;
};

// Expects the host to end with 0 at "quit", having found no problem with the plug-in.
void expect_clean_end(GuiSession& host);

}  // namespace kavri::integration
