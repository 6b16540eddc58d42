// The five-band equaliser of the chain: low cut, low shelf, mid peak, high shelf and high cut
// in series, double precision on both channels, each section fading in or out over 10 ms when
// the settings switch it, followed by the dry/wet mix.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/eq_design.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/lanes/vector.h"

namespace dorvik::effects {

// One channel of a section in transposed direct form II.
struct EqBiquad {
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1 = 0.0, s2 = 0.0;
};

// The section's coefficients once more, each in both lanes (left in lane 0), so both channels
// step as one.
struct EqLaneCoeffs {
    lanes::f64x2 b0{}, b1{}, b2{}, a1{}, a2{};
};

struct EqSection {
    BiquadSpec spec{BiquadType::Off, 0.0f, 0.0f, 0.0f};  // BiquadType::Off: idle, passes its input
    EqBiquad left{};
    EqBiquad right{};  // always the left channel's coefficients
    double fade = 0.0;
    bool fading_out = false;
    bool settled = false;  // on, not fading out and faded in: fade is 1 and stays
    ShelfCorner corner{};  // the shelves' corner terms, kept across gain changes
    EqLaneCoeffs lanes{};  // always left's coefficients
};

class EqFx {
public:
    // Built with the chain; the designs use this rate for the chain's life.
    explicit EqFx(float sample_rate);

    // One stereo sample (audio thread).
    [[nodiscard]] std::pair<float, float> process(float in_l, float in_r, const FxSettings& settings);

    // Forget the settings and idle every section, so the next sample designs and fades in anew.
    void reset();

    [[nodiscard]] const std::array<EqSection, kEqSections>& sections() const { return sections_; }

private:
    void update_sections(const EqSettings& settings);

    std::uint32_t has_settings_ = 0;
    alignas(16) EqSettings settings_copy_{};
    std::array<EqSection, kEqSections> sections_{};
    double fade_step_ = 1.0;
    float design_rate_ = 44100.0f;
};

}  // namespace dorvik::effects
