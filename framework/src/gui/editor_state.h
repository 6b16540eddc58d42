// The editor window's logical size and the host's scale factor, as the window adapter keeps them:
// made by the plug-in object, shared with every window it opens, so that the next window opens at
// the size the last one had. Written on the GUI thread; any thread may read it.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

// Declared only: the plug-in object makes this state without reaching a header of the toolkit.
namespace toolkit::app {
struct EditorSize;
}  // namespace toolkit::app

namespace framework::gui {

class EditorState {
public:
    EditorState(std::uint32_t width, std::uint32_t height) : width_(width), height_(height) {}

    [[nodiscard]] toolkit::app::EditorSize size() const noexcept;
    [[nodiscard]] float scale_factor() const noexcept { return scale_factor_.load(std::memory_order_relaxed); }

    // Sizes round to whole logical pixels; a size or scale that is not usable is ignored.
    void store(const toolkit::app::EditorSize& size) noexcept;
    void set_scale_factor(float scale) noexcept {
        if (std::isfinite(scale) && scale > 0.0f) scale_factor_.store(scale, std::memory_order_relaxed);
    }

private:
    static bool usable(float side) noexcept { return std::isfinite(side) && side >= 1.0f && side <= 16384.0f; }

    std::atomic<std::uint32_t> width_;
    std::atomic<std::uint32_t> height_;
    std::atomic<float> scale_factor_{1.0f};
};

}  // namespace framework::gui
