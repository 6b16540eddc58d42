// Text on the system clipboard, read and written as UTF-8. Failures are error texts. A read
// never blocks: the owner of the text may answer late, or never, so the text arrives later.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace toolkit::core {

// What a read gives: the text, or why there is none.
struct ClipboardError {
    std::string message;
};
using ClipboardText = std::variant<std::string, ClipboardError>;

// A read on its way; whoever does the reading completes it, from any thread.
class PendingRead {
public:
    // Called by the reader, once.
    void complete(ClipboardText result) {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
    }
    // Called on the GUI thread: the result once it is there (taken, so only once).
    [[nodiscard]] std::optional<ClipboardText> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(result_, std::nullopt);
    }
    [[nodiscard]] bool done() const {
        std::lock_guard lock(mutex_);
        return result_.has_value();
    }

private:
    mutable std::mutex mutex_;
    std::optional<ClipboardText> result_;
};

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Called on the GUI thread; returns at once.
    [[nodiscard]] virtual std::shared_ptr<PendingRead> read() = 0;
    // Called on the GUI thread; an empty text on success, else why it failed.
    [[nodiscard]] virtual std::string write(const std::string& text) = 0;
};

// A clipboard that lives in memory: for tests and for windows without a system clipboard.
class MemoryClipboard final : public Clipboard {
public:
    std::shared_ptr<PendingRead> read() override {
        auto pending = std::make_shared<PendingRead>();
        pending->complete(text_);
        return pending;
    }
    std::string write(const std::string& text) override {
        text_ = text;
        return {};
    }

private:
    std::string text_;
};

}  // namespace toolkit::core
