// The system clipboard (the CLIPBOARD selection) for UTF-8 text. A hidden 1 × 1 window
// on a Display of its own owns what we copy and serves it (TARGETS, UTF8_STRING, STRING,
// INCR for large texts) until another client takes the selection. One thread of its own
// ("tk-clipboard") does all its X work. It runs while a `Use` lives (an open editor holds
// one) or a read or copy is on its way; after the last, it closes its Display and ends, so a
// host with every editor closed keeps no thread of ours. The one exception is a copy of ours
// that still owns the selection: the text vanishes with its owner, so the thread serves it
// until another client takes the selection over, then ends. A read returns at once and
// completes when the owner answers (or after half a second without an answer); a copy waits
// only for our own thread, which serves it even while a read is waiting for a slow owner.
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

    // Keeps the clipboard's thread running while it lives. GUI thread.
    class Use {
    public:
        explicit Use(Clipboard& clipboard);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        Clipboard& clipboard_;
    };

    // The name the clipboard's thread runs under, for counting it.
    static constexpr const char* thread_name = "tk-clipboard";

    // Called on the GUI thread; never waits.
    [[nodiscard]] std::shared_ptr<core::PendingRead> read() override;
    // Called on the GUI thread; waits for the clipboard's thread (bounded).
    [[nodiscard]] std::string write(const std::string& text) override;

private:
    struct Write;
    struct Worker;
    Clipboard();
    void wake();
    // With mutex_ held: starts the thread unless it runs; one that ended is joined first.
    void run_locked();
    // The clipboard's thread.
    void loop();
    // On the clipboard's thread: serves the copies queued so far.
    void serve_writes();

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<core::PendingRead>> reads_;
    std::deque<std::shared_ptr<Write>> writes_;
    int wake_[2] = {-1, -1};
    bool stopping_ = false;
    int users_ = 0;         // the Uses alive
    bool running_ = false;  // the thread is in its loop and will look at users_ again
    std::unique_ptr<Worker> worker_;
    std::thread thread_;
};

}  // namespace toolkit::x11
