// The system clipboard (the CLIPBOARD selection) for UTF-8 text. A hidden 1 × 1 window
// on a Display of its own owns what we copy and serves it (TARGETS, UTF8_STRING, STRING,
// INCR for large texts) until another client takes the selection. It lives as long as
// the module; one thread of its own does all its X work, so copied text stays available
// while no editor is open. Reads wait at most half a second for the owner's answer.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "toolkit/src/core/clipboard.h"

namespace toolkit::x11 {

class Clipboard final : public core::Clipboard {
public:
    [[nodiscard]] static Clipboard& instance();
    ~Clipboard() override;

    // Called on the GUI thread; wait for the clipboard's thread (bounded).
    [[nodiscard]] core::ClipboardText read() override;
    [[nodiscard]] std::string write(const std::string& text) override;

private:
    struct Request;
    struct Worker;
    Clipboard();
    core::ClipboardText submit(bool is_read, const std::string& text);

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<Request>> queue_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
    std::unique_ptr<Worker> worker_;
    std::thread thread_;
};

}  // namespace toolkit::x11
