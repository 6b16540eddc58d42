// The clipboard as the preset text sees it: set text, get text, each failing with an error
// text. The editor supplies the system clipboard; tests supply a fake.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dorvik/src/presets/text_result.h"

namespace dorvik::presets {

class ClipboardText {
public:
    virtual ~ClipboardText() = default;

    // Called on the GUI thread. Empty on success, else "clipboard write failed: ...".
    [[nodiscard]] virtual std::optional<std::string> write_text(std::string_view text) = 0;

    // Called on the GUI thread. The clipboard's text, or "clipboard read failed: ..." (also when
    // it holds no text).
    [[nodiscard]] virtual TextResult<std::string> read_text() = 0;
};

}  // namespace dorvik::presets
