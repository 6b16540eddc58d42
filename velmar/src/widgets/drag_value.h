// The running value of a relative drag, kept as a start and the pixels travelled since, so that
// a drag back to where it started gives back exactly the value it started from (a sum of small
// float steps would not). At an end of 0..1 the value is clamped and the travel starts afresh
// there, so that no travel is lost beyond the ends.
#pragma once

#include <algorithm>

namespace velmar::widgets {

class DragValue {
public:
    explicit DragValue(float start) : anchor_(clamp01(start)) {}

    // Adds `pixels` of travel worth `per_pixel` each (a change of rate, as Shift makes, starts
    // from the value reached) and returns the new value.
    float add(float pixels, float per_pixel) {
        if (per_pixel != per_pixel_) {
            anchor_ = value();
            travel_ = 0.0f;
            per_pixel_ = per_pixel;
        }
        travel_ += pixels;
        const float raw = anchor_ + travel_ * per_pixel_;
        if (!(raw > 0.0f && raw < 1.0f)) {
            anchor_ = clamp01(raw);
            travel_ = 0.0f;
        }
        return value();
    }
    [[nodiscard]] float value() const { return clamp01(anchor_ + travel_ * per_pixel_); }

private:
    static float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

    float anchor_;
    float travel_ = 0.0f;
    float per_pixel_ = 0.0f;
};

}  // namespace velmar::widgets
