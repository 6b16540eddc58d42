/*
 * Tests a display of two microphones around a rotor, first as plain geometry and then through
 * scripted mouse input. A layout holds the rotor's centre and a scale in pixels per metre; one
 * function turns distance and spread into microphone points with it, and another turns a pointer
 * position back into distance and spread. The drag depends on these being inverses under one
 * layout, so the layout is frozen from press to release and fitted again afterwards.
 */
#include "velmar/src/widgets/rotary_mics.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/src/params/float_range.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using testing::Script;
using toolkit::core::MouseInteraction;
using toolkit::core::Rectangle;

const Rectangle bounds{0, 0, 216, 136};

TEST(RotaryMics, SpreadZeroPutsBothMicrophonesOnOnePointOfTheAxis) {
    const RotaryLayout l = rotary_layout(bounds, 1.0f, 0.0f);
    const auto mics = rotary_mic_points(l, 1.0f, 0.0f);
    EXPECT_EQ(mics[0], mics[1]);
    EXPECT_FLOAT_EQ(mics[0].y, l.cy);
    // At a distance of 1 m the offset from the centre equals the scale itself.
    EXPECT_FLOAT_EQ(mics[0].x, l.cx + l.scale);
    const RotaryPlacement p = rotary_placement(l, mics[0]);
    EXPECT_NEAR(p.distance, 1.0f, 1e-5);
    EXPECT_EQ(p.spread, 0.0f);
}

TEST(RotaryMics, PlacementFollowsThePointerAndBehindTheRotorIsFullSpread) {
    const RotaryLayout l = rotary_layout(bounds, 0.6f, 120.0f);
    const float s = l.scale;
    // Distance is the length of (u, v), and spread is twice the angle from the positive x axis, up
    // to 180°. For (0.5, 0.5) the angle is 45°, so the spread is 90°; for (-0.3, 0.01) it is about
    // 178°, and the doubled angle is cut to 180°. The sign of v does not matter, so either
    // microphone can be dragged. Distance is not limited here: 0.3 m comes back although the
    // parameter starts at 0.4 m.
    const struct {
        float u, v;  // metres from the rotor centre, y downwards
        float distance, spread;
    } cases[] = {
        {1.0f, 0.0f, 1.0f, 0.0f},         {0.0f, -0.8f, 0.8f, 180.0f},     // straight above: a quarter turn each side
        {0.5f, 0.5f, 0.70711f, 90.0f},    {0.5f, -0.5f, 0.70711f, 90.0f},  // either microphone
        {-0.3f, 0.01f, 0.30017f, 180.0f}, {-0.3f, 0.0f, 0.3f, 180.0f},
    };
    for (const auto& c : cases) {
        const RotaryPlacement p = rotary_placement(l, {l.cx + c.u * s, l.cy + c.v * s});
        EXPECT_NEAR(p.distance, c.distance, 1e-4) << c.u << ", " << c.v;
        EXPECT_NEAR(p.spread, c.spread, 1e-3) << c.u << ", " << c.v;
    }
}

TEST(RotaryMics, LayoutFitsTheMicrophonesAndReadsOutOfRangeValuesClamped) {
    for (const float spread : {0.0f, 60.0f, 120.0f, 180.0f}) {
        for (const float distance : {0.4f, 1.0f, 2.0f}) {
            const RotaryLayout l = rotary_layout(bounds, distance, spread);
            for (const Point m : rotary_mic_points(l, distance, spread)) {
                EXPECT_GE(m.x, 8) << distance << " m, " << spread << "°";
                EXPECT_LE(m.x, bounds.width - 8);
                EXPECT_GE(m.y, 8);
                EXPECT_LE(m.y, bounds.height - 8);
            }
        }
    }
    // A NaN distance is read as the minimum of 0.4 m and a spread of 500° as 180°, so both layouts
    // must match exactly.
    const RotaryLayout wild = rotary_layout(bounds, std::numeric_limits<float>::quiet_NaN(), 500.0f);
    const RotaryLayout tame = rotary_layout(bounds, 0.4f, 180.0f);
    EXPECT_EQ(wild.scale, tame.scale);
    EXPECT_EQ(wild.cx, tame.cx);
}

// The display with its parameters at their defaults (0.6 m, 120°), filling 216 × 136.
struct MicsScript {
    FloatParam distance{"Distance", 0.6f, FloatRange::linear(0.4f, 2.0f)};
    FloatParam spread{"Spread", 120.0f, FloatRange::linear(0.0f, 180.0f)};
    bool with_params = true;
    // Has to stay the last data member: its builder reads the two parameters and the flag, and
    // members are initialised in declaration order.
    Script script{[this] {
                      RotaryMics mics(distance.unmodulated_value(), spread.unmodulated_value());
                      if (with_params) mics.params(distance, spread);
                      return El(std::move(mics));
                  },
                  {216, 136}};
    [[nodiscard]] Rectangle window() { return {0, 0, script.runtime().size().width, script.runtime().size().height}; }
    // The layout for the current values, which is the one on display except during a drag. While
    // dragging, use a layout taken before the press, as the drag test does.
    [[nodiscard]] RotaryLayout fitted() {
        return rotary_layout(window(), distance.unmodulated_value(), spread.unmodulated_value());
    }
    [[nodiscard]] Point mic(std::size_t i) {
        return rotary_mic_points(fitted(), distance.unmodulated_value(), spread.unmodulated_value())[i];
    }
};

TEST(RotaryMics, DragKeepsTheScaleUntilTheReleaseThenFitsAgain) {
    MicsScript s;
    const RotaryLayout before = s.fitted();
    s.script.move_to(s.mic(1)).press();
    EXPECT_EQ(s.script.take_described(), (std::vector<std::string>{"begin Distance", "begin Spread"}));
    // To 1 m at ± 60°: the fitted picture would shrink by a third.
    const Point far{before.cx + 0.5f * before.scale, before.cy - 0.8660254f * before.scale};
    s.script.move_to(far);
    EXPECT_NEAR(s.distance.unmodulated_value(), 1.0f, 1e-4);
    EXPECT_NEAR(s.spread.unmodulated_value(), 120.0f, 1e-3);
    // A layout fitted to the new values would be much smaller. Had the drag switched to it, the
    // same pointer position would now mean a larger distance.
    EXPECT_LT(s.fitted().scale, 0.7f * before.scale);
    // Away and back under the pointer: the frozen scale gives the same values again.
    s.script.move_to({far.x - 20, far.y + 20}).move_to(far);
    EXPECT_NEAR(s.distance.unmodulated_value(), 1.0f, 1e-4);
    EXPECT_NEAR(s.spread.unmodulated_value(), 120.0f, 1e-3);
    EXPECT_EQ(s.script.interaction(), MouseInteraction::Grabbing);
    (void)s.script.take();
    s.script.release();
    EXPECT_EQ(s.script.take_described(), (std::vector<std::string>{"end Distance", "end Spread"}));
    EXPECT_TRUE(s.script.gui.balanced());
    // Refitted: the microphone is found where the new layout puts it.
    s.script.move_to(s.mic(0));
    EXPECT_EQ(s.script.interaction(), MouseInteraction::Grab);
}

TEST(RotaryMics, DoubleClickResetsDistanceThenSpread) {
    MicsScript s;
    (void)s.distance.set_normalized_value(0.5f);
    (void)s.spread.set_normalized_value(0.25f);
    s.script.rebuild();
    s.script.move_to(s.mic(0)).click();
    (void)s.script.take();
    s.script.press();
    // The defaults in normalised form: (0.6 − 0.4) / 1.6 = 0.125 and 120 / 180 = 0.6667. The
    // distance gesture ends before the spread gesture begins, unlike in a drag, where both are
    // open together.
    EXPECT_EQ(s.script.take_described(),
              (std::vector<std::string>{"begin Distance", "set Distance 0.125", "end Distance", "begin Spread",
                                        "set Spread 0.6667", "end Spread"}));
    s.script.drag_by({20, 10}).release();
    EXPECT_TRUE(s.script.take().empty()) << "no drag began";
}

TEST(RotaryMics, WithoutParametersMicrophonesAreGreyDotsAndTheMouseIsIgnored) {
    MicsScript s;
    s.with_params = false;
    s.script.rebuild();
    s.script.move_to(s.mic(0)).press();
    s.script.drag_by({20, 0}).release();
    EXPECT_TRUE(s.script.take().empty());
    EXPECT_EQ(s.script.interaction(), MouseInteraction::None);
    const auto scene = testing::draw_scene(s.script);
    const auto grey = scene.quads_of(Palette::text_secondary);
    ASSERT_EQ(grey.size(), 2u);
    EXPECT_FLOAT_EQ(grey[0].bounds.width, 8) << "radius 4";
    EXPECT_EQ(scene.quads_of(Palette::accent).size(), 1u) << "only the centre dot";
}

TEST(RotaryMics, RotorsTurnFromThePositiveXAxisTowardsTheBottom) {
    // The builder captures this by reference, so it has to be declared before the script and
    // outlive it.
    RotorPositions at{0.25f, 0.5f};
    Script s([&] { return El(RotaryMics(0.6f, 120.0f).rotors(at)); }, {216, 136});
    const RotaryLayout l = rotary_layout({0, 0, 216, 136}, 0.6f, 120.0f);
    const auto scene = testing::draw_scene(s);
    // The stroke width tells the rotors apart: 2.5 px for the horn, 2 px for the drum.
    const auto horn = scene.strokes_of_width(2.5f);
    const auto drum = scene.strokes_of_width(2.0f);
    ASSERT_EQ(horn.size(), 1u);
    ASSERT_EQ(drum.size(), 1u);
    // Positions are fractions of a turn and y grows downwards, so 0.25 puts the horn's tip 0.15 m
    // below the centre, and 0.5 puts the drum's tip 0.05 m to the left.
    EXPECT_NEAR(horn[0].points.back().x, l.cx, 1e-3);
    EXPECT_NEAR(horn[0].points.back().y, l.cy + 0.15f * l.scale, 1e-3) << "a quarter turn points down";
    EXPECT_NEAR(drum[0].points.back().x, l.cx - 0.05f * l.scale, 1e-3);
}

}  // namespace
}  // namespace velmar::widgets
