#include "dorvik/src/effects/delay_line.h"

#include <cmath>

namespace dorvik::effects {

float DelayLine::read_cubic(float delay) const noexcept {
    const std::size_t n = samples.size();
    if (n == 0) return 0.0f;
    // Lengths stay far below 2^63, where the signed conversion gives the unsigned one's value in
    // one instruction.
    const float max_delay = n > 4 ? static_cast<float>(static_cast<std::int64_t>(n - 3)) : 1.0f;
    // Ordered comparisons, as fmax and fmin: a NaN delay drops to the lower bound.
    float d = delay > 1.0f ? delay : 1.0f;
    d = d < max_delay ? d : max_delay;
    // d lies in 1 .. 2^28, where the signed conversion is exact and a single instruction.
    const auto whole = static_cast<std::int64_t>(d);
    const auto i = static_cast<std::uint64_t>(whole);
    const float f = d - static_cast<float>(whole);

    float sm1, s0, s1, s2;
    if (n >= 4) {
        // i - 1 .. i + 2 all lie within 0 .. L - 1 here, so one conditional wrap suffices.
        std::uint64_t idx = write_pos + n - i;  // age i - 1
        if (idx >= n) idx -= n;
        if (idx >= 3 && idx < written) [[likely]] {
            // The four slots lie side by side below `written`: no wrap, no check.
            const float* p = samples.data() + idx;
            sm1 = p[0];
            s0 = p[-1];
            s1 = p[-2];
            s2 = p[-3];
        } else {
            sm1 = stored(idx);
            idx = idx == 0 ? n - 1 : idx - 1;
            s0 = stored(idx);
            idx = idx == 0 ? n - 1 : idx - 1;
            s1 = stored(idx);
            idx = idx == 0 ? n - 1 : idx - 1;
            s2 = stored(idx);
        }
    } else {
        sm1 = at_age(i - 1);
        s0 = at_age(i);
        s1 = at_age(i + 1);
        s2 = at_age(i + 2);
    }

    constexpr float sixth = 0.16666667f;
    constexpr float half = 0.5f;
    const float wm1 = -f * (f - 1.0f) * (f - 2.0f) * sixth;
    const float w0 = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) * half;
    const float w1 = -(f + 1.0f) * f * (f - 2.0f) * half;
    const float w2 = (f + 1.0f) * f * (f - 1.0f) * sixth;
    return ((wm1 * sm1 + w0 * s0) + w1 * s1) + w2 * s2;
}

}  // namespace dorvik::effects
