/*
 * Checks the comb arithmetic behind the flanger's plot, then what the flanger and chorus displays
 * draw. The first tests call the level and delay functions directly with worked values. The later
 * ones build a display inside a script with a manual clock, draw it to a scene, and look up
 * strokes by width, quads by colour and texts by content. New settings need a rebuild before the
 * next draw, while a clock advance shows in the next draw by itself. The last test sends events
 * straight to a user interface to see which of them ask for a redraw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

#include "toolkit/src/app/user_interface.h"
#include "velmar/src/widgets/chorus_display.h"
#include "velmar/src/widgets/flanger_display.h"
#include "velmar/tests/support/manual_clock.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using testing::El;
using testing::ManualClock;
using testing::Script;
using toolkit::core::Point;

// The default damp leaves the feedback loop unfiltered: with 0.9 feedback the 1 kHz peak still
// reaches the full 20 dB. A case that wants the low-pass has to pass a lower value.
FlangerSettings flanger(float mix, float feedback, float damp = 20000.0f) {
    FlangerSettings s;
    s.mix = mix;
    s.feedback = feedback;
    s.damp = damp;
    return s;
}

TEST(FlangerComb, DryWetAndFeedbackAtPeaksAndNotches) {
    // The delay is in samples: 48 of them at 48 kHz last 1 ms, so peaks fall on multiples of 1000
    // Hz. At 500 Hz the delayed half arrives half a cycle late, and 0.5 - 0.5 cancels to nothing,
    // which the floor turns into -60 dB.
    const float d = 48;  // a 1 kHz comb
    const struct {
        FlangerSettings s;
        float hz, db;
    } cases[] = {
        {flanger(0.0f, 0.9f), 500, 0.0f},  // dry: flat
        {flanger(0.0f, 0.9f), 1000, 0.0f},
        {flanger(1.0f, 0.0f), 500, 0.0f},                        // a pure delay
        {flanger(0.5f, 0.0f), 500, -60.0f},                      // a notch, at the floor
        {flanger(0.5f, 0.0f), 1000, 0.0f},                       // a peak
        {flanger(1.0f, 0.9f), 1000, 20.0f},                      // 1 / (1 - 0.9)
        {flanger(1.0f, 0.9f, 25000.0f), 1000, 20.0f},            // no loop low-pass either
        {flanger(1.0f, -0.9f), 500, 20.0f},                      // negative feedback peaks between
        {flanger(0.5f, 0.5f), 1000, 20 * std::log10(0.5f + 1)},  // half dry, half 1 / (1 - 0.5)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(flanger_comb_db(c.s, c.hz, d), c.db, 0.02f) << c.s.mix << " " << c.s.feedback << " " << c.hz;
    // The loop's low-pass takes the upper peaks down, and leaves the low ones.
    EXPECT_LT(flanger_comb_db(flanger(1.0f, 0.9f, 2000.0f), 8000, d), 10.0f);
    // At 0 Hz the low-pass takes nothing away, so the loop gain stays 0.9 and 1 / (1 - 0.9) = 10
    // gives 20 dB again.
    EXPECT_NEAR(flanger_comb_db(flanger(1.0f, 0.9f, 2000.0f), 0, d), 20.0f, 0.02f);
}

TEST(FlangerDelays, SweepFromTheCentreWithTheRightChannelAhead) {
    FlangerSettings s;
    s.rate = 1.0f;
    s.delay = 2.0f;  // 96 samples
    s.depth = 1.0f;  // 48
    s.phase = 0.5f;
    // Sine and triangle agree at each quarter of the cycle, so one set of numbers serves both. The
    // centre is 96 samples plus one, 97. A quarter cycle in, the left channel is at 97 + 48 = 145,
    // and the right, half a cycle ahead, at 97 - 48 = 49.
    for (const bool triangle : {false, true}) {
        s.triangle = triangle;
        const FlangerDelays start = flanger_delays(s, 0.0f);
        EXPECT_NEAR(start.left, 97, 1e-3);
        EXPECT_NEAR(start.right, 97, 1e-3) << "half a cycle ahead is the centre again";
        const FlangerDelays quarter = flanger_delays(s, 0.25f);
        EXPECT_NEAR(quarter.left, 145, 1e-3);
        EXPECT_NEAR(quarter.right, 49, 1e-3);
        EXPECT_EQ(quarter.shortest, 49);
        EXPECT_EQ(quarter.longest, 145);
    }
    s.depth = 5.0f;  // deeper than the centre: never below two samples
    // Three quarters through the cycle the left sweep is at its lowest. Without a limit it would
    // be 97 - 240 samples, a negative delay.
    EXPECT_EQ(flanger_delays(s, 0.75f).left, 2);
}

// 300 × 160: the plot spans 250 × 114 from (38, 22); 0 dB is a third of the way down.
struct FlangerScript {
    // The view function reads these members through the captured this, so they are declared before
    // the script that uses them, and the struct must stay where it was built.
    FlangerSettings settings;
    ManualClock clock;
    Script script{[this] { return El(FlangerDisplay(settings).clock(clock)); }, {300, 160}};
};

TEST(FlangerDisplay, MixZeroIsDryWithoutAComb) {
    FlangerScript f;
    f.settings = flanger(0.0f, 0.8f);
    f.script.rebuild();
    const auto scene = testing::draw_scene(f.script);
    EXPECT_TRUE(scene.has_text("mix 0: dry, no comb"));
    // 22 + 38 = 60 px from the top, the height at which a flat response has to run.
    const float zero_db = 22 + 114.0f / 3;
    std::size_t curves = 0;
    for (const float width : {1.0f, 1.2f, 1.8f}) {
        for (const auto& stroke : scene.strokes_of_width(width)) {
            ++curves;
            for (const Point p : stroke.points) ASSERT_NEAR(p.y, zero_db, 1e-3);
        }
    }
    // The count keeps the loops above from passing on a scene that has no strokes of these widths.
    EXPECT_EQ(curves, 4u);
}

TEST(FlangerDisplay, NotchSpacingFollowsTheSweepFromTheStateOnTheGivenClock) {
    FlangerScript f;
    f.settings.rate = 1.0f;
    f.settings.delay = 2.0f;
    f.settings.depth = 1.0f;
    f.script.rebuild();
    // The spacing is the sample rate over the current delay: 48000 / 97 = 494.8, shown as 495.
    EXPECT_TRUE(testing::draw_scene(f.script).has_text("notches every 495 Hz")) << "48000 / 97";
    // At 1 Hz a quarter second is a quarter cycle, which takes the delay from 97 to 145 samples.
    // There is no rebuild here, so the new text has to come from drawing alone.
    f.clock.advance(0.25);
    EXPECT_TRUE(testing::draw_scene(f.script).has_text("notches every 331 Hz")) << "48000 / 145";
}

// With a rate of 1 Hz, seconds on the clock are cycles of the sweep. A delay of 12 ms and a depth
// of 4 ms keep the curves between 8 and 16 ms.
ChorusSettings chorus(std::uint8_t voices, float spread = 1.0f) {
    ChorusSettings s;
    s.voices = voices;
    s.spread = spread;
    s.rate = 1.0f;
    s.delay = 12.0f;
    s.depth = 4.0f;
    s.phase = 0.25f;
    return s;
}

// 300 × 160: the plot spans 250 × 122 from (38, 22), 0 ms at its bottom and 40 at its top.
struct ChorusScript {
    ChorusSettings settings;
    ManualClock clock;
    Script script{[this] { return El(ChorusDisplay(settings).clock(clock)); }, {300, 160}};
    testing::Scene draw() { return testing::draw_scene(script); }
    // Longer delays lie higher: 40 ms is at y = 22, 0 ms at 144, and 12 ms at 22 + 122 × 0.7 =
    // 107.4.
    [[nodiscard]] static float y_of(float ms) { return 22 + 122 * (1 - ms / 40); }
};

TEST(ChorusDisplay, VoicesRunFromTheFirstColourToTheSecondAndAreCounted) {
    // Voice i of n takes its colour at 0.5 + spread × (i / (n - 1) - 0.5) between the two ends.
    // For four voices at spread 0.5 that is 0.25, 5/12, 7/12 and 0.75. A single voice sits in the
    // middle, and counts of 0 and 9 are drawn as 1 and 4 voices.
    const Color a = Palette::accent, b = second_curve_color;
    const struct {
        std::uint8_t voices;
        float spread;
        const char* count;
        std::vector<Color> colors;
    } cases[] = {
        {1, 1.0f, "1 voice", {lerp_color(a, b, 0.5f)}},
        {0, 1.0f, "1 voice", {lerp_color(a, b, 0.5f)}},
        {2, 1.0f, "2 voices", {a, b}},
        {4, 1.0f, "4 voices", {a, lerp_color(a, b, 1.0f / 3), lerp_color(a, b, 2.0f / 3), b}},
        {4, 0.0f, "4 voices", std::vector<Color>(4, lerp_color(a, b, 0.5f))},
        {9,
         0.5f,
         "4 voices",
         {lerp_color(a, b, 0.25f), lerp_color(a, b, 5.0f / 12), lerp_color(a, b, 7.0f / 12), lerp_color(a, b, 0.75f)}},
    };
    for (const auto& c : cases) {
        ChorusScript s;
        s.settings = chorus(c.voices, c.spread);
        s.script.rebuild();
        const auto scene = s.draw();
        EXPECT_TRUE(scene.has_text(c.count)) << int{c.voices};
        const auto curves = scene.strokes_of_width(1.8f);
        // The sizes must match before the loop, which indexes both lists by voice.
        ASSERT_EQ(curves.size(), c.colors.size()) << int{c.voices};
        for (std::size_t i = 0; i < curves.size(); ++i) {
            EXPECT_NEAR(curves[i].color.r, c.colors[i].r, 1e-5) << int{c.voices} << " voice " << i;
            EXPECT_NEAR(curves[i].color.b, c.colors[i].b, 1e-5) << int{c.voices} << " voice " << i;
        }
    }
}

// The captions above the plot keep a line's room from the top axis label beneath "delay (ms)":
// 9-px texts whose centres lie 12 px apart or more do not touch.
TEST(ChorusDisplay, TheCaptionsClearTheTopAxisLabel) {
    ChorusScript s;
    s.settings = chorus(2);
    s.script.rebuild();
    const auto scene = s.draw();
    // A text that is not found leaves its optional empty, and the assertion below then stops the
    // test before any of them is dereferenced.
    std::optional<Point> caption, now, top;
    for (const auto& t : scene.placed_texts) {
        if (t.text == "delay (ms)") caption = t.at;
        if (t.text == "now") now = t.at;
        if (t.text == "40") top = t.at;
    }
    ASSERT_TRUE(caption && now && top);
    EXPECT_GE(top->y - caption->y, 12.0f);
    EXPECT_EQ(now->y, caption->y) << "both captions on one line";
    EXPECT_GE(caption->y, 8.0f) << "inside the panel's border";
}

TEST(ChorusDisplay, DepthBeyondTheDelayIsLimitedToOneMillisecond) {
    ChorusScript s;
    s.settings = chorus(3);
    s.settings.delay = 3.0f;
    s.settings.depth = 10.0f;
    s.script.rebuild();
    // y grows downwards, so the largest y in the curves belongs to the shortest delay. A delay of
    // 3 ms may swing by 2 ms at most to stay at 1 ms, whatever the depth asks for.
    float lowest = 0;
    for (const auto& curve : s.draw().strokes_of_width(1.8f))
        for (const Point p : curve.points) lowest = std::max(lowest, p.y);
    EXPECT_LE(lowest, ChorusScript::y_of(1.0f) + 1e-3f);
    EXPECT_GT(lowest, ChorusScript::y_of(1.1f)) << "and the sweep gets there";
}

TEST(ChorusDisplay, NowIsTheRightEndAndMovesWithTheClock) {
    ChorusScript s;
    s.settings = chorus(1);
    s.script.rebuild();
    // Draws a new scene at each call, so the result follows the clock. The dot is the last quad in
    // the single voice's colour, and if there is none the zero point fails the position checks.
    auto now_dot = [&] {
        const auto dots = s.draw().quads_of(lerp_color(Palette::accent, second_curve_color, 0.5f));
        return dots.empty() ? Point{} : dots.back().bounds.center();
    };
    // The last point, of every third column, shows a moment just before now.
    const float pw = s.script.runtime().size().width - 50;
    // The plot is 250 px wide, so the last third column is 3 × 83 = 249.
    const float x = 3 * std::floor(pw / 3);
    // The plot covers three seconds, so the one pixel left over is 3 × (1 - 249 / 250) = 0.012 s
    // before now.
    const float lag = 3 * (1 - x / pw);
    auto expected = [&](float now) {
        return ChorusScript::y_of(12 + 4 * std::sin(2 * std::numbers::pi_v<float> * (now - lag)));
    };
    EXPECT_NEAR(now_dot().x, 38 + x, 1e-3);
    EXPECT_NEAR(now_dot().y, expected(0), 1e-3) << "the sweep started with the state";
    s.clock.advance(0.25);
    EXPECT_NEAR(now_dot().y, expected(0.25f), 1e-3) << "a quarter cycle later";
    // At 0.25 s the dot shows the sweep at 0.238 of its cycle, about 15.99 ms. Being above the
    // 15.5 ms line means a smaller y.
    EXPECT_LT(now_dot().y, ChorusScript::y_of(15.5f));
}

TEST(ChorusDisplay, ToneInsetAndDriftBandOnlyWhenOn) {
    const Color band = Palette::text_secondary.with_alpha(0.1f);
    ChorusScript s;
    s.settings = chorus(2);
    s.settings.tone = 20000.0f;
    s.script.rebuild();
    auto off = s.draw();
    EXPECT_FALSE(off.has_text("wet tone"));
    EXPECT_TRUE(off.strokes_of_width(1.5f).empty());
    EXPECT_TRUE(off.quads_of(band).empty());

    // The tone goes from 20000, which draws no inset, to 4000, and the drift is set along with it,
    // so one rebuild has to bring in both the inset and the band.
    s.settings.tone = 4000.0f;
    s.settings.drift = 0.5f;
    s.script.rebuild();
    auto on = s.draw();
    EXPECT_TRUE(on.has_text("wet tone"));
    ASSERT_EQ(on.strokes_of_width(1.5f).size(), 1u);
    EXPECT_EQ(on.strokes_of_width(1.5f)[0].points.size(), 118u);
    const auto drift = on.quads_of(band);
    ASSERT_EQ(drift.size(), 1u);
    // Half drift gives 0.8 ms either way of the 12 ms delay, so the band runs from 12.8 ms at its
    // top edge to 11.2 ms at its bottom edge.
    EXPECT_NEAR(drift[0].bounds.y, ChorusScript::y_of(12.8f), 1e-3) << "1.6 ms at full drift";
    EXPECT_NEAR(drift[0].bounds.bottom(), ChorusScript::y_of(11.2f), 1e-3);
}

// Their pictures move with time alone: each tick of the window asks for a frame, any other event
// for none.
TEST(AnimatedDisplays, EveryTickIsAFrameOfTheirs) {
    // Gives the redraw answers for a tick and for a pointer move, in that order. Both go to the
    // same interface, and the braces evaluate from left to right, so the tick comes first.
    const auto frames = [](El display) {
        toolkit::app::UserInterface<ParamMessage> ui(std::move(display), {200, 100}, toolkit::widget::Tree{});
        toolkit::core::MemoryClipboard clipboard;
        std::vector<ParamMessage> out;
        const auto on = [&](toolkit::core::Event e) {
            return ui.update(e, toolkit::core::Cursor::unavailable(), clipboard, out).redraw;
        };
        return std::pair{on(toolkit::core::Tick{toolkit::core::Tick::Clock::now()}),
                         on(toolkit::core::CursorMoved{{10, 10}})};
    };
    using toolkit::layout::px;
    EXPECT_EQ(frames(El(ChorusDisplay(ChorusSettings{}).width(px(200)).height(px(100)))), std::pair(true, false));
    EXPECT_EQ(frames(El(FlangerDisplay(FlangerSettings{}).width(px(200)).height(px(100)))), std::pair(true, false));
}

}  // namespace
}  // namespace velmar::widgets
