#include "dorvik/src/effects/filter_fx.h"

namespace dorvik::effects {

std::pair<float, float> FilterFx::process(const FxSettings& settings, float sample_rate, float in_l,
                                          float in_r) noexcept {
    // The mode is taken afresh each sample, so a mode change is immediate and keeps the
    // integrator states.
    left.out_mode = settings.fxfilter_mode;
    right.out_mode = settings.fxfilter_mode;
    const float wet_l = left.process(in_l, settings.fxfilter_cutoff, settings.fxfilter_res, sample_rate);
    const float wet_r = right.process(in_r, settings.fxfilter_cutoff, settings.fxfilter_res, sample_rate);
    const float mix = settings.fxfilter_mix;
    return {in_l + (wet_l - in_l) * mix, in_r + (wet_r - in_r) * mix};
}

}  // namespace dorvik::effects
