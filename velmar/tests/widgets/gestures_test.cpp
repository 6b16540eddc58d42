/*
 * Checks the messages that widgets push for parameter changes and that each begun gesture gets its
 * end. The first tests run one push function at a time and compare the pushed messages, written
 * out as text, with the expected list. The OpenGesture tests follow begin, end, move and
 * destruction through a shell that has a debt book: an explicit end goes to the shell's output,
 * while the end of a gesture dropped open goes to the book. The book and the output vector
 * therefore have to outlive the gestures that use them.
 */
#include "velmar/src/widgets/gestures.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>

#include "dorvik/src/params/enums/sync_division.h"
#include "framework/src/params/float_range.h"
#include "framework/tests/support/allocation_counter.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/tests/support/params.h"
#include "velmar/tests/support/script.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatRange;
using Strings = std::vector<std::string>;

EnumParam sync_param(int index) { return testing::enum_param<dorvik::params::SyncDivision>("Sync", index); }

// What one call pushes.
template <class F>
Strings pushed(F f) {
    std::vector<ParamMessage> out;
    Messages shell(out);
    f(shell);
    // Checked for each pushed call: the helpers add messages and leave capturing the event and
    // asking for a redraw to the caller.
    EXPECT_FALSE(shell.is_event_captured());
    EXPECT_FALSE(shell.redraw_requested());
    return testing::describe(out);
}

TEST(Gestures, SetFunctionsPushOnlyAChange) {
    FloatParam gain("Gain", 0.0f, FloatRange::linear(-10, 10));
    IntParam voices("Voices", 2, {1, 4});
    EnumParam sync = sync_param(0);
    // Gain 0 lies halfway between -10 and 10, so a normalized 0.5 is the value it already has.
    EXPECT_EQ(pushed([&](Messages& m) { push_set_float(m, gain, 0.5f); }), Strings{});
    EXPECT_EQ(pushed([&](Messages& m) { push_set_float(m, gain, 0.75f); }), Strings{"set Gain 0.75"});
    // Over 1 to 4, a normalized 0.4 is 1 + 0.4 × 3 = 2.2 and rounds to the present 2. At 0.5 the
    // plain value 2.5 rounds up to 3, sent as 2 / 3.
    EXPECT_EQ(pushed([&](Messages& m) { push_set_int(m, voices, 0.4f); }), Strings{}) << "rounds to 2";
    EXPECT_EQ(pushed([&](Messages& m) { push_set_int(m, voices, 0.5f); }), Strings{"set Voices 0.6667"});
    EXPECT_EQ(pushed([&](Messages& m) { push_set_sync(m, sync, 0.01f); }), Strings{});
    EXPECT_EQ(pushed([&](Messages& m) { push_set_sync(m, sync, 1.0f); }), Strings{"set Sync 1"});
    sync.set_index(5);
    EXPECT_EQ(pushed([&](Messages& m) { push_set_sync(m, sync, 0.0f); }), Strings{"set Sync 0"});
}

TEST(Gestures, ResetsAreWholeGesturesWithAValueOnlyWhenOffTheDefault) {
    FloatParam gain("Gain", 2.5f, FloatRange::linear(-10, 10));
    IntParam voices("Voices", 2, {1, 4});
    EnumParam sync = sync_param(3);
    EXPECT_EQ(pushed([&](Messages& m) { push_reset_float(m, gain); }), (Strings{"begin Gain", "end Gain"}));
    // The value sent is the normalized default, not the plain one: 2.5 becomes (2.5 + 10) / 20 =
    // 0.625. In the same way the voices' default of 2 is sent as 1 / 3.
    gain.set_value(-4);
    EXPECT_EQ(pushed([&](Messages& m) { push_reset_float(m, gain); }),
              (Strings{"begin Gain", "set Gain 0.625", "end Gain"}));
    voices.set_value(4);
    EXPECT_EQ(pushed([&](Messages& m) { push_reset_int(m, voices); }),
              (Strings{"begin Voices", "set Voices 0.3333", "end Voices"}));
    EXPECT_EQ(pushed([&](Messages& m) { push_reset_sync(m, sync); }), (Strings{"begin Sync", "end Sync"}));
    sync.set_index(0);
    EXPECT_EQ(pushed([&](Messages& m) { push_reset_sync(m, sync); }),
              (Strings{"begin Sync", "set Sync 0.25", "end Sync"}));
}

TEST(Gestures, SyncIndexTruncatesIntoTheDivisionsAndComparesTheEffectiveChoice) {
    struct Case {
        float index;
        const char* pushed;  // nothing when empty
    };
    // Starting from 7, 7.99 truncates to the present index and pushes nothing, while 12.9
    // truncates to 12. Both 0.4 and -3 end at index 1, and NaN at index 0.
    EnumParam sync = sync_param(7);
    for (const Case& c :
         {Case{0.4f, "set! Sync 0.08333"}, Case{12.9f, "set! Sync 1"}, Case{7.99f, ""},
          Case{std::numeric_limits<float>::quiet_NaN(), "set! Sync 0"}, Case{-3, "set! Sync 0.08333"}}) {
        const Strings expected = *c.pushed ? Strings{c.pushed} : Strings{};
        EXPECT_EQ(pushed([&](Messages& m) { push_sync_index(m, sync, c.index); }), expected) << c.index;
    }
    // The base index stays at 7, but 7/12 + 1/12 makes the effective choice 8. Asking for 8 is
    // therefore no change.
    sync.set_modulation_offset(1.0f / 12);  // the host holds it at 8
    EXPECT_EQ(pushed([&](Messages& m) { push_sync_index(m, sync, 8); }), Strings{});
}

TEST(OpenGesture, ADroppedOpenGestureOwesItsEndToTheShellItBeganThroughOnce) {
    FloatParam gain("Gain", 0.0f, FloatRange::linear(0, 1));
    toolkit::widget::DebtBook<ParamMessage> book;
    std::vector<ParamMessage> out;
    Messages shell(out, &book);
    {
        std::optional<OpenGesture> g;
        g.emplace();
        g->begin(shell, gain);
        // The debt moves along with the gesture. Destroying the source leaves the book empty, and
        // the end is owed when moved goes out of scope at the closing brace.
        OpenGesture moved = std::move(*g);
        g.reset();
        EXPECT_TRUE(book.empty()) << "a moved-from gesture owes nothing";
    }
    EXPECT_EQ(testing::describe(book.take()), Strings{"end Gain"});
    {
        OpenGesture g;
        g.begin(shell, gain);
        // Beginning while still open first pushes the end of the earlier gesture, so begins and
        // ends stay paired. Of the two ends that follow, the second finds nothing open and pushes
        // nothing.
        g.begin(shell, gain);  // a second press after a lost release
        g.end(shell);
        g.end(shell);
    }
    // The first begin was dropped (its end went to the book); the second pair ends its lost gesture.
    EXPECT_EQ(testing::describe(out), (Strings{"begin Gain", "begin Gain", "end Gain", "begin Gain", "end Gain"}));
    EXPECT_TRUE(book.empty()) << "an ended gesture owes nothing";
    EXPECT_EQ(book.open_debts(), 0u);
}

// A drop runs in a destructor, where a failed allocation would end the host: the room for the
// end is taken when the gesture begins.
TEST(OpenGesture, DroppingOpenGesturesAllocatesNothing) {
    FloatParam gain("Gain", 0.0f, FloatRange::linear(0, 1));
    FloatParam pan("Pan", 0.5f, FloatRange::linear(0, 1));
    toolkit::widget::DebtBook<ParamMessage> book;
    std::vector<ParamMessage> out;
    // Three begins and one end make four messages, so the end pushed inside the counting window
    // fits without the vector growing.
    out.reserve(8);
    Messages shell(out, &book);
    // The array is on the heap so that reset() can destroy the gestures inside the counting
    // window, while the book they owe to is still alive.
    auto gestures = std::make_unique<std::array<OpenGesture, 3>>();
    (*gestures)[0].begin(shell, gain);
    (*gestures)[1].begin(shell, pan);
    (*gestures)[2].begin(shell, gain);
    {
        framework::testing::CountingWindow counting;
        (*gestures)[1].end(shell);  // one ends the ordinary way, the others are dropped open
        gestures.reset();
        EXPECT_EQ(framework::testing::counted_allocations(), 0u);
    }
    EXPECT_EQ(testing::describe(book.take()), (Strings{"end Gain", "end Gain"}));
}

}  // namespace
}  // namespace velmar::widgets
