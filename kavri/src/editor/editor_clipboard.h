// The system clipboard as copy and paste see it: a write that succeeds or says why, and a read's
// answer as text or as the reason there is none.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dorvik/src/presets/text_result.h"
#include "toolkit/src/core/clipboard.h"

namespace kavri::editor {

// GUI thread. None on success, else "clipboard write failed: ..." with the clipboard's reason.
[[nodiscard]] std::optional<std::string> clipboard_write_text(toolkit::core::Clipboard& clipboard,
                                                              std::string_view text);

// The answer of a read: its text, or "clipboard read failed: ..." with the clipboard's reason.
[[nodiscard]] dorvik::presets::TextResult<std::string> clipboard_read_text(toolkit::core::ClipboardText answer);

}  // namespace kavri::editor
