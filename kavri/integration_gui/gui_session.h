// kavri-host gui as a child process that a test talks to: commands on its standard input, and
// every line it prints, waited for with a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kavri::integration {

class GuiSession {
public:
    // Starts `timeout 240 kavri-host gui PLUGIN ARGS...` with `env` added ("NAME=value").
    GuiSession(const std::string& plugin, const std::vector<std::string>& args,
               const std::vector<std::string>& env = {});
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    void send(const std::string& command);
    // The first line from now on that starts with `prefix`, if one comes in time.
    [[nodiscard]] std::optional<std::string> wait_for(const std::string& prefix,
                                                      std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Sends "quit" (unless the host already ends by itself) and waits for the exit status.
    [[nodiscard]] int finish();

    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] std::string printed() const;
    [[nodiscard]] const std::string& errors() const { return err_; }
    // The host window's X id, as it printed it.
    [[nodiscard]] std::string window() { return window_; }

private:
    bool read_some(std::chrono::milliseconds limit);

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

}  // namespace kavri::integration
