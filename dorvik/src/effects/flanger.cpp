#include "dorvik/src/effects/flanger.h"

#include <cmath>

#include "dorvik/src/effects/chorus.h"
#include "dorvik/src/effects/delay_fx_cut.h"
#include "dorvik/src/effects/fminmax.h"

namespace dorvik::effects {

FlangerFx::FlangerFx(float sample_rate) {
    const std::size_t length = delay_length_floor(0.03f * sample_rate) + 4;  // 30 ms
    lines = {DelayLine(length), DelayLine(length)};
}

void FlangerFx::reset() noexcept {
    for (DelayLine& line : lines) line.clear();
    lfo_phase = 0.0;
    damp_state = {0.0f, 0.0f};
    damp_cutoff_cache = 20000.0f;
    damp_rate_cache = 0.0f;
}

std::pair<float, float> FlangerFx::process(const FxSettings& s, float sample_rate, float in_l, float in_r) noexcept {
    const float sr = sample_rate;
    const double increment = static_cast<double>(s.flanger_rate) / static_cast<double>(sr);
    if (std::isfinite(increment)) lfo_phase += increment;
    lfo_phase = fraction_of(lfo_phase);
    const auto ph = static_cast<float>(lfo_phase);

    // The shape switches at once; a blend of exactly 0 or 1 selects one pure shape.
    const float blend = s.flanger_shape == sweep_shape::triangle ? 1.0f : 0.0f;
    const float lfo_l = chorus_sweep(ph, blend);
    const float lfo_r = chorus_sweep(ph + s.flanger_phase / 360.0f, blend);

    const float depth_s = sr * s.flanger_depth / 1000.0f;
    const float delay_s = sr * s.flanger_delay / 1000.0f;
    const float d_l = fmax_inline(lfo_l * depth_s + delay_s, 1.0f);
    const float d_r = fmax_inline(lfo_r * depth_s + delay_s, 1.0f);

    // Reads come before this sample's writes.
    const float wet_l = lines[0].read_cubic(d_l);
    const float wet_r = lines[1].read_cubic(d_r);

    float fb_l = wet_l;
    float fb_r = wet_r;
    if (s.flanger_damp < 20000.0f) {
        if (s.flanger_damp != damp_cutoff_cache || sr != damp_rate_cache) {
            damp_cutoff_cache = s.flanger_damp;
            damp_rate_cache = sr;
            damp_coeff = one_pole_coeff(s.flanger_damp, sr);
        }
        damp_state[0] += (wet_l - damp_state[0]) * damp_coeff;
        damp_state[1] += (wet_r - damp_state[1]) * damp_coeff;
        if (!std::isnormal(damp_state[0])) damp_state[0] = 0.0f;
        if (!std::isnormal(damp_state[1])) damp_state[1] = 0.0f;
        fb_l = damp_state[0];
        fb_r = damp_state[1];
    }

    const auto feed = [&](float in, float fb) {
        float x = in + fb * s.flanger_feedback;
        if (!std::isnormal(x)) x = 0.0f;
        return fmin_inline(fmax_inline(x, -flanger_write_limit), flanger_write_limit);
    };
    lines[0].write(feed(in_l, fb_l));
    lines[1].write(feed(in_r, fb_r));

    // The damping acts only inside the loop; the output takes the undamped read.
    return {in_l + (wet_l - in_l) * s.flanger_mix, in_r + (wet_r - in_r) * s.flanger_mix};
}

}  // namespace dorvik::effects
