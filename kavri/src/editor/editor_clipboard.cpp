/*
 * Translates the clipboard's two ways of reporting failure, a reason string after a write and an
 * error alternative in a read's answer, into results whose reason names the operation that failed.
 */
#include "kavri/src/editor/editor_clipboard.h"

namespace kavri::editor {

std::optional<std::string> clipboard_write_text(toolkit::core::Clipboard& clipboard, std::string_view text) {
    const std::string why = clipboard.write(std::string(text));
    // An empty reason means the write succeeded.
    if (why.empty()) return std::nullopt;
    return "clipboard write failed: " + why;
}

dorvik::presets::TextResult<std::string> clipboard_read_text(toolkit::core::ClipboardText answer) {
    if (auto* text = std::get_if<std::string>(&answer)) return dorvik::presets::TextResult<std::string>::ok(*text);
    return dorvik::presets::TextResult<std::string>::fail("clipboard read failed: " +
                                                          std::get<toolkit::core::ClipboardError>(answer).message);
}

}  // namespace kavri::editor
