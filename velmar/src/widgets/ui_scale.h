// The UI scale: one factor between 1 and 1.75 that follows the window size. The panels and the
// editor apply it to their paddings, spacings and some sizes while the page is built; the
// custom widgets never read it (they draw in unscaled logical pixels).
#pragma once

#include "toolkit/src/core/geometry.h"

namespace velmar::widgets {

inline constexpr float ui_base_width = 900.0f;
inline constexpr float ui_base_height = 580.0f;
inline constexpr float ui_scale_max = 1.75f;

// The tighter of the two directions, clamped to 1..1.75; 1 for a degenerate base or ratio.
[[nodiscard]] float compute_ui_scale(float width, float height, float base_width, float base_height);

// The calling thread's scale (1 unless a page is being built). GUI thread only.
[[nodiscard]] float& ui_scale_ref();

// round(scale × k), halves away from zero.
[[nodiscard]] float scaled(float k);
[[nodiscard]] inline float scaled_4() { return scaled(4); }
[[nodiscard]] inline float scaled_6() { return scaled(6); }
[[nodiscard]] inline float scaled_8() { return scaled(8); }
[[nodiscard]] inline float scaled_10() { return scaled(10); }
[[nodiscard]] inline float scaled_12() { return scaled(12); }

// Sets the scale for the life of the guard and puts the old one back after.
class UiScaleScope {
public:
    explicit UiScaleScope(float scale) : saved_(ui_scale_ref()) { ui_scale_ref() = scale; }
    ~UiScaleScope() { ui_scale_ref() = saved_; }
    UiScaleScope(const UiScaleScope&) = delete;
    UiScaleScope& operator=(const UiScaleScope&) = delete;

private:
    float saved_;
};

// The editor root's size-responsive builder: builds the page with `build` while the scale of
// `available` (against 900 × 580) is set, and restores the previous scale after.
template <class Build>
[[nodiscard]] auto ui_scale_closure(toolkit::core::Size available, Build&& build) {
    UiScaleScope scope(compute_ui_scale(available.width, available.height, ui_base_width, ui_base_height));
    return build();
}

}  // namespace velmar::widgets
