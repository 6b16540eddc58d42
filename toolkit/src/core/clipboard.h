// Text on the system clipboard, read and written as UTF-8. Failures are error texts.
#pragma once

#include <string>
#include <variant>

namespace toolkit::core {

// What a read gives: the text, or why there is none.
struct ClipboardError {
    std::string message;
};
using ClipboardText = std::variant<std::string, ClipboardError>;

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Called on the GUI thread.
    [[nodiscard]] virtual ClipboardText read() = 0;
    // Called on the GUI thread; an empty text on success, else why it failed.
    [[nodiscard]] virtual std::string write(const std::string& text) = 0;
};

// A clipboard that lives in memory: for tests and for windows without a system clipboard.
class MemoryClipboard final : public Clipboard {
public:
    ClipboardText read() override { return text_; }
    std::string write(const std::string& text) override {
        text_ = text;
        return {};
    }

private:
    std::string text_;
};

}  // namespace toolkit::core
