// The LFO display: how many cycles it draws, its sample-and-hold preview, and event scripts for
// the free and the synced drag with the pointer held, the wheel, resets and drops.
#include "velmar/src/widgets/lfo_shape_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dorvik/src/params/enums/sync_division.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/tests/support/display_script.h"

namespace velmar::widgets {
namespace {

using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using toolkit::core::Modifiers;
using toolkit::core::MouseInteraction;
using toolkit::core::ScrollUnit;
using toolkit::layout::px;
using Strings = std::vector<std::string>;

constexpr Modifiers shift{true, false, false, false};
constexpr int sample_and_hold = 5;

// The expected numbers follow 3 + log2(hz), held between 2 and 8: 1.5 Hz gives 3.585 and 32 Hz
// gives exactly 8, while 0.25 Hz would give 1 and is raised to 2. NaN must give the lower bound
// too, so that the drawing always has a usable count.
TEST(LfoShapeDisplay, CyclesGrowWithTheRateBetweenTwoAndEight) {
    struct Case {
        float hz, cycles;
    };
    for (const Case& c : {Case{0.01f, 2}, Case{0.25f, 2}, Case{1, 3}, Case{1.5f, 3.5849625f}, Case{32, 8},
                          Case{1000, 8}, Case{std::nanf(""), 2}})
        EXPECT_NEAR(lfo_preview_cycles(c.hz), c.cycles, 1e-5) << c.hz;
}

TEST(LfoShapeDisplay, SampleAndHoldHoldsOneFixedValuePerCycle) {
    std::vector<float> firsts;
    for (int k = 0; k < 8; ++k) {
        const float v = lfo_preview_value(sample_and_hold, static_cast<float>(k));
        EXPECT_EQ(lfo_preview_value(sample_and_hold, static_cast<float>(k) + 0.99f), v) << k;
        EXPECT_GE(v, -1.0f);
        EXPECT_LT(v, 1.0f);
        firsts.push_back(v);
    }
    // Checked before the sort, which would put the smallest value first whichever cycle it came
    // from. The sort is needed because adjacent_find only compares neighbours.
    EXPECT_EQ(firsts.front(), -1.0f) << "cycle 0 hashes to 0";
    std::sort(firsts.begin(), firsts.end());
    EXPECT_EQ(std::adjacent_find(firsts.begin(), firsts.end()), firsts.end()) << "every cycle a value of its own";
}

class LfoScript : public testing::DisplayScript {
protected:
    using Traits = dorvik::params::EnumTraits<dorvik::params::SyncDivision>;
    FloatParam rate{"Rate", 0.5f, FloatRange::linear(0, 1)};
    EnumParam sync{"Sync", 0, Traits::displays, Traits::ids};
    // The view reads both flags each time it is built, so a change counts only when it is made
    // before open_display() or followed by a rebuild.
    bool with_rate = true;
    bool shown = true;

    // The display covers 216 × 64 of a 300 × 100 window, which leaves room to place the pointer
    // outside it. The script starts with the pointer at (100, 30), inside.
    testing::Script& open_display() {
        auto& s = open(
            [this] {
                if (!shown) return El(toolkit::widgets::Space<ParamMessage>(px(10), px(10)));
                LfoShapeDisplay d(0, 2.0f);
                d.sync_param(sync).width(px(216)).height(px(64));
                if (with_rate) d.rate_param(rate);
                return El(std::move(d));
            },
            {300, 100});
        s.move_to({100, 30});
        return s;
    }
    // Thirteen divisions give steps of 1/12. Index 0 is the free mode, in which drags and the
    // wheel act on the rate.
    void synced(int index) { (void)sync.set_normalized_value(static_cast<float>(index) / 12); }
};

TEST_F(LfoScript, AFreeDragHoldsThePointerAndMovesTheRateAgainstIt) {
    struct Case {
        Modifiers mods;
        float dx, rate;
    };
    // Dragging left raises the rate by 1 per 300 px, and Shift takes a fifth: 0.5 + 0.2 = 0.7.
    // Without Shift the same drag would reach 1.5 and stops at 1.0; 30 px to the right give 0.4.
    for (const Case& c : {Case{shift, -300, 0.7f}, Case{{}, -300, 1.0f}, Case{{}, 150, 0.0f}, Case{{}, 30, 0.4f}}) {
        (void)rate.set_normalized_value(0.5f);
        auto& s = open_display();
        s.modifiers(c.mods).press();
        EXPECT_TRUE(s.pointer.hidden());
        EXPECT_EQ(s.interaction(), MouseInteraction::Hidden);
        s.drag_by({c.dx, 0});
        EXPECT_EQ(s.position(), (toolkit::core::Point{100, 30})) << "the pointer stays where it was pressed";
        s.release();
        EXPECT_FALSE(s.pointer.hidden());
        EXPECT_NEAR(rate.unmodulated_normalized_value(), c.rate, 1e-5) << c.dx;
        const Strings m = s.take_described();
        ASSERT_GE(m.size(), 2u);
        EXPECT_EQ(m.front(), "begin Rate");
        EXPECT_EQ(m.back(), "end Rate");
        finish();
    }
}

TEST_F(LfoScript, ASyncedDragStepsADivisionPerTwentyFourPixelsToTheEnd) {
    struct Case {
        int from;
        float dx;
        int to;
    };
    // 240 px are ten divisions: 1 goes to 11, and 5 stops at the last index, 12. Going left from 3
    // stops at 1, because index 0 would turn the sync off. 11 px are less than half a step and
    // change nothing.
    for (const Case& c : {Case{1, 240, 11}, Case{5, 240, 12}, Case{12, -24, 11}, Case{3, -240, 1}, Case{4, 11, 4}}) {
        synced(c.from);
        auto& s = open_display();
        s.press().drag_by({c.dx, 0}).release();
        EXPECT_EQ(sync.index(), c.to) << c.from << " by " << c.dx;
        // rfind from position 0 can match only at the start, so this tests the prefix: sets alone,
        // with no begin or end.
        for (const std::string& m : s.take_described()) EXPECT_EQ(m.rfind("set! Sync", 0), 0u) << m;
        EXPECT_EQ(s.gui.begins(rate), 0) << "a synced drag opens no gesture on the rate";
        finish();
    }
}

TEST_F(LfoScript, TheWheelStepsTheRateOrTheDivisionAndAZeroScrollNothing) {
    auto& s = open_display();
    // Two lines up add 2 × 0.02, and 20 px down take off 0.02, as much as one line.
    s.wheel(2).wheel(-20, ScrollUnit::Pixels);
    EXPECT_EQ(s.take_described(),
              (Strings{"begin Rate", "set Rate 0.54", "end Rate", "begin Rate", "set Rate 0.52", "end Rate"}));
    finish();
    synced(5);
    auto& t = open_display();
    t.wheel(0).event(toolkit::core::WheelScrolled{ScrollUnit::Lines, 3, 0});
    EXPECT_EQ(t.take_described(), Strings{}) << "no vertical movement";
    // Up lowers the index here, while on a knob the same wheel movement raises it.
    t.wheel(1);
    EXPECT_EQ(sync.index(), 4) << "up: the next longer division";
    t.wheel(-1).wheel(-1);
    EXPECT_EQ(sync.index(), 6);
    t.move_to({290, 90}).wheel(1);
    EXPECT_EQ(sync.index(), 6) << "outside the display";
}

TEST_F(LfoScript, ADoubleClickResetsTheRate) {
    (void)rate.set_normalized_value(0.9f);
    auto& s = open_display();
    s.click();
    (void)s.take();
    // The reset happens on the second press itself: its messages are complete before the release.
    s.press();
    EXPECT_EQ(s.take_described(), (Strings{"begin Rate", "set Rate 0.5", "end Rate"}));
    EXPECT_FALSE(s.pointer.hidden()) << "no drag";
    s.release();
}

TEST_F(LfoScript, WithoutARatePictureOnly) {
    // The sync parameter is still attached, at index 0, so the missing rate alone is what makes
    // the display ignore the pointer.
    with_rate = false;
    auto& s = open_display();
    EXPECT_EQ(s.interaction(), MouseInteraction::Idle);
    s.press().drag_by({50, 0}).release().wheel(1);
    EXPECT_EQ(s.take_described(), Strings{});
    EXPECT_EQ(s.pointer.hides, 0);
}

TEST_F(LfoScript, AnUnreadablePointerDragsUnlockedAndALostReleaseOrADropEndsTheDrag) {
    auto& s = open_display();
    s.pointer.readable = false;
    s.press();
    EXPECT_EQ(s.interaction(), MouseInteraction::ResizingHorizontally);
    s.drag_by({-30, 0});
    EXPECT_NEAR(rate.unmodulated_normalized_value(), 0.6f, 1e-5);
    s.pointer.readable = true;
    // The first drag is still open at this press, so its end comes first and a new drag starts.
    // The position is readable again, so this one hides the pointer.
    s.move_to({60, 30}).press();  // its release never came
    EXPECT_TRUE(s.pointer.hidden());
    EXPECT_EQ(s.gui.ends(rate), 1);
    shown = false;
    s.rebuild();
    EXPECT_FALSE(s.pointer.hidden()) << "the dropped state shows the pointer again";
    EXPECT_EQ(s.gui.ends(rate), 2);
}

}  // namespace
}  // namespace velmar::widgets
