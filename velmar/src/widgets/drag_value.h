// The running value of a relative drag, kept as a start and the pixels travelled since, so that
// a drag back to where it started gives back exactly the value it started from (a sum of small
// float steps would not). At an end of 0..1 the value is clamped and the travel starts afresh
// there, so that no travel is lost beyond the ends.
#pragma once

#include "framework/src/params/float_range.h"

namespace velmar::widgets {

class DragValue {
public:
    explicit DragValue(float start) : anchor_(framework::params::clamp_normalized(start)) {}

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
            anchor_ = framework::params::clamp_normalized(raw);
            travel_ = 0.0f;
        }
        return value();
    }
    [[nodiscard]] float value() const { return framework::params::clamp_normalized(anchor_ + travel_ * per_pixel_); }

private:
    float anchor_;
    float travel_ = 0.0f;
    float per_pixel_ = 0.0f;
};

}  // namespace velmar::widgets
