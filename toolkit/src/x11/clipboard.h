// The system clipboard (the CLIPBOARD selection) for UTF-8 text. A hidden 1 × 1 window
// on a Display of its own owns what we copy and serves it (TARGETS, UTF8_STRING, STRING,
// INCR for large texts) until another client takes the selection. It lives as long as
// the module; one thread of its own does all its X work, so copied text stays available
// while no editor is open. A read returns at once and completes when the owner answers (or
// after half a second without an answer); a copy waits only for our own thread, which
// serves it even while a read is waiting for a slow owner.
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

    // Called on the GUI thread; never waits.
    [[nodiscard]] std::shared_ptr<core::PendingRead> read() override;
    // Called on the GUI thread; waits for the clipboard's thread (bounded).
    [[nodiscard]] std::string write(const std::string& text) override;

private:
    struct Write;
    struct Worker;
    Clipboard();
    void wake();
    // On the clipboard's thread: serves the copies queued so far.
    void serve_writes();

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<core::PendingRead>> reads_;
    std::deque<std::shared_ptr<Write>> writes_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
    std::unique_ptr<Worker> worker_;
    std::thread thread_;
};

}  // namespace toolkit::x11
