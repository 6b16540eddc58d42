#include "velmar/src/widgets/menu_floor.h"

namespace velmar::widgets {

std::optional<float>& current_menu_floor() {
    // Per thread: a window's walk of its tree for overlays runs on its GUI thread from end to end.
    thread_local std::optional<float> floor;
    return floor;
}

}  // namespace velmar::widgets
