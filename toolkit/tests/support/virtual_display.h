// A virtual X server for programs that need a display and have none (the X tests, the
// toolkit benchmark): Xvfb picks its own display number, so servers started side by side
// never race for one. It writes the number once it takes connections, and the constructor waits
// for that or for the end of the pipe (the server died), however long a loaded machine makes
// either take. Stopped when this goes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace toolkit::testing {

class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen",  "0",
                              "1280x1024x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        const bool spawned =
            posix_spawnp(&server_, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0;
        close(fds[1]);
        std::string number;
        char buf[32];
        while (spawned && number.find('\n') == std::string::npos) {
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            number.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
        if (!spawned) server_ = 0;
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // The display's name (":N"), when the server came up.
    [[nodiscard]] const std::optional<std::string>& name() const { return name_; }

private:
    pid_t server_ = 0;
    std::optional<std::string> name_;
};

}  // namespace toolkit::testing
