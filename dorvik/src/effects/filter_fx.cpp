#include "dorvik/src/effects/filter_fx.h"

#include <cstdint>

#include "dorvik/src/lanes/masks.h"
#include "dorvik/src/lanes/svf_step.h"

namespace dorvik::effects {
namespace {

// Left in lane 0, right in lane 1; lanes 2 and 3 carry zeros along.
using lanes::f32x4;
using lanes::i32x4;

[[gnu::always_inline]] inline f32x4 pair(float l, float r) noexcept { return f32x4{l, r, 0.0f, 0.0f}; }

// Svf::prepare's test for arguments that leave every coefficient as it is.
[[gnu::always_inline]] inline bool prepared_for(const Svf& f, float cutoff, float k, float rate) noexcept {
    return cutoff == f.prepared_cutoff && rate == f.prepared_rate && k == f.k;
}

// Out of line, so that the step of filters that keep their coefficients saves no registers for it.
[[gnu::noinline, gnu::cold]] void prepare_both(FilterFx& fx, float cutoff, float k, float rate) noexcept {
    fx.left.prepare(cutoff, k, rate);
    fx.right.prepare(cutoff, k, rate);
}

}  // namespace

std::pair<float, float> FilterFx::process(const FxSettings& settings, float sample_rate, float in_l,
                                          float in_r) noexcept {
    // The mode is taken afresh each sample, so a mode change is immediate and keeps the
    // integrator states.
    const std::uint8_t mode = settings.fxfilter_mode;
    left.out_mode = mode;
    right.out_mode = mode;
    const float k = Svf::damping(settings.fxfilter_res);
    const float cutoff = settings.fxfilter_cutoff;
    if (!(prepared_for(left, cutoff, k, sample_rate) && prepared_for(right, cutoff, k, sample_rate))) [[unlikely]]
        prepare_both(*this, cutoff, k, sample_rate);

    // Svf::run on both channels at once, each lane by its operations in their order.
    f32x4 s1 = pair(left.s1, right.s1);
    f32x4 s2 = pair(left.s2, right.s2);
    const i32x4 finite = lanes::finite_lanes(s1) & lanes::finite_lanes(s2);
    s1 = lanes::keep_where(finite, s1);
    s2 = lanes::keep_where(finite, s2);
    const f32x4 x = pair(in_l, in_r);
    const lanes::SvfStep<f32x4> o =
        lanes::svf_step(x, s1, s2, pair(left.c1, right.c1), pair(left.c2, right.c2), pair(left.c3, right.c3));
    left.s1 = o.s1[0];
    right.s1 = o.s1[1];
    left.s2 = o.s2[0];
    right.s2 = o.s2[1];

    f32x4 wet;
    switch (mode) {
    case svf_mode::highpass: wet = lanes::svf_high(x, pair(left.k, right.k), o); break;
    case svf_mode::bandpass: wet = o.band; break;
    case svf_mode::notch: wet = o.low + lanes::svf_high(x, pair(left.k, right.k), o); break;
    default: wet = o.low; break;
    }
    const f32x4 out = x + (wet - x) * settings.fxfilter_mix;
    const float out_l = out[0];
    const float out_r = out[1];
    return {out_l, out_r};
}

}  // namespace dorvik::effects
