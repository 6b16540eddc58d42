// The EQ curve: its frequency axis, where the handles sit and when they count as active, what a
// flat EQ draws, and event scripts for the band drags and resets.
#include "velmar/src/widgets/eq_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dorvik/src/effects/fx_settings.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/plot.h"
#include "velmar/tests/support/display_script.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using testing::El;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::layout::px;
using Strings = std::vector<std::string>;

TEST(EqCurve, TheFrequencyAxisSpansThreeDecadesFromTwentyHertz) {
    struct Case {
        float hz, at;
    };
    // The position is log10(hz / 20) / 3: for 100 Hz, log10(5) / 3 = 0.233. Frequencies outside
    // the axis stop at its ends, and a NaN goes to the left end instead of spreading into the
    // coordinates.
    for (const Case& c : {Case{20, 0}, Case{100, 0.23299f}, Case{1000, 0.56632334f}, Case{10000, 0.89965665f},
                          Case{20000, 1}, Case{10, 0}, Case{40000, 1}, Case{std::nanf(""), 0}})
        EXPECT_NEAR(log_freq_position(c.hz), c.at, 1e-5) << c.hz;
    // The inverse: halfway is one and a half decades up, 20 × 10^1.5 = 632.456.
    EXPECT_NEAR(log_freq_at(0.5f), 632.456f, 1e-2);
}

// 316 × 116 at the window's origin: the plot is (8, 8, 300, 100), 0 dB at y = 58.
class EqScript : public testing::DisplayScript {
protected:
    dorvik::params::EqParams eq = dorvik::params::EqParams::make(dorvik::effects::FxSettings{});
    bool shown = true;

    // Built anew on each call, so it shows the parameters as they are now, also after a drag in
    // the open window.
    EqCurve curve() { return EqCurve(eq); }
    // The rectangle must match the plot of the curve in open_curve, or presses at these points
    // miss the handles.
    std::array<Point, EqCurve::bands> handles() { return curve().handles({8, 8, 300, 100}); }
    testing::Script& open_curve() {
        return open(
            [this] {
                if (!shown) return El(toolkit::widgets::Space<ParamMessage>(px(10), px(10)));
                return El(EqCurve(eq).width(px(316)).height(px(116)));
            },
            {400, 200});
    }
    // The pale columns between the curve and the 0 dB line.
    int columns_drawn(testing::Script& s) {
        // Finds the columns by their exact colour. The test of the flat EQ expects none, so its
        // later check for more than 50 also proves that the colour still matches.
        return static_cast<int>(testing::draw_scene(s).quads_of(Palette::accent.with_alpha(0.12f)).size());
    }
};

TEST_F(EqScript, AFlatEqDrawsNoFillAndParksItsInactiveHandlesOnTheZeroLine) {
    auto& s = open_curve();
    EXPECT_EQ(columns_drawn(s), 0);
    const auto at = handles();
    EXPECT_EQ(at[0], (Point{8, 58})) << "the low cut at the left end";
    EXPECT_EQ(at[4], (Point{308, 58})) << "the high cut at the right end";
    for (std::size_t k = 0; k < EqCurve::bands; ++k) {
        EXPECT_EQ(at[k].y, 58) << k;
        EXPECT_FALSE(curve().band_active(k)) << k;
    }
    eq.lgain.set_value(12);
    EXPECT_GT(columns_drawn(s), 50);
    // The 100 px span 48 dB, from +24 at the top to -24, so 12 dB is 25 px: 58 - 25 = 33.
    EXPECT_NEAR(handles()[1].y, 8 + 25, 1e-4) << "+12 dB a quarter down";
}

TEST_F(EqScript, BandsWithAGainAreActiveAboveAHundredthOfADecibelCutsOffTheirEnds) {
    struct Case {
        framework::params::FloatParam* param;
        float value;
        std::size_t band;
        bool active;
    };
    // A gain counts by its size, whatever its sign, so -0.02 is active and 0.005 is not. A cut is
    // active once it leaves its own end of the axis.
    for (const Case& c :
         {Case{&eq.mgain, 0.005f, 2, false}, Case{&eq.mgain, -0.02f, 2, true}, Case{&eq.lcut, 100, 0, true},
          Case{&eq.lcut, 20, 0, false}, Case{&eq.hcut, 19000, 4, true}, Case{&eq.hcut, 20000, 4, false}}) {
        const float before = c.param->unmodulated_value();
        c.param->set_value(c.value);
        EXPECT_EQ(curve().band_active(c.band), c.active) << c.param->name() << " at " << c.value;
        // Put back so that the next case starts from a flat EQ.
        c.param->set_value(before);
    }
}

TEST_F(EqScript, DraggingTheLowBandToTheTopLeftStopsAtItsRanges) {
    auto& s = open_curve();
    s.move_to(handles()[1]);
    EXPECT_EQ(s.interaction(), MouseInteraction::Grab);
    s.press();
    EXPECT_EQ(s.take_described(), (Strings{"begin EQ Low Freq", "begin EQ Low Gain"}));
    // Above and left of the plot, where the axes stop at 20 Hz and +24 dB; the parameters'
    // narrower ranges then stop the band earlier.
    s.move_to({0, 0});
    EXPECT_EQ(s.interaction(), MouseInteraction::Grabbing);
    s.release();
    EXPECT_FLOAT_EQ(eq.lfreq.unmodulated_value(), 30.0f) << "20 Hz is below the range";
    EXPECT_FLOAT_EQ(eq.lgain.unmodulated_value(), 18.0f) << "+24 dB is above the range";
    // y = 300 lies below the curve, which is 116 px high.
    s.move_to({8 + 0.56632334f * 300, 300}).press().move_to({8 + 0.56632334f * 300, 300}).release();
    EXPECT_NEAR(eq.lfreq.unmodulated_value(), 30.0f, 1e-3) << "the press missed: nothing was dragged";
}

TEST_F(EqScript, CoincidentHandlesGiveTheEarlierBandAndADoubleClickResetsIt) {
    eq.mfreq.set_value(1000);
    eq.hfreq.set_value(1000);  // the mid and high bands on one point
    eq.mgain.set_value(6);
    eq.hgain.set_value(6);
    auto& s = open_curve();
    s.move_to(handles()[2]).press().release();
    EXPECT_EQ(s.take_described(),
              (Strings{"begin EQ Mid Freq", "begin EQ Mid Gain", "end EQ Mid Freq", "end EQ Mid Gain"}));
    // A second press on the same spot with no movement between makes the double click.
    s.press();
    const Strings reset = s.take_described();
    // Two whole gestures, the frequency's first (at its default already, give or take a rounding).
    ASSERT_GE(reset.size(), 5u);
    // Five messages are the least: begin and end for the frequency; begin, set and end for the
    // gain. A rounding may add a set for the frequency, so the later ones are counted from the
    // back.
    EXPECT_EQ(reset.front(), "begin EQ Mid Freq");
    EXPECT_EQ(reset[reset.size() - 4], "end EQ Mid Freq");
    EXPECT_EQ(reset[reset.size() - 3], "begin EQ Mid Gain");
    EXPECT_EQ(reset.back(), "end EQ Mid Gain");
    EXPECT_FLOAT_EQ(eq.mgain.unmodulated_value(), 0);
    EXPECT_NEAR(eq.mfreq.unmodulated_value(), 1000, 0.01);
    // The button is still down here, so a drag begun by the second press would send changes.
    s.move_to({100, 10});
    EXPECT_EQ(s.take_described(), Strings{}) << "no drag began";
}

TEST_F(EqScript, ADropMidDragEndsBothGestures) {
    auto& s = open_curve();
    s.move_to(handles()[3]).press().move_to({250, 20});
    shown = false;
    // The rebuild swaps the curve for an empty space while the button is held, so no release can
    // end the gestures.
    s.rebuild();
    EXPECT_EQ(s.gui.ends(eq.hfreq), 1);
    EXPECT_EQ(s.gui.ends(eq.hgain), 1);
}

}  // namespace
}  // namespace velmar::widgets
