/*
 * Converts between the float size record and the atomics behind it, which hold whole logical
 * pixels and the scale. Each is read and written separately with relaxed order, so a reader on
 * another thread may see a new width beside an old height.
 */
#include "framework/src/gui/editor_state.h"

#include "toolkit/src/app/editor_size.h"

namespace framework::gui {

toolkit::app::EditorSize EditorState::size() const noexcept {
    return {static_cast<float>(width_.load(std::memory_order_relaxed)),
            static_cast<float>(height_.load(std::memory_order_relaxed)), scale_factor_.load(std::memory_order_relaxed)};
}

void EditorState::store(const toolkit::app::EditorSize& size) noexcept {
    // Width and height are taken together or not at all: a width of 0.5 leaves both as they were,
    // while the scale is still tried on its own.
    if (usable(size.width) && usable(size.height)) {
        width_.store(static_cast<std::uint32_t>(std::lround(size.width)), std::memory_order_relaxed);
        height_.store(static_cast<std::uint32_t>(std::lround(size.height)), std::memory_order_relaxed);
    }
    set_scale_factor(size.scale);
}

}  // namespace framework::gui
