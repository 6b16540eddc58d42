/*
 * Slow path of prepare(): derives the coefficients run() uses, repeating the tangent or the
 * division only when its inputs change.
 */
#include "dorvik/src/effects/svf.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dorvik::effects {

void Svf::prepare_coefficients(float cutoff_hz, float damping_k, float sample_rate) noexcept {
    prepared_cutoff = cutoff_hz;
    prepared_rate = sample_rate;
    // A non-finite rate counts as 1 Hz and a non-finite cutoff as 20 Hz.
    const float sr = std::isfinite(sample_rate) ? std::max(sample_rate, 1.0f) : 1.0f;
    const float fc_in = std::isfinite(cutoff_hz) ? cutoff_hz : 20.0f;
    // The rate limit wins over the 20 Hz floor (a 40 Hz rate gives 18 Hz), keeping the tangent's
    // angle below pi/2.
    const float fc = std::min(std::max(fc_in, 20.0f), 0.45f * sr);
    if (!(fc == cached_cutoff && sr == cached_rate)) {
        cached_cutoff = fc;
        cached_rate = sr;
        g = std::tan(fc * 3.14159274f / sr);
        // A new g outdates c1 to c3, so NaN forces their recomputation even at unchanged damping.
        cached_damping = std::numeric_limits<float>::quiet_NaN();
    }
    k = damping_k;
    if (!(k == cached_damping)) {
        cached_damping = k;
        c1 = 1.0f / ((k + g) * g + 1.0f);
        c2 = g * c1;
        c3 = g * c2;
    }
}

}  // namespace dorvik::effects
