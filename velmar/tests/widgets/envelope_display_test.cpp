// Event scripts for the envelope display: which handle a press takes (coincident handles take
// turns), the reach, the drags, resets in one gesture, and a drop mid-drag.
#include "velmar/src/widgets/envelope_display.h"

#include <gtest/gtest.h>

#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/tests/support/display_script.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using toolkit::core::Modifiers;
using toolkit::core::MouseInteraction;
using toolkit::core::Point;
using toolkit::layout::px;
using Strings = std::vector<std::string>;

constexpr Modifiers ctrl{false, true, false, false};
// 224 × 124 at the window's origin: the plot is (12, 12, 200, 100); each timed segment spans up to
// 52 px.
const toolkit::core::Rectangle plot{12, 12, 200, 100};

class EnvelopeScript : public testing::DisplayScript {
protected:
    FloatParam attack{"Attack", 0.2f, FloatRange::linear(0, 1)};
    FloatParam decay{"Decay", 0.4f, FloatRange::linear(0, 1)};
    FloatParam sustain{"Sustain", 0.6f, FloatRange::linear(0, 1)};
    FloatParam release{"Release", 0.5f, FloatRange::linear(0, 1)};
    bool shown = true;

    EnvelopeDisplay display() { return EnvelopeDisplay(attack, decay, sustain, release); }
    testing::Script& open_display() {
        return open(
            [this] {
                if (!shown) return El(toolkit::widgets::Space<ParamMessage>(px(10), px(10)));
                return El(display().width(px(224)).height(px(124)));
            },
            {300, 200});
    }
    Point handle(std::size_t point) { return display().shape(plot)[point]; }
    void set(float a, float d, float s, float r) {
        (void)attack.set_normalized_value(a);
        (void)decay.set_normalized_value(d);
        (void)sustain.set_normalized_value(s);
        (void)release.set_normalized_value(r);
    }
};

TEST_F(EnvelopeScript, SustainPutsTheDecayCornerBetweenTheTopAndTheBaseLine) {
    set(0.5f, 0.5f, 1, 0.5f);
    EXPECT_EQ(handle(2), (Point{12 + 26 + 26, 12}));
    set(0.5f, 0.5f, 0, 1);
    EXPECT_EQ(handle(2), (Point{12 + 26 + 26, 112}));
    EXPECT_EQ(handle(4), (Point{12 + 52 + 44 + 52, 112})) << "the plateau always takes 44 px";
}

TEST_F(EnvelopeScript, CoincidentHandlesTakeTurnsAfterEachCompletedDrag) {
    set(0, 0, 1, 0.5f);  // the attack peak and the decay corner both at the plot's top-left corner
    auto& s = open_display();
    for (const char* first : {"begin Attack", "begin Decay", "begin Attack", "begin Decay"}) {
        s.move_to({13, 13}).press();
        EXPECT_EQ(s.interaction(), MouseInteraction::Grabbing);
        const Strings m = s.take_described();
        ASSERT_FALSE(m.empty());
        EXPECT_EQ(m.front(), first);
        // Away and back: the handles end where they were, and the next press is no double click.
        s.drag_by({0, 10}).drag_by({0, -10}).release();
        (void)s.take();
    }
}

TEST_F(EnvelopeScript, AHandleIsInReachWithinElevenPixels) {
    set(0.5f, 0.5f, 0.5f, 0.5f);  // the release end at (134, 112)
    auto& s = open_display();
    s.move_to({134, 112 - 11}).press().release();
    EXPECT_EQ(s.take_described(), (Strings{"begin Release", "end Release"}));
    s.move_to({134, 112 - 11.5f});
    EXPECT_EQ(s.interaction(), MouseInteraction::Idle);
    s.press();
    EXPECT_EQ(s.take_described(), Strings{});
    EXPECT_EQ(s.last_status(), toolkit::core::Status::Ignored);
    s.move_to({134, 112});
    EXPECT_EQ(s.interaction(), MouseInteraction::ResizingHorizontally);
    s.move_to({64, 62});
    EXPECT_EQ(s.interaction(), MouseInteraction::Crosshair) << "over the decay corner";
}

TEST_F(EnvelopeScript, DragsMoveTimesAcrossAndTheSustainUpAndDown) {
    set(0.2f, 0.4f, 0.6f, 0.5f);
    auto& s = open_display();
    s.move_to(handle(1)).press().drag_by({26, 0}).release();
    EXPECT_NEAR(attack.unmodulated_normalized_value(), 0.7f, 1e-5) << "half the segment's span";
    s.move_to(handle(2)).press().drag_by({-13, -20});
    EXPECT_NEAR(decay.unmodulated_normalized_value(), 0.15f, 1e-5);
    EXPECT_NEAR(sustain.unmodulated_normalized_value(), 0.8f, 1e-5);
    s.drag_by({0, -300});  // far above the plot: the sustain stops at its top
    EXPECT_FLOAT_EQ(sustain.unmodulated_normalized_value(), 1.0f);
    s.release();
    s.move_to(handle(4)).press().drag_by({-200, 0}).release();
    EXPECT_FLOAT_EQ(release.unmodulated_normalized_value(), 0.0f);
}

TEST_F(EnvelopeScript, CtrlPressOrDoubleClickResetsTheDecayCornerInOneGesture) {
    const Strings reset = {"begin Decay",     "begin Sustain", "set Decay 0.4",
                           "set Sustain 0.6", "end Decay",     "end Sustain"};
    set(0.2f, 0.9f, 0.1f, 0.5f);
    auto& s = open_display();
    s.move_to(handle(2)).modifiers(ctrl).press().release();
    EXPECT_EQ(s.take_described(), reset);
    finish();
    set(0.2f, 0.9f, 0.1f, 0.5f);
    auto& t = open_display();
    t.move_to(handle(2)).press().release();  // a click
    EXPECT_EQ(t.take_described(), (Strings{"begin Decay", "begin Sustain", "end Decay", "end Sustain"}));
    t.press();
    EXPECT_EQ(t.take_described(), reset);
    t.release();
    EXPECT_EQ(t.take_described(), Strings{});
    finish();
    // A drag that went away and came back: a press right after it starts a drag again.
    auto& u = open_display();
    u.move_to(handle(2)).press().drag_by({0, -20}).drag_by({0, 20}).release();
    (void)u.take();
    u.press();
    EXPECT_EQ(u.take_described(), (Strings{"begin Decay", "begin Sustain"}));
    u.release();
}

TEST_F(EnvelopeScript, ALostReleaseOrADropMidDragEndsTheOpenGestures) {
    auto& s = open_display();
    s.move_to(handle(2)).press().drag_by({20, 0});
    (void)s.take();
    s.press();  // the release never came
    EXPECT_EQ(s.take_described(), (Strings{"end Decay", "end Sustain", "begin Decay", "begin Sustain"}));
    s.drag_by({10, 0});
    shown = false;
    s.rebuild();
    EXPECT_EQ(s.gui.ends(decay), 2) << "owed by the dropped state";
    EXPECT_EQ(s.gui.ends(sustain), 2);
}

}  // namespace
}  // namespace velmar::widgets
