// The shell's update: ticks (pending preset, status, held notes), resizes, the browser's loads
// and the on-screen keyboard's notes.
#include "velmar/src/shell/shell_state.h"

#include <gtest/gtest.h>

#include "velmar/tests/support/fake_editor_context.h"

namespace velmar::shell {
namespace {

namespace msg = dorvik::presets::browser_message;
using dorvik::presets::kNoPreset;

// Each test gets a fresh window and shell, and passes the parameter's current preset as the second
// argument of update.
class ShellStateTest : public ::testing::Test {
protected:
    ShellState make() {
        // The context reads the window's size through a callback and the clock reads its time the
        // same way, so changes a test makes to them later reach the shell. The clipboard is chosen
        // once, when context() runs.
        return ShellState(window_.context(), window_.notes, dorvik::presets::all_presets_by_type(),
                          window_.time.clock());
    }
    testing::FakeWindow window_;
    // Must stay declared after window_: members are built in order and make() reads window_, and
    // the reverse order of destruction ends the shell before the objects it refers to.
    ShellState shell_ = make();
};

TEST_F(ShellStateTest, StartsClosedWithNothingPendingAndEveryPresetInTypeOrder) {
    EXPECT_EQ(shell_.browser.presets.size(), 100u);
    EXPECT_FALSE(shell_.browser.open);
    EXPECT_EQ(shell_.browser.type_filter, 255);
    EXPECT_EQ(shell_.browser.previous, kNoPreset);
    EXPECT_EQ(shell_.pending_preset, kNoPreset);
    EXPECT_FALSE(shell_.status);
    EXPECT_EQ(shell_.keyboard_height, 48.0f);
}

TEST_F(ShellStateTest, StepsBeforeTheParameterCatchesUpGoOnFromTheLastLoadedPreset) {
    // Both steps pass preset 0 as the parameter's value, as if the host had not yet applied the
    // first load.
    const auto first = shell_.update(ShellMessage{shell_message::Browser{msg::Step{true}}}, 0);
    const auto second = shell_.update(ShellMessage{shell_message::Browser{msg::Step{true}}}, 0);
    ASSERT_TRUE(first.outcome.is_load());
    ASSERT_TRUE(second.outcome.is_load());
    EXPECT_NE(first.outcome.code(), second.outcome.code());
    // The second step starts from the first one's preset, as the list orders them.
    const auto& list = shell_.browser.presets;
    // Gives the position in the browser's list, since neighbours there need not have neighbouring
    // preset numbers.
    const auto at = [&](std::uint8_t p) {
        return std::find(list.begin(), list.end(), static_cast<dorvik::params::FactoryPreset>(p)) - list.begin();
    };
    EXPECT_EQ(at(second.outcome.code()), at(first.outcome.code()) + 1);
    EXPECT_EQ(shell_.pending_preset, second.outcome.code());
    // The second load leaves the full count of 30, so the wait covers the newest preset.
    EXPECT_EQ(shell_.pending_countdown, 30);
}

TEST_F(ShellStateTest, APendingPresetGoesWhenTheParameterShowsItOrOnThe31stTick) {
    const std::uint8_t loaded = shell_.update(ShellMessage{shell_message::Browser{msg::Select{17}}}, 0).outcome.code();
    ASSERT_EQ(loaded, 17);
    (void)shell_.update(ShellMessage{shell_message::Tick{}}, 17);
    EXPECT_EQ(shell_.pending_preset, kNoPreset);

    (void)shell_.update(ShellMessage{shell_message::Browser{msg::Select{18}}}, 17);
    // The parameter stays at 17 while 18 is pending. These 30 ticks bring the count from 30 to 0
    // with the preset still pending; the next tick finds it at 0 and clears it.
    for (int tick = 1; tick <= 30; ++tick) {
        EXPECT_EQ(shell_.update(ShellMessage{shell_message::Tick{}}, 17).outcome, ShellOutcome::refresh());
        ASSERT_EQ(shell_.pending_preset, 18) << "tick " << tick;
    }
    (void)shell_.update(ShellMessage{shell_message::Tick{}}, 17);
    EXPECT_EQ(shell_.pending_preset, kNoPreset);
    // The count rests at 0, and the browser steps from the parameter again.
    for (int tick = 0; tick < 300; ++tick) (void)shell_.update(ShellMessage{shell_message::Tick{}}, 17);
    EXPECT_EQ(shell_.pending_countdown, 0);
    const auto after = shell_.update(ShellMessage{shell_message::Browser{msg::Select{17}}}, 17);
    EXPECT_EQ(after.outcome.code(), 17);
}

TEST_F(ShellStateTest, AStatusLastsUntilTheFirstTickAtItsDeadline) {
    shell_.set_status("Copied", false);
    // One nanosecond short of the deadline the status must survive, and exactly on it the next
    // tick removes it. The clock moves by hand, so no real time can slip in between.
    window_.time.advance(status_duration - std::chrono::nanoseconds(1));
    (void)shell_.update(ShellMessage{shell_message::Tick{}}, 0);
    ASSERT_TRUE(shell_.status);
    EXPECT_EQ(shell_.status->text, "Copied");
    window_.time.advance(std::chrono::nanoseconds(1));
    (void)shell_.update(ShellMessage{shell_message::Tick{}}, 0);
    EXPECT_FALSE(shell_.status);
}

TEST_F(ShellStateTest, TicksCopyTheHeldNotesAndKeysQueueNotesAtVelocity07) {
    // Set before the keys are sent, and the recording port leaves its held flags alone on note on
    // and off, so any change in the shell's copy must come from a tick.
    window_.notes->held[60] = true;
    (void)shell_.update(ShellMessage{shell_message::NoteOn{60}}, 0);
    (void)shell_.update(ShellMessage{shell_message::NoteOff{60}}, 0);
    EXPECT_EQ(window_.notes->notes, (std::vector<testing::RecordingNotes::Note>{{true, 60, 0.7f}, {false, 60, 0.0f}}));
    // The port already reports the note as held, but no tick has run, so the shell's copy is still
    // clear.
    EXPECT_FALSE(shell_.held_notes[60]);
    (void)shell_.update(ShellMessage{shell_message::Tick{}}, 0);
    EXPECT_TRUE(shell_.held_notes[60]);
}

TEST_F(ShellStateTest, AResizeStoresTheWindowsSizeAndOpeningTheBrowserFocusesItsSearch) {
    // The resize message carries no size; the shell has to ask the window, whose stored state
    // still holds 900 by 580 until then.
    window_.size = {1575, 1015, 2};
    EXPECT_TRUE(shell_.update(ShellMessage{shell_message::WindowResized{}}, 0).outcome.is_idle());
    EXPECT_EQ(window_.state->size().width, 1575);
    EXPECT_EQ(window_.state->size().height, 1015);
    EXPECT_EQ(window_.state->scale_factor(), 2);

    const auto opened = shell_.update(ShellMessage{shell_message::Browser{msg::Toggle{5}}}, 5);
    EXPECT_TRUE(opened.outcome.is_idle());
    // The focus request travels in the returned task while the outcome stays idle, so a caller
    // that looked at the outcome alone would lose it.
    ASSERT_TRUE(opened.task);
    EXPECT_EQ(opened.task->operations().size(), 1u);
    EXPECT_TRUE(shell_.browser.open);
}

}  // namespace
}  // namespace velmar::shell
