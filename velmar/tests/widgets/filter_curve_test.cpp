// The filter curve draws what the filter effect does, and its handle drags the cutoff across and
// the resonance up and down.
#include "velmar/src/widgets/filter_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

#include "dorvik/src/effects/svf.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/plot.h"
#include "velmar/tests/support/display_script.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::layout::px;
using Strings = std::vector<std::string>;
namespace svf_mode = dorvik::effects::svf_mode;

// The filter effect's gain in dB for a sine at `hz`, measured at 48 kHz once it has settled.
float measured_db(std::uint8_t mode, float cutoff, float resonance, float hz) {
    // A new filter for each measurement, so nothing rings on from the frequency before.
    dorvik::effects::Svf svf(mode);
    const double w = 2 * std::numbers::pi * hz / display_rate;
    double in = 0, out = 0;
    for (int n = 0; n < 48000; ++n) {
        const float x = static_cast<float>(std::sin(w * n));
        const float y = svf.process(x, cutoff, resonance, display_rate);
        // The first half second is left out while the filter settles. The second half holds whole
        // cycles of each frequency tested, 100 of them at 200 Hz, so no part of a cycle skews the
        // sums.
        if (n >= 24000) {
            in += static_cast<double>(x) * x;
            out += static_cast<double>(y) * y;
        }
    }
    // The sums are of squares, hence 10 × log10 where an amplitude ratio takes 20. Both cover the
    // same samples, so no division by their number is needed.
    return static_cast<float>(10 * std::log10(out / in));
}

TEST(FilterCurve, TheDrawnMagnitudeIsTheFiltersOwnAtEveryResonance) {
    struct Case {
        std::uint8_t mode;
        float resonance;
    };
    // The frequencies lie below, at and above the cutoff of 1000 Hz, so slopes and peak are both
    // compared.
    for (const Case& c : {Case{svf_mode::lowpass, 0}, Case{svf_mode::lowpass, 0.5f}, Case{svf_mode::lowpass, 0.9f},
                          Case{svf_mode::highpass, 0.5f}, Case{svf_mode::bandpass, 0.7f}, Case{svf_mode::notch, 0.3f}})
        for (float hz : {200.0f, 600.0f, 1000.0f, 1500.0f, 4000.0f}) {
            // Down to the plot's floor: a notch's depth at its very centre is the rounding's.
            const float drawn =
                std::max(20 * std::log10(filter_curve_magnitude(c.mode, 1000, c.resonance, hz)), -48.0f);
            EXPECT_NEAR(drawn, std::max(measured_db(c.mode, 1000, c.resonance, hz), -48.0f), 0.5f)
                << "mode " << int(c.mode) << ", resonance " << c.resonance << ", " << hz << " Hz";
        }
    // At resonance 0.5 the filter is flat at its cutoff: no peak of 20 dB.
    EXPECT_NEAR(filter_curve_magnitude(svf_mode::lowpass, 1000, 0.5f, 1000), 1.0f, 1e-6);
    // The Q values in these tests fit 1 / (2 × (1 - resonance)): 0.5 gives 1, 0.75 gives 2 and 0.8
    // gives 2.5.
    EXPECT_NEAR(filter_curve_magnitude(svf_mode::bandpass, 1000, 0.75f, 1000), 2.0f, 1e-6) << "the band output's Q";
}

// 216 × 116 at the window's origin: the plot is (8, 8, 200, 100), 0 dB at y = 28, -48 dB at 108.
class FilterScript : public testing::DisplayScript {
protected:
    FloatParam cutoff{"Cutoff", 1000, FloatRange::skewed(20, 20000, 0.25f)};
    FloatParam res{"Resonance", 0.2f, FloatRange::linear(0, 1)};
    std::uint8_t mode = svf_mode::lowpass;
    bool with_cutoff = true;
    bool shown = true;

    // Takes the current values on each call, so handle() follows a parameter as soon as it
    // changes. The cutoff goes in as a plain number; only cutoff_param, called in open_curve,
    // makes it draggable.
    FilterCurve curve() { return FilterCurve(res, cutoff.value(), res.value(), mode); }
    Point handle() { return curve().handle({8, 8, 200, 100}); }
    testing::Script& open_curve() {
        return open(
            [this] {
                if (!shown) return El(toolkit::widgets::Space<ParamMessage>(px(10), px(10)));
                FilterCurve c = curve();
                c.width(px(216)).height(px(116));
                if (with_cutoff) c.cutoff_param(cutoff);
                return El(std::move(c));
            },
            {300, 300});
    }
};

TEST_F(FilterScript, TheHandleSitsOnTheResponseAtTheCutoffClampedToThePlot) {
    (void)res.set_normalized_value(0.5f);
    EXPECT_NEAR(handle().x, 8 + log_freq_position(1000) * 200, 1e-4);
    EXPECT_NEAR(handle().y, 28, 1e-3) << "a flat 0 dB at resonance 0.5";
    (void)res.set_normalized_value(0.8f);
    // The 100 px span 60 dB from +12 down, so +8 dB is about 4 dB below the top: 8 + 100 × 4 / 60
    // = 14.7.
    EXPECT_NEAR(handle().y, 8 + 100 * (12 - 20 * std::log10(2.5f)) / 60, 1e-3) << "a Q of 2.5: +8 dB";
    (void)res.set_normalized_value(1);
    // Unclamped, +34 dB would land at 8 + 100 × (12 - 34) / 60, about -29.
    EXPECT_EQ(handle().y, 8) << "a Q of 50 (+34 dB) would put it above the display";
    mode = svf_mode::notch;
    EXPECT_EQ(handle().y, 108) << "the notch's floor, 180 dB down, on the plot's bottom edge";
    cutoff.set_value(20);
    EXPECT_EQ(handle().x, 8);
}

// The notch handle is where the pointer can reach it: hovered, dragged, and it gives the gesture.
TEST_F(FilterScript, TheNotchHandleCanBeGrabbedAndDragged) {
    mode = svf_mode::notch;
    auto& s = open_curve();
    // 4 px above the handle's centre, inside the widget and within reach.
    s.move_to({handle().x, 104});
    EXPECT_EQ(s.interaction(), MouseInteraction::Grab);
    // 40 of 200 px is a fifth of three decades, a factor of about 4, so 1500 Hz leaves ample room.
    s.press().drag_by({40, 0}).release();
    EXPECT_GT(cutoff.unmodulated_value(), 1500.0f);
    EXPECT_TRUE(s.gui.balanced());
}

TEST_F(FilterScript, InNotchModeTheCurveDipsToTheBottomEdgeAtTheCutoff) {
    mode = svf_mode::notch;
    auto& s = open_curve();
    // The pale columns from the curve down to the bottom edge, by their x.
    std::map<float, float> tops;
    // Only the columns are 1 px wide and end exactly on the plot's bottom edge, which tells them
    // from the other quads.
    for (const auto& q : testing::draw_scene(s).quads)
        if (q.bounds.width == 1 && q.bounds.bottom() == 108) tops[q.bounds.x] = q.bounds.y;
    // y grows downwards, so the lowest point of the curve has the largest y.
    const auto deepest =
        std::max_element(tops.begin(), tops.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_NEAR(deepest->first, 8 + log_freq_position(1000) * 200, 1) << "the dip is at the cutoff";
    // The cutoff sits at x = 121.3, between whole pixels, so a column may miss the very centre of
    // the notch. y = 90 is already about -37 dB.
    EXPECT_GT(deepest->second, 90);
    // If there were no column at x = 8, the map would give 0 and the check would fail.
    EXPECT_NEAR(tops[8], 28, 0.1f) << "0 dB far from the notch";
    EXPECT_EQ(handle().y, 108) << "the handle on the dip's floor";
}

TEST_F(FilterScript, DraggingUpAHundredAndSixtyPixelsRaisesTheResonanceByItsRange) {
    struct Case {
        float from, dy, to;
    };
    // The change is -dy / 160, kept within 0 to 1: 0.2 + 80 / 160 = 0.7, while 0 - 40 / 160 stops
    // at 0. The plot is only 100 px high, so the longest drag has to go on outside it.
    for (const Case& c : {Case{0, -160, 1}, Case{0.2f, -80, 0.7f}, Case{0, 40, 0}, Case{0.5f, 40, 0.25f}}) {
        (void)res.set_normalized_value(c.from);
        cutoff.set_value(1000);
        auto& s = open_curve();
        s.move_to(handle());
        EXPECT_EQ(s.interaction(), MouseInteraction::Grab);
        s.press().drag_by({0, c.dy}).release();
        EXPECT_NEAR(res.unmodulated_normalized_value(), c.to, 1e-5) << c.from << " by " << c.dy;
        EXPECT_NEAR(cutoff.unmodulated_value(), 1000, 1.0f) << "the cutoff follows the pointer across only";
        // Closes this script before the next case sets its values and opens another.
        finish();
    }
    auto& s = open_curve();
    // The right edge of the plot, far below the window: the drag still follows the pointer and the
    // cutoff reaches the end of its range.
    s.move_to(handle()).press().move_to({8 + 200, 500}).release();
    EXPECT_NEAR(cutoff.unmodulated_value(), 20000, 1e-2);
}

TEST_F(FilterScript, ADoubleClickResetsBothAndWithoutACutoffNothingMoves) {
    // Both start away from their defaults, so the reset has something to set.
    cutoff.set_value(5000);
    (void)res.set_normalized_value(0.9f);
    auto& s = open_curve();
    s.move_to(handle()).press();  // its release never came
    (void)s.take();
    s.press();
    // The second press first ends the gestures left open, then resets each parameter in a gesture
    // of its own. 0.4706 is 1000 Hz on the skewed range: (980 / 19980)^0.25.
    EXPECT_EQ(s.take_described(), (Strings{"end Cutoff", "end Resonance", "begin Cutoff", "set Cutoff 0.4706",
                                           "end Cutoff", "begin Resonance", "set Resonance 0.2", "end Resonance"}));
    s.move_to({50, 50});
    EXPECT_EQ(s.take_described(), Strings{}) << "no drag";
    finish();
    with_cutoff = false;
    auto& t = open_curve();
    // The resonance parameter is still attached, yet without the cutoff the handle takes no press
    // at all.
    t.move_to(handle()).press().drag_by({0, -50}).release();
    EXPECT_EQ(t.take_described(), Strings{});
    EXPECT_EQ(t.interaction(), MouseInteraction::None);
}

TEST_F(FilterScript, ADropMidDragEndsBothGestures) {
    auto& s = open_curve();
    s.move_to(handle()).press().drag_by({20, -20});
    shown = false;
    // Dropping the curve with the button held must end both gestures, once each.
    s.rebuild();
    EXPECT_EQ(s.gui.ends(cutoff), 1);
    EXPECT_EQ(s.gui.ends(res), 1);
}

}  // namespace
}  // namespace velmar::widgets
