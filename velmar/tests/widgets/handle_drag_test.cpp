/*
 * Checks how pointer events on a display with several handles turn into hover, press, drag,
 * release and double-click events. A small tracker keeps one HandleDrag from event to event,
 * because each answer depends on the hover, the drag and the last click that earlier events left
 * there. The fixed handles lie close enough together for both to be in reach of one point, and one
 * lies outside the bounds. The last test looks at the parameter gestures that a drag opens and
 * closes through a shell.
 */
#include "velmar/src/widgets/handle_drag.h"

#include <gtest/gtest.h>

#include <limits>

#include "framework/src/params/float_range.h"
#include "velmar/tests/support/script.h"

namespace velmar::widgets {
namespace {

using Kind = HandleEvent::Kind;
using toolkit::core::Cursor;
using toolkit::core::Event;
using toolkit::core::MouseButton;

const toolkit::core::Rectangle bounds{0, 0, 200, 100};
// Two handles 16 px apart, and a third just outside the display's right edge.
const std::vector<Point> handles = {{50, 50}, {66, 50}, {205, 50}};

// Sends each event with the cursor at the event's own position, so the two never disagree. A press
// can come without a move before it, as the click test does.
struct Tracker {
    HandleDrag drag;
    HandleEvent at(Point p, Event e) { return handle_drag_event(drag, e, Cursor::at(p), bounds, handles); }
    HandleEvent move(Point p) { return at(p, toolkit::core::CursorMoved{p}); }
    HandleEvent press(Point p) { return at(p, toolkit::core::ButtonPressed{MouseButton::Left}); }
    HandleEvent release(Point p) { return at(p, toolkit::core::ButtonReleased{MouseButton::Left}); }
};

TEST(HandleDrag, NearestWithinReachEarlierWinsTiesNaNNeverReaches) {
    // The midpoint is 8 px from both handles, and the earlier index wins. One pixel further right
    // the distances are 9 and 7, and the second handle takes over.
    EXPECT_EQ(nearest_handle(handles, {58, 50}), 0u) << "equally near both";
    EXPECT_EQ(nearest_handle(handles, {59, 50}), 1u);
    EXPECT_EQ(nearest_handle(handles, {50, 60}), 0u) << "10 px is in reach";
    EXPECT_FALSE(nearest_handle(handles, {50, 60.5f}));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A distance computed from NaN compares false with everything, so it can never count as within
    // reach.
    EXPECT_FALSE(nearest_handle(handles, {nan, 50}));
    EXPECT_FALSE(nearest_handle({}, {50, 50}));
}

TEST(HandleDrag, HoverChangesOnEnteringSwitchingAndLeaving) {
    Tracker t;
    EXPECT_EQ(t.move({10, 10}).kind, Kind::None);
    EXPECT_EQ(t.move({52, 50}).kind, Kind::HoverChanged);
    EXPECT_EQ(t.move({50, 52}).kind, Kind::None) << "the same handle";
    EXPECT_EQ(t.move({64, 50}).kind, Kind::HoverChanged);
    // hover_index alone does not tell whether a handle is hovered: it keeps its last value after
    // the pointer leaves, and hovered has to be read with it.
    EXPECT_EQ(t.drag.hover_index, 1u);
    EXPECT_EQ(handle_drag_interaction(t.drag), toolkit::core::MouseInteraction::Grab);
    EXPECT_EQ(t.move({100, 90}).kind, Kind::HoverChanged);
    EXPECT_EQ(t.drag.hover_index, 1u) << "kept while not hovered";
    // The third handle is 4 px away and within reach, but the pointer must also be inside the
    // bounds, which end at x = 200.
    EXPECT_EQ(t.move({201, 50}).kind, Kind::None) << "near a handle, but outside the display";
    EXPECT_FALSE(t.drag.hovered);
    EXPECT_EQ(handle_drag_event(t.drag, toolkit::core::CursorMoved{{50, 50}}, Cursor::unavailable(), bounds, handles),
              HandleEvent{});
}

TEST(HandleDrag, PressesDragAndClickSeriesRunSingleDoubleTripleDouble) {
    Tracker t;
    EXPECT_EQ(t.press({100, 90}), HandleEvent{}) << "out of reach";
    EXPECT_FALSE(t.drag.last_click) << "does not count towards a double click";
    // At x = 57 the first handle is 7 px away and the second 9, so the first is taken. The next
    // press at x = 60 is only 3 px from this one but nearer the second handle, 6 px against 10.
    EXPECT_EQ(t.press({57, 50}), HandleEvent::of(Kind::Press, 0));
    EXPECT_EQ(t.move({300, 300}), HandleEvent::of(Kind::Drag, 0, {300, 300})) << "a drag leaves the display";
    EXPECT_EQ(handle_drag_interaction(t.drag), toolkit::core::MouseInteraction::Grabbing);
    EXPECT_EQ(t.release({300, 300}), HandleEvent::of(Kind::Release, 0));
    EXPECT_EQ(t.release({300, 300}), HandleEvent{}) << "nothing to release";
    // Less than 6 px from the last press, on the other handle: a double click resets that one.
    EXPECT_EQ(t.press({60, 50}), HandleEvent::of(Kind::DoubleClick, 1));
    // A double click opens no drag, so no release has to follow it. It also ends the click series,
    // which makes the next press a single one.
    EXPECT_FALSE(t.drag.dragging);
    EXPECT_EQ(t.press({60, 50}), HandleEvent::of(Kind::Press, 1)) << "a triple click drags";
    EXPECT_EQ(t.release({60, 50}).kind, Kind::Release);
    EXPECT_EQ(t.press({60, 50}), HandleEvent::of(Kind::DoubleClick, 1)) << "a fourth resets again";
    EXPECT_EQ(t.at({60, 50}, toolkit::core::ButtonPressed{MouseButton::Right}), HandleEvent{});
    EXPECT_EQ(t.at({60, 50}, toolkit::core::WheelScrolled{}), HandleEvent{});
}

TEST(HandleDrag, GesturesOfTheDraggedHandlePairEvenWhenTheReleaseIsLost) {
    framework::params::FloatParam time("Time", 0.1f, framework::params::FloatRange::linear(0, 2));
    framework::params::FloatParam feedback("Feedback", 0.1f, framework::params::FloatRange::linear(0, 1));
    toolkit::widget::DebtBook<ParamMessage> owed;
    std::vector<ParamMessage> out;
    OpenGesture::Shell shell(out, &owed);
    const ParamRef echo[] = {time, feedback};
    const ParamRef one[] = {feedback};
    {
        HandleDrag drag;
        drag.begin_gestures(shell, echo);
        // Beginning again first ends both gestures still open, in the order they began, and then
        // opens one for the new list alone. No begin is left without its end, even when the second
        // press drags fewer parameters.
        drag.begin_gestures(shell, one);  // a press after a lost release
        drag.end_gestures(shell);
        drag.begin_gestures(shell, echo);
    }  // the display leaves the tree mid-drag
    EXPECT_EQ(testing::describe(out),
              (std::vector<std::string>{"begin Time", "begin Feedback", "end Time", "end Feedback", "begin Feedback",
                                        "end Feedback", "begin Time", "begin Feedback"}));
    // The two gestures still open at the closing brace put their ends in the book and not in the
    // output, in the order they began.
    EXPECT_EQ(testing::describe(owed.take()), (std::vector<std::string>{"end Time", "end Feedback"}));
}

}  // namespace
}  // namespace velmar::widgets
