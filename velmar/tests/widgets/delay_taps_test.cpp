// The delay's echo train (how many taps, where the axis ends, synced or not), its loop strip and
// handles, and event scripts for the echo and loop points.
#include "velmar/src/widgets/delay_taps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/params/fx_groups.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/plot.h"
#include "velmar/tests/support/display_script.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using testing::El;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::layout::px;
using Strings = std::vector<std::string>;
using Role = DelayTaps::Role;

// 316 × 216 at the window's origin: the inner area is (8, 8, 300, 200); with the strip the echo
// area is 116 high (base line at 124) and the strip runs 48 px from y = 156.
constexpr Rectangle bounds{0, 0, 316, 216};

class DelayFixture {
protected:
    dorvik::params::DelayParams delay = dorvik::params::DelayParams::make(dorvik::effects::FxSettings{});
    bool synced = false;
    bool strip = true;
    float synced_time = 0.25f;

    DelayTaps taps() {
        DelayTaps t(delay.fb, delay.hcut, synced ? synced_time : delay.time.value(), delay.fb.value());
        if (!synced) t.time_param(delay.time);
        if (strip) t.low_cut_param(delay.lcut);
        return t;
    }
};

class DelayTapsTest : public DelayFixture, public ::testing::Test {};

TEST_F(DelayTapsTest, TheTrainStopsAtMinusFortyEightDecibelsTheSixtyFourthTapOrTheRightEdge) {
    struct Case {
        bool synced;
        float time, feedback;
        std::size_t taps;
    };
    // Free: the axis spans the longest time, 2 s. Synced: 6.5 times the time, 0.6 s to 8 s.
    for (const Case& c : {
             Case{false, 0.3f, 0, 1},        // the dry bar alone
             Case{false, 0.02f, 0.5f, 8},    // 0.5^8 is just below -48 dB
             Case{false, 0.02f, 0.95f, 64},  // the 64th tap
             Case{false, 0.5f, 0.95f, 5},    // the right edge after 2 s
             Case{true, 0.045f, 0.95f, 14},  // 0.6 s across: taps at 0 .. 0.585 s
             Case{true, 0.005f, 0.95f, 64},  // 0.6 s across, the 64th tap first
             Case{true, 0.5f, 0.95f, 7},     // 3.25 s across
             Case{true, 2.0f, 0.95f, 5},     // at most 8 s across, the last tap on the edge
             Case{false, 0.3f, std::nanf(""), 1},
         }) {
        synced = c.synced;
        synced_time = c.time;
        delay.time.set_value(c.time);
        delay.fb.set_value(c.feedback);
        if (std::isnan(c.feedback)) {
            DelayTaps t(delay.fb, delay.hcut, c.time, c.feedback);
            EXPECT_EQ(t.taps(t.geometry(bounds)).size(), c.taps) << "a feedback that is not a number";
            continue;
        }
        const DelayTaps t = taps();
        const auto g = t.geometry(bounds);
        const auto train = t.taps(g);
        EXPECT_EQ(train.size(), c.taps) << (c.synced ? "synced " : "free ") << c.time << " s, " << c.feedback;
        ASSERT_FALSE(train.empty());
        EXPECT_EQ(train[0].x, 8);
        EXPECT_EQ(train[0].level, 1) << "the dry bar is full height";
        EXPECT_LE(train.back().x, 8 + 300);
        EXPECT_GT(train.back().level, 0);
    }
    synced = true;
    for (auto [time, span] : {std::pair{0.05f, 0.6f}, {0.5f, 3.25f}, {2.0f, 8.0f}, {0.0f, 0.6f}}) {
        synced_time = time;
        EXPECT_FLOAT_EQ(taps().geometry(bounds).span, span) << time;
    }
    synced = false;
    EXPECT_FLOAT_EQ(taps().geometry(bounds).span, 2) << "the time parameter's largest value";
}

TEST_F(DelayTapsTest, TheLoopPointsSitOnTheOnePassCurveAndBecomeTheFirstHandlesWhileSynced) {
    // 20 Hz .. 20 kHz: the loop is flat, on the 0 dB line a seventh down the strip.
    const auto g = taps().geometry(bounds);
    EXPECT_EQ(g.base, 124);
    EXPECT_EQ(g.strip_top, 156);
    EXPECT_EQ(g.strip_height, 48);
    EXPECT_FLOAT_EQ(taps().tap_shade(), 0.12f);
    auto list = taps().handles(g);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].role, Role::Echo);
    EXPECT_FLOAT_EQ(list[0].at.x, 8 + 0.3f / 2 * 300);
    EXPECT_NEAR(list[0].at.y, 124 - 0.9f * 116 * (20 * std::log10(0.35f) / 48 + 1), 1e-3) << "the first echo's top";
    EXPECT_EQ(list[0].params.count, 2u);
    EXPECT_EQ(list[0].params.list[0], &delay.time) << "time first";
    EXPECT_EQ(list[1].role, Role::LowCut);
    EXPECT_EQ(list[2].role, Role::HighCut);
    EXPECT_FLOAT_EQ(list[1].at.x, 8);
    EXPECT_FLOAT_EQ(list[2].at.x, 308);
    for (std::size_t i : {1u, 2u}) EXPECT_NEAR(list[i].at.y, 156 + 48.0f / 7, 0.3f) << "about 0 dB";

    // A narrow band: each cut point lies about 3 dB down and the later echoes take a tint.
    delay.lcut.set_value(200);
    delay.hcut.set_value(2000);
    EXPECT_NEAR(taps().tap_shade(), (1 - std::log(10.0f) / std::log(1000.0f)) * 0.5f + 0.12f, 1e-6);
    list = taps().handles(g);
    EXPECT_NEAR(list[1].at.x, 8 + log_freq_position(200) * 300, 1e-3);
    for (std::size_t i : {1u, 2u}) EXPECT_GT(list[i].at.y, 156 + 48.0f / 7 + 2 * 48.0f / 42) << i;

    synced = true;
    list = taps().handles(g);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].role, Role::LowCut);
    EXPECT_EQ(list[1].role, Role::HighCut);
    strip = false;
    EXPECT_TRUE(taps().handles(taps().geometry(bounds)).empty());
    synced = false;
    const auto bare = taps().geometry(bounds);
    EXPECT_EQ(bare.base, 208) << "without the strip the echoes take the whole height";
    ASSERT_EQ(taps().handles(bare).size(), 1u);
}

TEST_F(DelayTapsTest, FeedbackZeroPutsTheEchoPointOnTheBaseLine) {
    delay.fb.set_value(0);
    const auto g = taps().geometry(bounds);
    EXPECT_EQ(taps().handles(g)[0].at.y, 123);
}

class DelayScript : public DelayFixture, public testing::DisplayScript {
protected:
    bool shown = true;

    std::vector<DelayTaps::Handle> handles() { return taps().handles(taps().geometry(bounds)); }
    testing::Script& open_taps() {
        return open(
            [this] {
                if (!shown) return El(toolkit::widgets::Space<ParamMessage>(px(10), px(10)));
                DelayTaps t = taps();
                t.width(px(bounds.width)).height(px(bounds.height));
                return El(std::move(t));
            },
            {400, 300});
    }
};

TEST_F(DelayScript, TheEchoPointDragsTimeAcrossAndFeedbackUpAndDown) {
    auto& s = open_taps();
    s.move_to(handles()[0].at);
    EXPECT_EQ(s.interaction(), MouseInteraction::Grab);
    s.press();
    EXPECT_EQ(s.take_described(), (Strings{"begin Delay Time", "begin Delay Feedback"}));
    EXPECT_EQ(s.interaction(), MouseInteraction::Grabbing);
    // Half-way across is 1 s; 0.9 of the echo height up is -4.8 dB.
    s.move_to({8 + 150, 124 - 0.9f * 0.9f * 116});
    EXPECT_NEAR(delay.time.unmodulated_value(), 1.0f, 1e-3);
    EXPECT_NEAR(delay.fb.unmodulated_value(), std::pow(10.0f, -4.8f / 20), 1e-4);
    // Past the left edge and above the top: the shortest time, the largest feedback.
    s.move_to({-50, -50});
    EXPECT_FLOAT_EQ(delay.time.unmodulated_value(), 0.02f);
    EXPECT_FLOAT_EQ(delay.fb.unmodulated_value(), 0.95f);
    (void)s.take();
    s.release();
    EXPECT_EQ(s.take_described(), (Strings{"end Delay Time", "end Delay Feedback"}));
    EXPECT_EQ(s.interaction(), MouseInteraction::Grab) << "hovered until the pointer moves";
    s.move_to({-40, -40});
    EXPECT_EQ(s.interaction(), MouseInteraction::None);
}

TEST_F(DelayScript, TheLoopPointsDragTheirCutsAndADoubleClickResetsOne) {
    auto& s = open_taps();
    s.move_to(handles()[1].at).press().move_to({8 + 0.5f * 300, 300}).release();
    EXPECT_NEAR(delay.lcut.unmodulated_value(), 632.456f, 0.1f) << "half-way along the log axis";
    EXPECT_FLOAT_EQ(delay.hcut.unmodulated_value(), 20000);
    s.move_to(handles()[2].at).press().move_to({0, 160}).release();
    EXPECT_FLOAT_EQ(delay.hcut.unmodulated_value(), 500) << "the high cut's own floor";
    (void)s.take();
    s.move_to(handles()[1].at).click().click();
    const Strings reset = s.take_described();
    ASSERT_GE(reset.size(), 3u);
    EXPECT_EQ(reset[reset.size() - 3], "begin Delay Low Cut");
    EXPECT_EQ(reset.back(), "end Delay Low Cut");
    EXPECT_FLOAT_EQ(delay.lcut.unmodulated_value(), 20);
}

// The strip is kept from frame to frame, and drawn anew as soon as a cut moves.
TEST_F(DelayScript, TheLoopStripIsKeptUntilACutChanges) {
    auto& s = open_taps();
    const auto frame = [&] {
        toolkit::render::Renderer r;
        s.runtime().draw(r);
        std::shared_ptr<const toolkit::render::GeometryData> kept;
        for (const auto& c : r.scene().base)
            if (const auto* g = std::get_if<toolkit::render::GeometryCommand>(&c); g && g->geometry->cached)
                kept = g->geometry;
        testing::Scene scene;
        testing::collect(r.scene().base, {}, scene);
        const auto one_pass = scene.strokes_of_width(1.75f);
        return std::pair{kept, one_pass.empty() ? std::vector<Point>{} : one_pass.front().points};
    };
    const auto [first, flat] = frame();
    ASSERT_TRUE(first);
    ASSERT_EQ(flat.size(), 300u);
    EXPECT_NEAR(flat[150].y, 156 + 48.0f / 7, 0.1f) << "20 Hz to 20 kHz: flat at 0 dB, in the window";
    EXPECT_EQ(frame().first, first) << "nothing changed: the same kept strip";
    delay.lcut.set_value(1000);
    const auto [second, cut] = frame();
    EXPECT_NE(second, first);
    ASSERT_EQ(cut.size(), 300u);
    EXPECT_GT(cut[10].y, flat[10].y + 10) << "the low end now cut";
}

TEST_F(DelayScript, WhileSyncedTheLoopPointsAreTheOnlyHandles) {
    synced = true;
    auto& s = open_taps();
    s.move_to(handles()[0].at).press().release();
    EXPECT_EQ(s.take_described(), (Strings{"begin Delay Low Cut", "end Delay Low Cut"}));
    s.move_to({8 + 0.25f / 2 * 300, 124 - 0.9f * 116 * 0.35f}).press();
    EXPECT_EQ(s.take_described(), Strings{}) << "no echo point";
}

TEST_F(DelayScript, ADropMidDragEndsBothGestures) {
    auto& s = open_taps();
    s.move_to(handles()[0].at).press().move_to({200, 40});
    shown = false;
    s.rebuild();
    EXPECT_EQ(s.gui.ends(delay.time), 1);
    EXPECT_EQ(s.gui.ends(delay.fb), 1);
}

}  // namespace
}  // namespace velmar::widgets
