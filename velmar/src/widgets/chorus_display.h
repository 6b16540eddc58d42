// The chorus card's picture: the delay of each voice over the last three seconds up to now, the
// band the drift moves the delay in, the voice count and, while the wet tone filter is on, its
// response in an inset. The sweep runs from the moment the display's state was made, on the clock
// it is given; it asks for no redraws and has no interaction.
#pragma once

#include <cstdint>

#include "velmar/src/widgets/animated_display.h"
#include "velmar/src/widgets/display_colors.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

// Live values where the chorus has them (rate: the synced division's rate at 120 BPM while
// synced), plain ones otherwise.
struct ChorusSettings {
    float rate = 0.5f;      // Hz
    float depth = 3.0f;     // ms
    float delay = 12.0f;    // ms
    float spread = 0.5f;    // 0..1
    float phase = 0.25f;    // cycles between successive voices
    float tone = 20000.0f;  // Hz of the wet low-pass; 20000: off
    float drift = 0.0f;     // 0..1
    std::uint8_t voices = 2;
    bool triangle = false;  // else sine
};

// Voice i of n across the stereo field, -spread..spread; 0 for a single voice.
[[nodiscard]] float chorus_voice_offset(int voices, int index, float spread);

// A voice's colour: from `a` at the left end of the field to `b` at the right.
[[nodiscard]] Color chorus_voice_color(float offset, Color a, Color b);

struct ChorusDisplayState {
    AnimationClock::Clock::time_point start;
};

class ChorusDisplay final : public AnimatedDisplay<ChorusDisplay, ChorusDisplayState> {
public:
    explicit ChorusDisplay(ChorusSettings settings) : settings_(settings) {}

    ChorusDisplay& colors(Color a, Color b) {
        color_a_ = a;
        color_b_ = b;
        return *this;
    }

    // GUI thread.
    void paint(const Drawing& ctx) const override;

private:
    ChorusSettings settings_;
    Color color_a_ = Palette::accent;
    Color color_b_ = second_curve_color;
};

}  // namespace velmar::widgets
