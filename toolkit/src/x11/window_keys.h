// The window's keyboard: an X key event as the toolkit's key and the text it types.
#pragma once

#include <optional>
#include <string>

// Before Xlib, whose macros (Status, None) would break it.
#include "toolkit/src/core/event.h"

#include <X11/Xlib.h>

namespace toolkit::x11 {

// Letters come as lower-case characters (the key ignores Shift); `text` honours Shift
// and stays empty while Ctrl, Alt or Logo is held.
[[nodiscard]] core::Key key_of(XKeyEvent& event, std::optional<std::string>& text);

}  // namespace toolkit::x11
