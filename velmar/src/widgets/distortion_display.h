// The distortion card's picture: the shaper's transfer curve, two cycles of a sine before and
// after it, the first fifteen harmonics of a 440 Hz tone after the shaper and the tone filter,
// and the magnitudes of the filters around the shaper (low cut, tone with presence, and the
// clean lows the crossover keeps). It has no interaction.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/kept_picture.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

// The live (modulated) drive, tone and the other plain settings of the distortion.
struct DistortionSettings {
    float drive = 1.0f;  // 1..20
    float tone = 0.5f;   // 0..1
    float bias = 0.0f;   // -1..1
    float low_cut = 20.0f;
    float presence = 0.0f;  // dB
    float crossover = 200.0f;
    float keep = 0.0f;       // 0..1
    std::uint8_t shape = 0;  // DistortionShape
    friend bool operator==(const DistortionSettings&, const DistortionSettings&) = default;
};

inline constexpr std::size_t shown_harmonics = 15;

// The amplitudes of harmonics 1..15 of one cycle of a full-scale sine through the shaper, each
// weighted by the tone filter's magnitude at its frequency over a 440 Hz fundamental.
[[nodiscard]] std::array<float, shown_harmonics> distortion_harmonics(const DistortionSettings& s);

// A bias this far from 0 makes even harmonics, which the bars then show in their own colour.
[[nodiscard]] bool shows_even_harmonics(float bias);

// The picture over the background, kept while the settings and the accent stay; filled while
// drawing, which sees the tree as const.
struct DistortionDisplayState {
    struct Look {
        DistortionSettings settings;
        Color accent;
        friend bool operator==(const Look&, const Look&) = default;
    };
    mutable KeptPicture<Look> picture;
};

class DistortionDisplay final : public LeafWidget<DistortionDisplay, DistortionDisplayState> {
public:
    explicit DistortionDisplay(DistortionSettings settings) : settings_(settings) {}

    DistortionDisplay& accent(Color c) { return set(accent_, c); }

    // GUI thread.
    void paint(const Drawing& ctx) const override;

private:
    DistortionSettings settings_;
    Color accent_ = Palette::accent;
};

}  // namespace velmar::widgets
