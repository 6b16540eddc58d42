// Event scripts for the XY pad: jumps and clamps, the fine Shift drag, double-click resets,
// releases outside, the wheel, and where the tooltip goes.
#include "velmar/src/widgets/xy_pad.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/drawing.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/tests/support/display_script.h"
#include "velmar/tests/support/scene.h"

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

constexpr Modifiers shift{true, false, false, false};
// A pad of 132 px at the window's origin: its plot runs from 16 to 116 each way.
constexpr float side = 132;

class XyPadScript : public testing::DisplayScript {
protected:
    FloatParam x{"Cutoff", 0.5f, FloatRange::linear(0, 1)};
    FloatParam y{"Mix", 0.5f, FloatRange::linear(0, 1)};
    FloatParam size{"Size", 0.5f, FloatRange::linear(0, 1)};
    bool with_wheel = false;

    testing::Script& open_pad() {
        return open([this] {
            XyPad pad(x, y, "Cutoff", "Mix");
            pad.width(px(side)).height(px(side));
            if (with_wheel) pad.wheel_param(size);
            return El(std::move(pad));
        });
    }
};

TEST_F(XyPadScript, APressJumpsToThePointerClampedToThePlot) {
    struct Case {
        Point at;
        float x, y;
    };
    for (const Case& c : {Case{{16, 16}, 0, 1}, Case{{116, 116}, 1, 0}, Case{{66, 41}, 0.5f, 0.75f},
                          Case{{4, 128}, 0, 0},  // in the margin: the nearest edge
                          Case{{130, 2}, 1, 1}}) {
        (void)x.set_normalized_value(0.5f);
        (void)y.set_normalized_value(0.5f);
        auto& s = open_pad();
        s.move_to(c.at).press();
        EXPECT_EQ(s.interaction(), MouseInteraction::Grabbing);
        s.release();
        EXPECT_FLOAT_EQ(x.unmodulated_normalized_value(), c.x) << c.at.x << ", " << c.at.y;
        EXPECT_FLOAT_EQ(y.unmodulated_normalized_value(), c.y) << c.at.x << ", " << c.at.y;
        finish();
    }
}

TEST_F(XyPadScript, ShiftPressStaysAndAShiftDragAcrossThePlotMovesATenth) {
    auto& s = open_pad();
    s.move_to({30, 100}).modifiers(shift).press();
    EXPECT_EQ(s.take_described(), (Strings{"begin Cutoff", "begin Mix"}));
    s.drag_by({100, 0}).drag_by({0, 50});
    EXPECT_NEAR(x.unmodulated_normalized_value(), 0.6f, 1e-5);
    EXPECT_NEAR(y.unmodulated_normalized_value(), 0.45f, 1e-5);
    // Without Shift the values follow the pointer again.
    s.modifiers({}).move_to({66, 66});
    EXPECT_FLOAT_EQ(x.unmodulated_normalized_value(), 0.5f);
    s.move_to({300, 300});  // the drag leaves the pad: clamped to its edges
    EXPECT_FLOAT_EQ(x.unmodulated_normalized_value(), 1.0f);
    EXPECT_FLOAT_EQ(y.unmodulated_normalized_value(), 0.0f);
    (void)s.take();
    s.release();
    EXPECT_EQ(s.take_described(), (Strings{"end Cutoff", "end Mix"})) << "released outside the pad";
}

TEST_F(XyPadScript, ADoubleClickResetsBothAndStartsNoDrag) {
    (void)x.set_normalized_value(0.2f);
    (void)y.set_normalized_value(0.9f);
    auto& s = open_pad();
    s.move_to({40, 40}).press();  // its release never comes
    (void)s.take();
    s.press();
    EXPECT_EQ(s.take_described(), (Strings{"end Cutoff", "end Mix", "begin Cutoff", "set Cutoff 0.5", "end Cutoff",
                                           "begin Mix", "set Mix 0.5", "end Mix"}))
        << "the first click's drag was still open: its release never came";
    s.move_to({100, 100}).release();
    EXPECT_EQ(s.take_described(), Strings{});
    EXPECT_EQ(s.interaction(), MouseInteraction::Crosshair);
}

TEST_F(XyPadScript, TheWheelStepsItsParameterOnlyWhenThereIsOneAndNotWhileDragging) {
    auto& s = open_pad();
    s.move_to({66, 66}).wheel(1);
    EXPECT_EQ(s.take_described(), Strings{});
    finish();
    with_wheel = true;
    auto& t = open_pad();
    t.move_to({66, 66}).wheel(2).wheel(-40, toolkit::core::ScrollUnit::Pixels);
    EXPECT_EQ(t.take_described(),
              (Strings{"begin Size", "set Size 0.56", "end Size", "begin Size", "set Size 0.53", "end Size"}));
    t.press();
    (void)t.take();
    t.wheel(1);
    EXPECT_EQ(t.take_described(), Strings{});
    t.move_to({180, 180});
    (void)t.take();
    t.wheel(1);
    EXPECT_EQ(t.take_described(), Strings{}) << "a drag outside the pad still ignores the wheel";
}

TEST_F(XyPadScript, DroppedMidDragTheGesturesEnd) {
    bool shown = true;
    auto& s = open([&] {
        if (!shown) return El(toolkit::widgets::Space<ParamMessage>(px(10), px(10)));
        return El(XyPad(x, y, "Cutoff", "Mix").width(px(side)).height(px(side)));
    });
    s.move_to({40, 40}).press().move_to({50, 50});
    shown = false;
    s.rebuild();
    EXPECT_EQ(s.gui.begins(x), s.gui.ends(x));
    EXPECT_EQ(s.gui.begins(y), s.gui.ends(y));
}

TEST(XyPad, TheTooltipFlipsAwayFromTheRightAndTopEdges) {
    FloatParam x{"Cutoff", 0.5f, FloatRange::linear(0, 1)};
    FloatParam y{"Mix", 0.5f, FloatRange::linear(0, 1)};
    const XyPad pad(x, y, "Cutoff", "Mix");
    const toolkit::core::Rectangle bounds{10, 10, 200, 200};
    // "Cutoff  0.5" is 11 characters: 16 + 11 × 6.6 = 88.6 px wide.
    struct Case {
        Point at;
        float left, top;
    };
    for (const Case& c : {Case{{60, 120}, 78, 66},      // right of and above the point
                          Case{{150, 120}, 43.4f, 66},  // would end past 206: left of it
                          Case{{120, 120}, 14, 66},     // left of it would start before 14
                          Case{{60, 60}, 78, 76},       // would start above 14: below it
                          Case{{190, 30}, 83.4f, 46}}) {  // by the top right corner: left of and below it
        const auto box = pad.tooltip_box(bounds, c.at);
        EXPECT_NEAR(box.x, c.left, 1e-4) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(box.y, c.top, 1e-4) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(box.width, 88.6f, 1e-4);
        EXPECT_EQ(box.height, 42);
    }
}

// The guide lines from the point to the axes stop short of the Y axis labels (the range's ends,
// 4 px from the left edge, at the top and bottom of the plot), wherever the point sits.
TEST_F(XyPadScript, TheGuideLinesStopShortOfTheAxisLabels) {
    const toolkit::core::Color guide = Palette::accent.with_alpha(0.45f);
    FloatParam wide{"Mix", 0.5f, FloatRange::linear(-100, 100)};  // labels as wide as "-100"
    const auto label = [&](float v, float centre_y) {
        const float w = measure_text(wide.normalized_value_to_string(v, true), fonts::mono, axis_label_size);
        return toolkit::core::Rectangle{4, centre_y - 6, w, 12};
    };
    const toolkit::core::Rectangle top_label = label(1, 22), bottom_label = label(0, 110);
    ASSERT_GT(bottom_label.right(), 16 + 6) << "the labels reach into the plot";
    struct Case {
        float x, y;
    };
    for (const Case& c : {Case{0, 0.5f}, Case{0.5f, 1}, Case{0.5f, 0}, Case{0, 1}, Case{0.5f, 0.5f}, Case{0.05f, 0.5f}}) {
        (void)x.set_normalized_value(c.x);
        (void)wide.set_normalized_value(c.y);
        auto& s = open([&] {
            XyPad pad(x, wide, "Cutoff", "Mix");
            pad.width(px(side)).height(px(side));
            return El(std::move(pad));
        });
        const auto scene = testing::draw_scene(s);
        const float at_x = 16 + 100 * c.x, at_y = 16 + 100 * (1 - c.y);
        for (const auto& q : scene.quads_of(guide)) {
            const bool vertical = q.bounds.width <= 1.01f;
            for (const auto& l : {bottom_label, top_label})
                EXPECT_FALSE(q.bounds.intersects(l))
                    << (vertical ? "vertical" : "horizontal") << " guide at " << c.x << ", " << c.y;
            if (vertical) {
                EXPECT_NEAR(q.bounds.center().x, at_x, 0.6f);
            } else {
                EXPECT_NEAR(q.bounds.center().y, at_y, 0.6f);
            }
        }
        finish();
    }
}

// The grid's lines give way to the Y axis labels too: none of them runs through a label's text,
// and the left edge still shows between the labels.
TEST_F(XyPadScript, TheGridStopsShortOfTheAxisLabels) {
    FloatParam wide{"Mix", 0.5f, FloatRange::linear(-100, 100)};  // labels as wide as "-100"
    const auto label = [&](float v, float centre_y) {
        const float w = measure_text(wide.normalized_value_to_string(v, true), fonts::mono, axis_label_size);
        return toolkit::core::Rectangle{4, centre_y - 4.5f, w, 9};  // the digits
    };
    const toolkit::core::Rectangle top_label = label(1, 22), bottom_label = label(0, 110);
    ASSERT_GT(bottom_label.right(), 16) << "the labels reach into the plot";
    auto& s = open([&] {
        XyPad pad(x, wide, "Cutoff", "Mix");
        pad.width(px(side)).height(px(side));
        return El(std::move(pad));
    });
    const auto scene = testing::draw_scene(s);
    float left_edge = 0;
    for (const auto& c : {Palette::surface_4, Palette::surface_5})
        for (const auto& q : scene.quads_of(c)) {
            for (const auto& l : {bottom_label, top_label}) EXPECT_FALSE(q.bounds.intersects(l)) << q.bounds.x;
            if (q.bounds.width <= 1.01f && std::fabs(q.bounds.center().x - 16) < 0.01f) left_edge += q.bounds.height;
        }
    EXPECT_GT(left_edge, 60) << "the plot's left edge";
}

}  // namespace
}  // namespace velmar::widgets
