// The operating system's pointer as drags need it: hide and show with a balanced count,
// the position on the screen, and a warp back to a saved position. The window adapter
// installs the real one; without a window the calls do nothing and the query fails.
#pragma once

#include <optional>

namespace toolkit::core {

struct ScreenPoint {
    int x = 0;
    int y = 0;
};

class Pointer {
public:
    virtual ~Pointer() = default;
    // All called on the GUI thread. `show(false)` hides; each hide needs one show.
    virtual void show(bool visible) = 0;
    [[nodiscard]] virtual std::optional<ScreenPoint> position() = 0;
    virtual bool warp(ScreenPoint to) = 0;
};

// The pointer of the window being served on this thread (never null).
[[nodiscard]] Pointer& pointer();
// Installs `p` for this thread (null restores the inert one); returns the previous one.
Pointer* set_pointer(Pointer* p);

}  // namespace toolkit::core
