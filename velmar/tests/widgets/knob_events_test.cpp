// Event scripts for the knob: drags, the wheel, click series, the ring, armed sources, disabling,
// and gestures left open by a lost release or a dropped state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "dorvik/src/params/enums/sync_division.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/app/offscreen.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/knob.h"
#include "velmar/tests/support/params.h"
#include "velmar/tests/support/script.h"

namespace velmar::widgets {
namespace {

using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::IntParam;
using testing::El;
using testing::Script;
using toolkit::core::Modifiers;
using toolkit::core::MouseInteraction;
using toolkit::core::ScrollUnit;
using Strings = std::vector<std::string>;

// Modifiers is filled by position: the first flag is Shift and the second Ctrl.
constexpr Modifiers shift{true, false, false, false};
constexpr Modifiers ctrl{false, true, false, false};
constexpr Modifiers none{};
// A knob of diameter 36 with a label lies at the window's origin: 48 × 54, centre (24, 18).
constexpr toolkit::core::Point centre{24, 18};
// Directly right of the centre, at (36, 18). With a ring amount attached, a press here drags that
// amount, while a press at the centre drags the knob's own value.
constexpr toolkit::core::Point on_ring{24 + 12, 18};  // ring radius d/2 − 6

EnumParam sync_param() { return testing::enum_param<dorvik::params::SyncDivision>("Sync", 0); }

// Every script ends with the window closed: by then each begin has its end and the pointer is shown
// as often as it was hidden.
class KnobScript : public ::testing::Test {
protected:
    FloatParam amount{"Amount", 0.0f, FloatRange::linear(0, 1)};
    // The range runs from -1 to 1, so an amount of 0 is 0.5 normalised. The scripts below print
    // and compare the normalised figure.
    FloatParam route{"Route", 0.0f, FloatRange::linear(-1, 1)};
    // Declared after the parameters so that it is destroyed before them: the views reach them
    // through the fixture.
    std::optional<Script> script;

    // Replaces any script already open and leaves the pointer over the knob, so a test can press
    // at once. The balance checks run only on the script that is open when TearDown runs, which is
    // why the looping tests call TearDown at the end of each pass.
    Script& open(std::function<El()> view) {
        script.emplace(std::move(view));
        script->move_to(centre);
        return *script;
    }
    // Closing comes first, because a drag still open gets its end and its pointer show from the
    // close, and both are counted below. After a looping test gtest calls this again on a script
    // that is already closed, so a second close must add no message and no show.
    void TearDown() override {
        if (!script) return;
        script->close();
        EXPECT_TRUE(script->gui.balanced()) << "begins and ends do not pair";
        EXPECT_EQ(script->pointer.hides, script->pointer.shows);
    }
};

TEST_F(KnobScript, VerticalDragSweepsTheRangeInThreeHundredPixels) {
    // `up` and `down` are pixels of hand travel, made in that order. Screen y grows downwards, so
    // `up` is negated when it is played.
    struct Case {
        Modifiers mods;
        float up, down, value;
    };
    // Travel divided by 300 is the change, and Shift takes a fifth of it: 300 px give 1.0, or 0.2
    // with Shift. In the fourth case 450 px up stop at 1.0 and 30 px down then give 0.9; an
    // unclamped sum would be 1.4 and still read 1.0. The last case pulls down from 0 and stays
    // there.
    for (const Case& c : {Case{none, 300, 0, 1.0f}, Case{shift, 300, 0, 0.2f}, Case{none, 150, 0, 0.5f},
                          Case{none, 450, 30, 0.9f},  // the running value is clamped: no travel is lost past the end
                          Case{none, -50, 0, 0.0f}}) {
        (void)amount.set_normalized_value(0);
        Script& s = open([&] { return El(Knob(amount).label("Amount")); });
        s.modifiers(c.mods).press();
        EXPECT_TRUE(s.pointer.hidden());
        s.drag_by({0, -c.up}).drag_by({0, c.down}).release();
        EXPECT_NEAR(amount.unmodulated_normalized_value(), c.value, 1e-4) << c.up << " up, " << c.down << " down";
        EXPECT_FALSE(s.pointer.hidden());
        EXPECT_EQ(s.position(), centre) << "the pointer stays where it was pressed";
        const Strings messages = s.take_described();
        // An assertion rather than an expectation, since front() and back() on an empty list are
        // undefined.
        ASSERT_GE(messages.size(), 2u);
        EXPECT_EQ(messages.front(), "begin Amount");
        EXPECT_EQ(messages.back(), "end Amount");
        TearDown();
    }
}

// The 20 px up may send sets of their own, so only the outer messages and the final value are
// compared. A press without any move must give the bare pair.
TEST_F(KnobScript, ADragThatEndsWhereItStartedSetsNothing) {
    Script& s = open([&] { return El(Knob(amount).label("Amount")); });
    s.press().drag_by({0, -20}).drag_by({0, 20}).release();
    const Strings m = s.take_described();
    EXPECT_EQ(m.front(), "begin Amount");
    EXPECT_EQ(m.back(), "end Amount");
    EXPECT_EQ(amount.unmodulated_normalized_value(), 0.0f);
    // Even if this press counts as the second click of a series, the messages are the same: the
    // value already stands at its default of 0, so a reset has nothing to set.
    s.press().release();
    EXPECT_EQ(s.take_described(), (Strings{"begin Amount", "end Amount"}));
}

// Where along an upward drag in `step` px moves the value changes.
template <class P>
std::vector<float> change_points(Script& s, P& param, float step, float travel) {
    // Holds the total travel at each change, not the distance between changes. With a step of 1
    // and a change seen on the fiftieth move, the entry is 50. A change is noticed only after a
    // whole move, so each entry can be late by up to one step.
    std::vector<float> at;
    s.press();
    float last = param.unmodulated_normalized_value();
    // The step must be above 0, or the loop would not end. The parameter is left at the value it
    // reached, which the callers check afterwards.
    for (float y = step; y <= travel; y += step) {
        s.move_by({0, -step});
        if (param.unmodulated_normalized_value() != last) at.push_back(y);
        last = param.unmodulated_normalized_value();
    }
    s.release();
    return at;
}

// Four voices have three gaps, so each index takes 300 / 3 = 100 px. The drag keeps a running
// value and rounds it, which puts the changes halfway through each gap: at 50, 150 and 250 px.
TEST_F(KnobScript, SteppedKnobsChangeWhereTheRoundedIndexChanges) {
    IntParam voices("Voices", 1, {1, 4});
    Script& s = open([&] { return El(Knob(voices).label("Voices")); });
    const std::vector<float> at = change_points(s, voices, 1.0f, 300);
    ASSERT_EQ(at.size(), 3u);
    for (std::size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], 50.0f + 100.0f * static_cast<float>(i), 1.0f);
    EXPECT_EQ(voices.unmodulated_value(), 4);

    // Thirteen divisions have twelve gaps of 300 / 12 = 25 px, so the index changes at 12.5, 37.5,
    // 62.5 and 87.5 px. The 100 px of travel therefore end on index 4. Moves of half a pixel are
    // fine enough to land on those points.
    EnumParam sync = sync_param();
    Script& t = open([&] { return El(Knob(sync).label("Sync")); });
    const std::vector<float> sync_at = change_points(t, sync, 0.5f, 100);
    ASSERT_EQ(sync_at.size(), 4u);
    for (std::size_t i = 0; i < sync_at.size(); ++i)
        EXPECT_NEAR(sync_at[i], 12.5f + 25.0f * static_cast<float>(i), 0.5f);
    EXPECT_EQ(sync.unmodulated_index(), 4);
}

TEST_F(KnobScript, WheelStepsByKindAndKeepsWhatDidNotChangeTheValue) {
    IntParam voices("Voices", 1, {1, 4});
    EnumParam sync = sync_param();
    struct Case {
        const char* name;
        std::function<El()> view;
        // Held by reference to the common base, so one loop can reset and read float, int and enum
        // parameters alike.
        framework::params::Param& param;
        Modifiers mods;
        float amount;
        ScrollUnit unit;
        float expected;  // normalised
    };
    // A line moves a float by 0.02, and by a fifth of that with Shift. Scrolled pixels count as
    // drag pixels do: 30 / 300 = 0.1. Stepped parameters move one whole index per line even with
    // Shift: 1/3 for four voices, 1/12 for thirteen divisions.
    for (const Case& c : {
             Case{"float line", [&] { return El(Knob(amount)); }, amount, none, 1, ScrollUnit::Lines, 0.02f},
             Case{"float line, Shift", [&] { return El(Knob(amount)); }, amount, shift, 1, ScrollUnit::Lines, 0.004f},
             Case{"float pixels", [&] { return El(Knob(amount)); }, amount, none, 30, ScrollUnit::Pixels, 0.1f},
             Case{"int line", [&] { return El(Knob(voices)); }, voices, none, 1, ScrollUnit::Lines, 1.0f / 3},
             Case{"int line, Shift", [&] { return El(Knob(voices)); }, voices, shift, 1, ScrollUnit::Lines, 1.0f / 3},
             Case{"sync line, Shift", [&] { return El(Knob(sync)); }, sync, shift, 1, ScrollUnit::Lines, 1.0f / 12},
         }) {
        (void)c.param.set_normalized_value(0);
        Script& s = open(c.view);
        s.modifiers(c.mods).wheel(c.amount, c.unit);
        EXPECT_NEAR(c.param.unmodulated_normalized_value(), c.expected, 1e-5) << c.name;
        const Strings m = s.take_described();
        // Exactly begin, one set and end: each wheel event is a complete gesture and leaves
        // nothing open.
        ASSERT_EQ(m.size(), 3u) << c.name;
        EXPECT_EQ(m.front(), "begin " + c.param.name());
        EXPECT_EQ(m.back(), "end " + c.param.name());
        TearDown();
    }

    (void)amount.set_normalized_value(1);
    Script& s = open([&] { return El(Knob(amount)); });
    // Five lines up from 1.0 change nothing but are remembered, so five lines down only use them
    // up and the sixth is the first to move the value, to 0.98. A drag behaves differently: it is
    // clamped at the end and turns back at once.
    for (int i = 0; i < 5; ++i) {
        s.wheel(1);
        EXPECT_EQ(s.last_status(), toolkit::core::Status::Captured) << "a wheel over a knob never scrolls the page";
    }
    for (int i = 0; i < 5; ++i) s.wheel(-1);
    // The messages were not taken after the upward lines either, so this covers all ten events: a
    // wheel that changes nothing sends not even an empty begin and end.
    EXPECT_EQ(s.take_described(), Strings{}) << "the lines past the end are absorbed first";
    s.wheel(-1);
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.98f, 1e-5);
    s.move_to({150, 150}).wheel(1);
    EXPECT_EQ(s.last_status(), toolkit::core::Status::Ignored) << "outside the knob";
}

TEST_F(KnobScript, CtrlClickAndDoubleClickResetATripleClickDrags) {
    // The default of 0.25 differs from the 0.8 set before each script, so a reset shows up as a
    // set message.
    FloatParam rise("Rise", 0.25f, FloatRange::linear(0, 1));
    (void)rise.set_normalized_value(0.8f);
    Script& s = open([&] { return El(Knob(rise).label("Rise")); });
    s.modifiers(ctrl).click();
    EXPECT_EQ(s.take_described(), (Strings{"begin Rise", "set Rise 0.25", "end Rise"}));
    EXPECT_FALSE(s.pointer.hidden());
    s.modifiers(none).click();  // the Ctrl-click was the first of a series: this one is a double click
    EXPECT_EQ(s.take_described(), (Strings{"begin Rise", "end Rise"})) << "already at the default";

    (void)rise.set_normalized_value(0.8f);
    // A new window starts a new click series, so the next click counts as the first.
    Script& t = open([&] { return El(Knob(rise).label("Rise")); });
    t.click();
    EXPECT_EQ(t.take_described(), (Strings{"begin Rise", "end Rise"})) << "a single click is an empty drag";
    t.click();
    EXPECT_EQ(t.take_described(), (Strings{"begin Rise", "set Rise 0.25", "end Rise"})) << "double";
    // The double click left the value at 0.25, and the drag starts from there: 0.25 + 30 / 300 =
    // 0.35.
    t.press().drag_by({0, -30});
    EXPECT_TRUE(t.pointer.hidden()) << "a triple click starts a drag";
    t.release();
    EXPECT_NEAR(rise.unmodulated_normalized_value(), 0.35f, 1e-4);
    t.take();
    // The held pointer stayed where it was pressed, so this press lands on the same point and
    // carries the series on to its fourth click.
    t.click();
    EXPECT_EQ(t.take_described(), (Strings{"begin Rise", "set Rise 0.25", "end Rise"})) << "a fourth resets again";
}

TEST_F(KnobScript, RingDragEditsTheRouteAmount) {
    (void)route.set_normalized_value(0.5f);
    Script& s = open([&] {
        return El(Knob(amount).label("Amount").ring({{Palette::sources[2]}, 0.2f, 0.6f}).ring_amount(route));
    });
    s.move_to(on_ring);
    EXPECT_EQ(s.interaction(), MouseInteraction::ResizingVertically);
    s.press();
    EXPECT_EQ(s.interaction(), MouseInteraction::Hidden);
    // The second argument is the length of one move, so the 30 px come as three moves of 10 px.
    // The first gives 0.5 + 10 / 300 = 0.5333 and the last 0.6.
    s.drag_by({0, -30}, 10).release();
    const Strings m = s.take_described();
    EXPECT_EQ(m.front(), "begin Route");
    EXPECT_EQ(m.back(), "end Route");
    // Every move pushes the amount, changed or not.
    EXPECT_EQ(std::count(m.begin(), m.end(), "set Route 0.5333"), 1);
    EXPECT_NEAR(route.unmodulated_normalized_value(), 0.6f, 1e-4);
    EXPECT_EQ(amount.unmodulated_normalized_value(), 0.0f) << "the knob's own value stays";

    s.move_to(centre);
    // Shift takes a fifth of the travel here too: 30 / 300 × 0.2 = 0.02.
    s.modifiers(shift).press().drag_by({0, -30}).release();
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.02f, 1e-4) << "away from the ring, the value drags";
}

TEST_F(KnobScript, ArmedClickAppliesTheClickBatchAnArmedDragCreatesTheRoute) {
    FloatParam dst("Dst", 0.0f, FloatRange::linear(0, 1));
    // The first batch is applied when a drag begins, the second on a click, and the pointer names
    // the parameter that the drag then moves. The two batches set different values, so the
    // messages show which one ran.
    ArmedSource armed{{ParamChange::of(dst, 0.5f)}, {ParamChange::of(dst, 1.0f)}, &route};
    Script& s = open([&] { return El(Knob(amount).label("Amount").armed(armed)); });
    EXPECT_EQ(s.interaction(), MouseInteraction::ResizingVertically);
    // The moves add up to 3 px of travel although the pointer ends only 1 px from the press. The
    // click batch goes out with no begin or end around it, and the knob's own value is not
    // touched.
    s.press().move_by({0, -2}).move_by({0, 1}).release();
    EXPECT_EQ(s.take_described(), (Strings{"set! Dst 1"})) << "3 px of travel is still a click";

    s.press().move_by({0, -2});
    EXPECT_EQ(s.take_described(), Strings{});
    // The travel is now 4 px, past the limit. The first 2 px only counted towards the limit, so
    // the amount moves by this move alone: 0.5 + 2 / 300 = 0.5067. The batch goes out before the
    // begin.
    s.move_by({0, -2});
    EXPECT_EQ(s.take_described(), (Strings{"set! Dst 0.5", "begin Route", "set Route 0.5067"}))
        << "past 3 px: the create batch, then the amount from 0 (normalised 0.5) moved by this move";
    s.release();
    EXPECT_EQ(s.take_described(), (Strings{"end Route"}));

    // An existing route (no create batch) starts from its amount.
    (void)route.set_normalized_value(0.8f);
    // The view captures `armed` by reference, so the change reaches the knob at the next rebuild.
    // One move of 4 px passes the limit by itself and counts in full: 0.8 + 4 / 300 = 0.8133.
    armed.create.clear();
    s.rebuild().press().drag_by({0, -4}, 4).release();
    EXPECT_EQ(s.take_described(), (Strings{"begin Route", "set Route 0.8133", "end Route"}));
}

TEST_F(KnobScript, DisablingMidDragEndsTheGestureAndShowsThePointer) {
    bool disabled = false;
    Script& s = open([&] { return El(Knob(amount).label("Amount").disabled(disabled)); });
    s.press().drag_by({0, -30});
    EXPECT_TRUE(s.pointer.hidden());
    disabled = true;
    // take() drops the begin and the sets of the drag, so the next comparison sees only what the
    // knob sends after it was disabled.
    s.rebuild().take();
    // A move to the same place adds no travel; it only gives the knob an event in which it can
    // notice that it is disabled and close its gesture.
    s.move_to(s.position());
    EXPECT_EQ(s.take_described(), (Strings{"end Amount"})) << "at its next event";
    EXPECT_FALSE(s.pointer.hidden());
    s.press().drag_by({0, -30}).release().wheel(1);
    EXPECT_EQ(s.take_described(), Strings{});
    EXPECT_EQ(s.interaction(), MouseInteraction::Idle);
}

TEST_F(KnobScript, DroppedStatesAndLostReleasesStillEndTheirGestures) {
    bool shown = true;
    auto view = [&] {
        // Switching to a widget of another type makes the toolkit drop the knob's state, and that
        // has to end the gesture and show the pointer, since no further event will reach the knob.
        if (shown) return El(Knob(amount).label("Amount").ring({{Palette::accent}, 0, 0.5f}).ring_amount(route));
        return El(toolkit::widgets::Space<ParamMessage>(toolkit::layout::px(10), toolkit::layout::px(10)));
    };
    Script& s = open(view);
    s.press().drag_by({0, -30});
    shown = false;
    s.rebuild();  // a page switch in mid-drag
    EXPECT_EQ(s.take_described().back(), "end Amount");
    EXPECT_FALSE(s.pointer.hidden());

    shown = true;
    s.rebuild().move_to(on_ring).press().drag_by({0, -30});
    s.close();  // the window closes in mid-drag
    EXPECT_EQ(s.take_described().back(), "end Route");

    Script& t = open(view);
    // A lost release is played by leaving release() out and pressing again.
    t.press().drag_by({0, -30}).take();  // its release is lost
    t.move_to(on_ring).press();
    EXPECT_EQ(t.take_described(), (Strings{"end Amount", "begin Route"}))
        << "the first gesture ends before the next begins";
    // One hide is still unanswered: the first drag's was paid back when its gesture ended, and the
    // second drag now holds its own.
    EXPECT_EQ(t.pointer.hides - t.pointer.shows, 1);
    // This point is 8 px left of the centre, inside the ring, so the value is dragged and not the
    // route. It is also far enough from the press on the ring to start a new click series.
    t.release().move_to({16, 18}).press().drag_by({0, -30}).take();  // lost again
    t.press();  // a double click now: its reset follows the end of the open drag
    EXPECT_EQ(t.take_described(), (Strings{"end Amount", "begin Amount", "set Amount 0", "end Amount"}));
    EXPECT_FALSE(t.pointer.hidden());
    t.release();
}

TEST_F(KnobScript, HeldPointerWarpsBackOnlyWhenItMovedAndFollowsWhenUnreadable) {
    Script& s = open([&] { return El(Knob(amount).label("Amount")); });
    s.press();
    // Counted after the press, so that the checks below hold whether or not pressing itself warps
    // the pointer.
    const int warps = s.pointer.warps;
    s.move_to(centre);
    EXPECT_EQ(s.pointer.warps, warps) << "the echo of a warp lands on the press point";
    s.move_by({0, -6});
    EXPECT_EQ(s.pointer.warps, warps + 1);
    s.release();

    // Without a readable position there is no point to hold the pointer at, so the drag must still
    // work with the pointer visible and free to move.
    s.pointer.readable = false;
    (void)amount.set_normalized_value(0);
    s.move_to({16, 18}).press();  // far enough from the last press not to be a double click
    EXPECT_FALSE(s.pointer.hidden()) << "no position, no lock";
    EXPECT_EQ(s.interaction(), MouseInteraction::Pointer);
    // 60 / 300 gives 0.2, and the pointer really travels from y = 18 to -42, above the window,
    // with the drag still following it.
    s.drag_by({0, -60}).release();
    EXPECT_NEAR(amount.unmodulated_normalized_value(), 0.2f, 1e-4);
    EXPECT_EQ(s.position(), (toolkit::core::Point{16, -42})) << "an unlocked drag follows the pointer";
}

TEST_F(KnobScript, SizeAndPointerLooks) {
    EXPECT_EQ(Knob(amount).size().width, toolkit::layout::px(36));
    EXPECT_EQ(Knob(amount).size().height, toolkit::layout::px(36));
    EXPECT_EQ(Knob(amount).show_value(true).size().width, toolkit::layout::px(48));
    // The label adds 18 px below the 36 px dial. The centre point used by the scripts relies on
    // this: the dial stays at the top, so its middle is at y = 18.
    EXPECT_EQ(Knob(amount).label("A").size().height, toolkit::layout::px(54));

    Script& s = open([&] { return El(Knob(amount).label("Amount")); });
    EXPECT_EQ(s.interaction(), MouseInteraction::Pointer);
    s.press();
    EXPECT_EQ(s.interaction(), MouseInteraction::Hidden);
    s.release().move_to({150, 150});
    EXPECT_EQ(s.interaction(), MouseInteraction::Idle);
}

// What a 36-px knob at `value` draws of its ring in Palette::sources[1]: the arc (its radius and
// its ends, radians from 3 o'clock) and the caps across it, and the knob's pixels.
struct DrawnRing {
    // Empty when no arc was drawn; if several match, the last one found is kept.
    std::optional<toolkit::render::Path::Arc> arc;
    int caps = 0;
    std::vector<std::uint8_t> pixels;
};
DrawnRing drawn_ring(FloatParam& p, KnobRing ring, std::optional<float> live) {
    // The window is exactly as large as the labelled knob, and the pointer is not moved over it,
    // so the pixels show the knob alone.
    Script s(
        [&] {
            Knob k(p);
            k.label("Amount").ring(ring);
            if (live) k.live_value(*live);
            return El(std::move(k));
        },
        {48, 54});
    toolkit::render::Renderer r;
    s.runtime().draw(r);
    DrawnRing out;
    // The lambda receives itself as an argument because it cannot name itself, and it needs the
    // written return type to be callable before its body is complete. It recurses because geometry
    // commands carry command lists of their own.
    const auto look = [&](const auto& self, const std::vector<toolkit::render::Command>& commands) -> void {
        for (const auto& c : commands) {
            if (auto* g = std::get_if<toolkit::render::GeometryCommand>(&c)) self(self, g->geometry->commands);
            // Only strokes in the ring's own plain colour count; a paint of another kind yields
            // null and is passed over. Within them, arcs are the ring and straight segments its
            // caps.
            if (auto* st = std::get_if<toolkit::render::StrokeCommand>(&c);
                st && std::get_if<toolkit::core::Color>(&st->stroke.paint) &&
                *std::get_if<toolkit::core::Color>(&st->stroke.paint) == Palette::sources[1])
                for (const auto& seg : st->path.segments()) {
                    if (auto* a = std::get_if<toolkit::render::Path::Arc>(&seg)) out.arc = *a;
                    if (std::holds_alternative<toolkit::render::Path::LineTo>(seg)) ++out.caps;
                }
        }
    };
    look(look, r.scene().base);
    toolkit::app::Offscreen offscreen;
    out.pixels = offscreen.render(s.runtime()).rgba;
    return out;
}

// A ring sweeps exactly between its ends, however small the amount: a grain decay of 0.3 s (a steep
// skew) routed by +0.01 … +1.0 (the decay times 2^(2 × amount)) draws five different rings, each
// longer than the one before, the short ones capped where the route reaches so that they show
// beside the live dot.
TEST(KnobRing, EveryAmountDrawsItsOwnTrueSweep) {
    constexpr float pi = std::numbers::pi_v<float>;
    // The dial sweeps 270 degrees, and subtracting pi / 2 moves the zero from 12 to 3 o'clock.
    // Value 0 lies at 3 pi / 4, lower left; 0.5 at 3 pi / 2, the top; 1 at 9 pi / 4, lower right.
    const auto angle = [&](float v) { return 5 * pi / 4 + v * 3 * pi / 2 - pi / 2; };
    const FloatRange range = FloatRange::skewed(0.1f, 4.0f, 0.35355338f);
    FloatParam decay{"Decay", 0.3f, range};
    const float v = decay.normalized_value();
    std::vector<DrawnRing> rings;
    float last_end = v;
    for (const float amount : {0.01f, 0.1f, 0.3f, 0.6f, 1.0f}) {
        // The route doubles the decay twice at full amount: 0.3 s becomes 1.2 s at 1.0 and about
        // 0.304 s at 0.01. Both lie inside the range, so no end is clipped.
        const float high = range.normalize(0.3f * std::exp2(2 * amount));
        DrawnRing d = drawn_ring(decay, {{Palette::sources[1]}, v, high}, v);
        ASSERT_TRUE(d.arc) << amount;
        EXPECT_NEAR(d.arc->start, angle(v), 1e-4f) << amount;
        EXPECT_NEAR(d.arc->end, angle(high), 1e-4f) << amount << ": the arc is as long as the route moves the knob";
        EXPECT_GT(d.arc->end, last_end) << amount;
        last_end = d.arc->end;
        // Radius times angle is the arc's length in pixels, and a ring under 11 px gets a cap. Its
        // start is where the live dot sits, so only the far end needs one.
        const bool short_ring = d.arc->radius * (d.arc->end - d.arc->start) < 11;
        EXPECT_EQ(d.caps, short_ring ? 1 : 0) << amount << ": only the end the route reaches";
        for (const DrawnRing& before : rings) EXPECT_NE(d.pixels, before.pixels) << amount;
        rings.push_back(std::move(d));
    }
    // A route both ways caps both ends; ends within 0.001 draw the dot alone.
    FloatParam middle{"Amount", 0.5f, FloatRange::linear(0, 1)};
    // The live value lies between the ends here, so neither end is hidden by the dot and both are
    // capped.
    EXPECT_EQ(drawn_ring(middle, {{Palette::sources[1]}, 0.49f, 0.51f}, 0.5f).caps, 2);
    const DrawnRing dot = drawn_ring(middle, {{Palette::sources[1]}, 0.5f, 0.5005f}, std::nullopt);
    EXPECT_FALSE(dot.arc);
    EXPECT_EQ(dot.caps, 0);
    // At 0.45 of the sweep this ring is well over the short limit, and it is drawn without a live
    // value: its ends depend on the ring alone.
    const auto wide = drawn_ring(middle, {{Palette::sources[1]}, 0.35f, 0.8f}, std::nullopt);
    ASSERT_TRUE(wide.arc);
    EXPECT_NEAR(wide.arc->start, angle(0.35f), 1e-4f);
    EXPECT_NEAR(wide.arc->end, angle(0.8f), 1e-4f);
}

}  // namespace
}  // namespace velmar::widgets
