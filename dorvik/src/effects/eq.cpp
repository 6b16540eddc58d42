#include "dorvik/src/effects/eq.h"

#include <algorithm>
#include <cmath>

namespace dorvik::effects {
namespace {

double input_sample(float x) { return std::isfinite(x) ? std::clamp(static_cast<double>(x), -100.0, 100.0) : 0.0; }

// The fields a type designs from: frequency for the cuts, plus gain for the shelves, plus q
// for the peak.
bool same_design(const BiquadSpec& a, const BiquadSpec& b) {
    if (a.filter_type != b.filter_type || a.frequency != b.frequency) return false;
    switch (a.filter_type) {
    case BiquadType::LowShelf:
    case BiquadType::HighShelf: return a.db_gain == b.db_gain;
    case BiquadType::Peak: return a.db_gain == b.db_gain && a.q == b.q;
    default: return true;
    }
}

void set_coeffs(EqBiquad& bq, const BiquadCoeffs& c) {
    bq.b0 = c.b0;
    bq.b1 = c.b1;
    bq.b2 = c.b2;
    bq.a1 = c.a1;
    bq.a2 = c.a2;
}

// A section that blows up passes its input for this sample and restarts from zero state.
double run_biquad(EqBiquad& bq, double x) {
    const double y = bq.b0 * x + bq.s1;
    const double s1 = bq.b1 * x - bq.a1 * y + bq.s2;
    const double s2 = bq.b2 * x - bq.a2 * y;
    if (!std::isfinite(y) || !std::isfinite(s1) || !std::isfinite(s2)) {
        bq.s1 = 0.0;
        bq.s2 = 0.0;
        return x;
    }
    if (std::fabs(s1) < 1e-30 && std::fabs(s2) < 1e-30) {
        bq.s1 = 0.0;
        bq.s2 = 0.0;
    } else {
        bq.s1 = s1;
        bq.s2 = s2;
    }
    return y;
}

}  // namespace

EqFx::EqFx(float sample_rate)
    : fade_step_(1.0 / std::max(static_cast<double>(0.01f) * static_cast<double>(sample_rate), 1.0)),
      design_rate_(sample_rate) {}

void EqFx::reset() {
    has_settings_ = 0;
    sections_.fill(EqSection{});
}

void EqFx::update_sections(const EqSettings& settings) {
    has_settings_ = 1;
    settings_copy_ = settings;
    const EqSpecs specs = eq_coeffs(settings);
    for (std::size_t i = 0; i < kEqSections; ++i) {
        EqSection& sec = sections_[i];
        const BiquadSpec& spec = specs[i];
        sec.fading_out = spec.filter_type == BiquadType::Off;
        // A switched-off section keeps its last coefficients while it fades out.
        if (sec.fading_out || same_design(spec, sec.spec)) continue;
        const BiquadCoeffs c = eq_section_design(spec, design_rate_, sec.corner);
        set_coeffs(sec.left, c);
        set_coeffs(sec.right, c);
        sec.spec = spec;
    }
}

std::pair<float, float> EqFx::process(float in_l, float in_r, const FxSettings& fx) {
    const double dry_l = input_sample(in_l);
    const double dry_r = input_sample(in_r);
    const double mix = std::isfinite(fx.eq_mix) ? std::clamp(static_cast<double>(fx.eq_mix), 0.0, 1.0) : 0.0;

    const EqSettings settings = eq_settings(fx);
    if (has_settings_ != 1 || !(settings == settings_copy_)) update_sections(settings);

    double l = dry_l;
    double r = dry_r;
    for (EqSection& sec : sections_) {
        if (sec.spec.filter_type == BiquadType::Off) continue;
        if (sec.fading_out) {
            sec.fade = std::max(sec.fade - fade_step_, 0.0);
            if (sec.fade == 0.0) {
                sec = EqSection{};
                continue;
            }
        } else {
            sec.fade = std::min(sec.fade + fade_step_, 1.0);
        }
        l += (run_biquad(sec.left, l) - l) * sec.fade;
        r += (run_biquad(sec.right, r) - r) * sec.fade;
    }

    return {static_cast<float>(dry_l + (l - dry_l) * mix), static_cast<float>(dry_r + (r - dry_r) * mix)};
}

}  // namespace dorvik::effects
