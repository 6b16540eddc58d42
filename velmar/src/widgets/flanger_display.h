// The flanger card's picture: the comb response of the left and right channel from 0 to 10 kHz,
// moving with the flanger's own sweep, between the curves of the sweep's two extremes. The sweep
// runs from the moment the display's state was made, on the clock it is given; it asks for no
// redraws and has no interaction.
#pragma once

#include <string>

#include "velmar/src/widgets/animated_display.h"
#include "velmar/src/widgets/display_colors.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

// Live values where the flanger has them (rate: the synced division's rate at 120 BPM while
// synced), plain ones otherwise.
struct FlangerSettings {
    float rate = 0.3f;      // Hz
    float depth = 2.0f;     // ms
    float delay = 3.0f;     // ms
    float feedback = 0.0f;  // -0.95..0.95
    float mix = 0.5f;       // 0..1
    float phase = 0.0f;     // cycles the right channel's sweep is ahead
    float damp = 20000.0f;  // Hz of the loop's low-pass; 20000 and above: none
    bool triangle = false;  // else sine
};

// The comb delays (samples at 48 kHz) of both channels at a moment of the sweep, and of its two
// extremes.
struct FlangerDelays {
    float left = 0.0f;
    float right = 0.0f;
    float shortest = 0.0f;
    float longest = 0.0f;
};
[[nodiscard]] FlangerDelays flanger_delays(const FlangerSettings& s, float seconds);

// The flanger's response in dB (at least -60) at `frequency` for a comb of `delay` samples at
// 48 kHz: dry plus the fed-back, damped delay, in the mix's proportions.
[[nodiscard]] float flanger_comb_db(const FlangerSettings& s, float frequency, float delay);

// The legend of the notch spacing for the left delay, or what a dry flanger is.
[[nodiscard]] std::string flanger_notch_text(const FlangerSettings& s, float left_delay);

struct FlangerDisplayState {
    AnimationClock::Clock::time_point start;
};

class FlangerDisplay final : public AnimatedDisplay<FlangerDisplay, FlangerDisplayState> {
public:
    explicit FlangerDisplay(FlangerSettings settings) : settings_(settings) {}

    FlangerDisplay& left_color(Color c) { return set(left_, c); }
    FlangerDisplay& right_color(Color c) { return set(right_, c); }

    // GUI thread.
    void paint(const Drawing& ctx) const override;

private:
    FlangerSettings settings_;
    Color left_ = Palette::accent;
    Color right_ = second_curve_color;
};

}  // namespace velmar::widgets
