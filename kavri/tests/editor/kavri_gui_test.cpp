// The editor's update without a window: preset loads, pastes and copies with their statuses and
// notices, gestures and the active formant, the tick's edited mark and vowel trail, the page
// switch, and what the closing window settles.
#include "kavri/src/editor/kavri_gui.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <span>

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "framework/src/plugin/process_context.h"
#include "kavri/src/editor/current_sound.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/params/sound_param_changes.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/tests/support/fake_editor_context.h"

namespace kavri::editor {
namespace {

namespace browse = dorvik::presets::browser_message;
namespace shell_msg = velmar::shell::shell_message;
using dorvik::params::FactoryPreset;
using velmar::widgets::ParamMessage;

class KavriGuiTest : public ::testing::Test {
protected:
    KavriGuiTest() { unsetenv("MORVA_PAGE"); }

    // Builds an editor on the same plugin and the same fake window, with a clock the test moves by
    // hand. Tests call it again when they need a fresh editor state over parameters that stay.
    std::unique_ptr<KavriGui> open() {
        return std::make_unique<KavriGui>(plugin_.editor_handles(), window_.context(), window_.time.clock());
    }
    params::KavriParams& params() { return plugin_.kavri_params(); }
    // Drops the task that update returns. A message whose work goes on in a clipboard read, such
    // as a paste, therefore has to go through run_reads instead.
    void send(EditorMessage m) { (void)gui_->update(std::move(m)); }
    // The clock does not move here, so a run of these ticks all happens at one instant. Use
    // next_tick where the time between frames matters.
    void tick() { send(editor_shell_message(shell_msg::Tick{})); }
    // What a tick 15 ms after the last one means for the view.
    toolkit::app::ViewChange next_tick() {
        // 15 ms is less than the 25 ms that must lie between redraws and twice that is more, so
        // one tick after a frame comes too early and the second is due.
        window_.time.advance(std::chrono::milliseconds(15));
        return gui_->update(editor_shell_message(shell_msg::Tick{})).view();
    }
    // A block of the audio thread's, with the editor open.
    void process(std::vector<framework::NoteEvent> events = {}) {
        // One silent stereo block of 256 samples. The buffers live only for the call, and what the
        // plugin writes into them is not looked at.
        std::array<float, 256> left{}, right{};
        float* channels[2] = {left.data(), right.data()};
        plugin_.process({std::span<float* const>(channels, 2), 256}, {events, std::nullopt, nullptr});
    }
    // What a task's clipboard read yields, as the runtime would hand it back.
    void run_reads(toolkit::app::Task<EditorMessage> task) {
        // The fake clipboard's answer is there at once, so it is taken without waiting. Each
        // callback turns it into a message, which goes through update like any other.
        for (auto& on_done : task.clipboard_reads()) send(on_done(*window_.clipboard().read()->take()));
    }
    // The list a load of this preset should send. It comes from sound_param_changes, so a test
    // that compares against it checks that the changes arrive complete and in order, not which
    // values a preset holds.
    std::vector<framework::param_map::ParamChange> preset_changes(std::uint8_t preset) {
        return params::sound_param_changes(
            params(), dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(preset)), preset);
    }
    // Each change must arrive as a gesture of its own, so change i takes calls 3i to 3i + 2:
    // begin, the plain value, end. A failed ASSERT leaves this helper only; the calling test goes
    // on.
    void expect_gestures_of(const std::vector<framework::param_map::ParamChange>& list) {
        ASSERT_EQ(window_.gestures.calls.size(), 3 * list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto* p = &list[i].param.param();
            ASSERT_EQ(window_.gestures.calls[3 * i], (velmar::testing::GestureCall{'b', p, 0.0f})) << i;
            ASSERT_EQ(window_.gestures.calls[3 * i + 1], (velmar::testing::GestureCall{'p', p, list[i].plain}));
            ASSERT_EQ(window_.gestures.calls[3 * i + 2], (velmar::testing::GestureCall{'e', p, 0.0f})) << i;
        }
    }

    lib::KavriPlugin plugin_;
    velmar::testing::FakeWindow window_;
    // Declared last because open() needs the plugin and the window. Members are destroyed in
    // reverse order, so the editor also goes before the two it was built on.
    std::unique_ptr<KavriGui> gui_ = open();
};

TEST_F(KavriGuiTest, OpensOnTheMainPageWithTheParametersSoundAndAFreshState) {
    EXPECT_EQ(gui_->tab, EditorTab::Main);
    EXPECT_FALSE(gui_->edited);
    EXPECT_FALSE(gui_->active_formant);
    EXPECT_TRUE(gui_->vowel_trail.empty());
    EXPECT_FALSE(gui_->display.active);
    // No voice is sounding, so the snapshot shows the pitch of the parameters from the start,
    // without waiting for a first tick.
    EXPECT_FLOAT_EQ(gui_->display.pitch, 146.83f);
    EXPECT_EQ(gui_->fx_rack.selected, dorvik::effects::EffectKind::Distortion);
    EXPECT_EQ(gui_->mod_ui.accent, velmar::widgets::Palette::accent);
    EXPECT_EQ(gui_->mod_ui.live_sources, plugin_.editor_handles().live_sources);
    EXPECT_FALSE(gui_->mod_ui.notice);
}

TEST_F(KavriGuiTest, ABrowserLoadSendsTheWholeListInOrderThenRaisesSoundChanged) {
    bool raised_early = false;
    // Runs on every gesture call and notes whether sound_changed was already up. Raised before the
    // last change, the flag would announce a sound of which only a part is set.
    window_.gestures.seen = [&](const velmar::testing::GestureCall&) {
        raised_early = raised_early || params().sound_changed.load();
    };
    const auto expected = preset_changes(17);
    send(editor_shell_message(shell_msg::Browser{browse::Select{17}}));
    expect_gestures_of(expected);
    // The preset's own index is the last of the list, after the parameters of its sound.
    EXPECT_EQ(window_.gestures.calls.back().param, &params().preset);
    EXPECT_FALSE(raised_early);
    EXPECT_TRUE(params().sound_changed.load());
    EXPECT_EQ(params().preset.unmodulated_index(), 17);
}

TEST_F(KavriGuiTest, TheEditedMarkChangesOnlyOnATick) {
    // Stands for a change from outside the editor: no message passes through update, so only the
    // comparison on the next tick can find it.
    params().vx.set_plain_value_from_double(0.1);
    EXPECT_FALSE(gui_->edited);
    tick();
    EXPECT_TRUE(gui_->edited);
    // The host has not applied the load yet: the mark waits for a tick that sees it applied.
    window_.gestures.apply = false;
    send(editor_shell_message(shell_msg::Browser{browse::Select{40}}));
    EXPECT_TRUE(gui_->edited);
    tick();
    EXPECT_TRUE(gui_->edited);
    // Now the changes are applied by hand, as a host that answers late would do. Even then the
    // mark stays until the tick after it.
    for (const auto& c : preset_changes(40)) c.param->set_plain_value_from_double(c.plain);
    EXPECT_TRUE(gui_->edited);
    tick();
    EXPECT_FALSE(gui_->edited);
}

TEST_F(KavriGuiTest, APasteAppliesTheWholeSoundButLeavesThePresetAlone) {
    const auto record = dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(33));
    // The write returns an error text, and an empty one means it succeeded.
    ASSERT_EQ(window_.clipboard().write(dorvik::presets::preset_text(record)), "");
    // The index given here says that no preset belongs to the sound, which keeps the preset
    // parameter out of the expected list.
    const auto expected = params::sound_param_changes(params(), record, params::no_preset_index);
    // The paste takes two steps: the message only asks for the clipboard, and its text comes back
    // in a second message. Without run_reads nothing would be applied.
    run_reads(gui_->update(EditorMessage{editor_message::PastePreset{}}));
    expect_gestures_of(expected);
    for (const auto& c : window_.gestures.calls) EXPECT_NE(c.param, &params().preset);
    // The pasted record was made from preset 33, yet the index still reads 0: a paste brings a
    // sound, not a choice in the browser.
    EXPECT_EQ(params().preset.unmodulated_index(), 0);
    EXPECT_TRUE(params().sound_changed.load());
    ASSERT_TRUE(gui_->shell.status);
    EXPECT_EQ(gui_->shell.status->text, "Pasted");
    EXPECT_FALSE(gui_->shell.status->is_error);
}

// Every case must leave no gesture and no raised flag. Neither is reset by the editor between
// cases, so a single one that applied anything would show.
TEST_F(KavriGuiTest, AFailedPasteChangesNothingAndSaysWhy) {
    struct Case {
        bool clipboard_fails;
        std::string text;
        std::string notice;
    };
    const std::string valid = dorvik::presets::preset_text(current_sound_record(params()));
    // The third case is a real sound cut in half, which must be refused whole instead of being
    // applied as far as it goes. Its empty notice means that only the "Paste failed: " prefix is
    // checked.
    for (const Case& c :
         {Case{false, "not a sound", "Paste failed: the clipboard doesn't hold a Kavri sound"},
          Case{false, "", "Paste failed: the clipboard is empty"}, Case{false, valid.substr(0, valid.size() / 2), ""},
          Case{true, "", "Paste failed: clipboard read failed: no owner"}}) {
        SCOPED_TRACE(c.text.substr(0, 20));
        window_.clipboard_fails = c.clipboard_fails;
        if (!c.clipboard_fails) {
            ASSERT_EQ(window_.clipboard().write(c.text), "");
        }
        // An error notice from before is replaced.
        gui_->mod_ui.notify("All 8 slots are in use: clear one first", true, window_.time.at);
        // Set by hand so that the check below can tell a new notice from the old one with its text
        // exchanged: the offer of the Mod page must be gone too.
        gui_->mod_ui.notice->offers_mod_page = true;
        window_.gestures.calls.clear();
        run_reads(gui_->update(EditorMessage{editor_message::PastePreset{}}));
        EXPECT_TRUE(window_.gestures.calls.empty());
        EXPECT_FALSE(params().sound_changed.load());
        ASSERT_TRUE(gui_->shell.status);
        EXPECT_EQ(gui_->shell.status->text, "Paste failed");
        EXPECT_TRUE(gui_->shell.status->is_error);
        ASSERT_TRUE(gui_->mod_ui.notice);
        if (!c.notice.empty()) {
            EXPECT_EQ(gui_->mod_ui.notice->text, c.notice);
        }
        EXPECT_EQ(gui_->mod_ui.notice->text.rfind("Paste failed: ", 0), 0u) << gui_->mod_ui.notice->text;
        EXPECT_TRUE(gui_->mod_ui.notice->is_error);
        EXPECT_FALSE(gui_->mod_ui.notice->offers_mod_page);
        EXPECT_EQ(gui_->mod_ui.notice->deadline, window_.time.at + std::chrono::seconds(4));
    }
}

TEST_F(KavriGuiTest, CopyWritesTheSoundAndEachStatusReplacesTheLast) {
    send(EditorMessage{editor_message::CopyPreset{}});
    const std::string text = std::get<std::string>(*window_.clipboard().read()->take());
    // Compares with the text of the sound as it now stands, and the next check pins the first
    // line, by which a copied sound starts.
    EXPECT_EQ(text, dorvik::presets::preset_text(current_sound_record(params())));
    EXPECT_EQ(text.rfind("kavri-preset v1\n", 0), 0u);
    ASSERT_TRUE(gui_->shell.status);
    EXPECT_EQ(gui_->shell.status->text, "Copied");
    EXPECT_EQ(gui_->shell.status->deadline, window_.time.at + velmar::shell::status_duration);
    window_.time.advance(std::chrono::milliseconds(700));
    // 700 ms later a second copy gives the same text but must start the status's time again,
    // counted from now and not from the first copy.
    send(EditorMessage{editor_message::CopyPreset{}});
    EXPECT_EQ(gui_->shell.status->deadline, window_.time.at + velmar::shell::status_duration);
    EXPECT_FALSE(gui_->mod_ui.notice);
    EXPECT_TRUE(window_.gestures.calls.empty());

    window_.clipboard_fails = true;
    // A fresh editor has no status and no notice, so whatever is found below comes from the failed
    // copy. The plugin and its parameters stay the same.
    gui_ = open();
    send(EditorMessage{editor_message::CopyPreset{}});
    ASSERT_TRUE(gui_->shell.status);
    EXPECT_EQ(gui_->shell.status->text, "Copy failed");
    EXPECT_TRUE(gui_->shell.status->is_error);
    ASSERT_TRUE(gui_->mod_ui.notice);
    EXPECT_EQ(gui_->mod_ui.notice->text, "Copy failed: clipboard write failed: no owner");
    EXPECT_TRUE(gui_->mod_ui.notice->is_error);
    EXPECT_EQ(gui_->mod_ui.notice->deadline, window_.time.at + std::chrono::seconds(4));
    // The status goes with the first tick at its deadline; the notice stays stored.
    window_.time.advance(velmar::shell::status_duration);
    // The clock stands exactly on the deadline, so this also shows that the status ends at that
    // moment and not one tick after it.
    tick();
    EXPECT_FALSE(gui_->shell.status);
    EXPECT_TRUE(gui_->mod_ui.notice);
}

// Runs one sequence of messages in which each step starts from the active formant the step before
// left behind, so the order of the table matters.
TEST_F(KavriGuiTest, GesturesReachTheContextAndTheFormantBeingDraggedIsActive) {
    auto& f3_db = params().formants[2].db;
    auto& f1_hz = params().formants[0].hz;
    struct Step {
        ParamMessage message;
        std::optional<std::uint8_t> active;
        const char* calls;
    };
    // A complete set of another parameter (vx, "bse") leaves formant 0 active, while a bare begin
    // on one outside the formants clears it. So does a bare end, as the last step shows: ending
    // rise clears the formant although its own gesture on f1_hz is still open.
    const Step steps[] = {
        {ParamMessage::begin_set(f3_db), 2, "b"},          {ParamMessage::set_normalized(f3_db, 0.7f), 2, "s"},
        {ParamMessage::end_set(f3_db), std::nullopt, "e"}, {ParamMessage::begin_set(f1_hz), 0, "b"},
        {ParamMessage::set(params().vx, 0.3f), 0, "bse"},  {ParamMessage::begin_set(params().rise), std::nullopt, "b"},
        {ParamMessage::begin_set(f1_hz), 0, "b"},          {ParamMessage::end_set(params().rise), std::nullopt, "e"},
    };
    for (const Step& s : steps) {
        // Cleared at each step so that the kinds compared below are those of this message alone.
        window_.gestures.calls.clear();
        send(editor_param_message(s.message));
        EXPECT_EQ(gui_->active_formant, s.active) << s.calls;
        EXPECT_EQ(window_.gestures.kinds(), s.calls);
    }
    EXPECT_FLOAT_EQ(params().formants[2].db.unmodulated_normalized_value(), 0.7f);
    // The displays follow a drag at once.
    params().vx.set_plain_value_from_double(0.9);
    // vx was changed behind the editor's back and the message is about vy. That pad_x reads 0.9
    // right after it shows that the whole snapshot is read again, not just the parameter in the
    // message.
    send(editor_param_message(ParamMessage::set(params().vy, 0.2f)));
    EXPECT_NEAR(gui_->display.pad_x, 0.9f, 1e-5f);
    // No tick has run, and the trail grows on ticks alone.
    EXPECT_TRUE(gui_->vowel_trail.empty());
}

// A tick that finds nothing new keeps the view as it is; what the audio thread published is drawn
// again, at most every 25 ms; what the view is built from (the host's parameters, the edited
// mark, an expiring status) builds it again.
TEST_F(KavriGuiTest, ATickBuildsTheViewOnlyWhenWhatItShowsChanged) {
    using View = toolkit::app::ViewChange;
    (void)plugin_.initialize(48000.0f);
    // Lets what opening and initializing left to report drain away first; otherwise the first
    // "unchanged" below could meet a leftover change.
    for (int i = 0; i < 20; ++i) {
        process();
        (void)next_tick();
    }
    EXPECT_EQ(next_tick(), View::unchanged);
    process();
    EXPECT_EQ(next_tick(), View::unchanged) << "a silent block brings nothing new";

    framework::NoteEvent on;
    on.kind = framework::NoteEventKind::note_on;
    on.note = 69;
    on.velocity = 0.8f;
    process({on});
    process();
    EXPECT_EQ(next_tick(), View::rebuild) << "the keyboard lights the key";
    process();
    EXPECT_EQ(next_tick(), View::unchanged) << "the sounding voice, 15 ms after the last frame";
    // No block was processed since the tick before, so this redraw is for the news that came too
    // early then. It was held back, not lost.
    EXPECT_EQ(next_tick(), View::redraw) << "30 ms: the displays read it when drawn";
    EXPECT_EQ(next_tick(), View::unchanged);

    // Written straight to the parameter, so no editor message announces it and the tick has to
    // notice the difference from what the view was built with.
    params().fx.dist.drive.set_plain_value_from_double(7.0);  // as the host's automation sets it
    EXPECT_EQ(next_tick(), View::rebuild);
    (void)gui_->view();
    EXPECT_EQ(next_tick(), View::unchanged) << "the view was built from it";

    gui_->shell.set_status("Copied", false);
    EXPECT_EQ(next_tick(), View::rebuild) << "the status shows";
    EXPECT_EQ(next_tick(), View::unchanged);
    // Two ticks have already taken 30 ms and the next adds 15, so the status is looked at 1545 ms
    // after it was set, when its time is over.
    window_.time.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(next_tick(), View::rebuild) << "the status went";
    EXPECT_EQ(next_tick(), View::unchanged);
}

// Drives the values the audio thread publishes by hand: in this test slot 1 says whether a voice
// sounds and slot 5 is the x that ends up in the trail.
TEST_F(KavriGuiTest, TheTrailGrowsWhileAVoiceSoundsAndDrainsAfter) {
    auto& shown = *plugin_.editor_handles().voice_display;
    shown.store(1, 1.0f);
    // Pushes 30 points, one per tick, into a trail that holds 24. The oldest six go, so t = 6 to
    // 29 remain, with 0.06 at the front and 0.29 at the back.
    for (int t = 0; t < 30; ++t) {
        shown.store(5, static_cast<float>(t) / 100.0f);
        tick();
    }
    ASSERT_EQ(gui_->vowel_trail.size(), 24u);
    EXPECT_FLOAT_EQ(gui_->vowel_trail.points().back().x, 0.29f);
    EXPECT_FLOAT_EQ(gui_->vowel_trail.points().front().x, 0.06f);
    shown.store(1, 0.0f);
    // In silence each tick takes one point away: 24 − 23 = 1. The next empties the trail, and one
    // more must leave an empty trail as it is.
    for (int t = 0; t < 23; ++t) tick();
    EXPECT_EQ(gui_->vowel_trail.size(), 1u);
    tick();
    EXPECT_TRUE(gui_->vowel_trail.empty());
    tick();
    EXPECT_TRUE(gui_->vowel_trail.empty());
}

// Hover and flash belong to the widgets of the page being left, so they end with it. A source
// being dragged or armed is kept, so it can still be given a destination on the new page.
TEST_F(KavriGuiTest, APageChangeClearsTheHoverAndTheFlashButKeepsTheSources) {
    gui_->mod_ui.hovered_row = 3;
    gui_->mod_ui.flashed_destination = 5;
    gui_->mod_ui.flash_deadline = window_.time.at;
    gui_->mod_ui.hovered_destination = 5;
    gui_->mod_ui.dragged_source = 2;
    gui_->mod_ui.armed_source = 4;
    send(editor_tab_message(EditorTab{7}));
    EXPECT_EQ(gui_->tab, EditorTab{7});
    EXPECT_FALSE(gui_->mod_ui.hovered_row);
    EXPECT_FALSE(gui_->mod_ui.flash_deadline);
    EXPECT_FALSE(gui_->mod_ui.hovered_destination);
    EXPECT_EQ(gui_->mod_ui.dragged_source, 2);
    EXPECT_EQ(gui_->mod_ui.armed_source, 4);
}

// A parameter moved from inside the modulation controls arrives wrapped in another message, and
// must have the same effects as one sent directly: the gesture, the active formant and the
// refreshed snapshot.
TEST_F(KavriGuiTest, AModulationParamActionIsAParamMessageActiveFormantAndSnapshotIncluded) {
    auto& f2_hz = params().formants[1].hz;
    const auto mod = [&](ParamMessage m) { send(editor_modulation_message(m)); };
    mod(ParamMessage::begin_set(f2_hz));
    EXPECT_EQ(gui_->active_formant, 1);
    // vx is changed from outside, so pad_x can only follow if the wrapped message also refreshes
    // the snapshot.
    params().vx.set_plain_value_from_double(0.8);
    mod(ParamMessage::set_normalized(f2_hz, 0.75f));
    EXPECT_NEAR(gui_->display.pad_x, 0.8f, 1e-5f) << "the snapshot follows at once";
    mod(ParamMessage::end_set(f2_hz));
    EXPECT_FALSE(gui_->active_formant);
    EXPECT_EQ(window_.gestures.kinds(), "bse");
    EXPECT_FLOAT_EQ(f2_hz.unmodulated_normalized_value(), 0.75f);
}

TEST_F(KavriGuiTest, OpenModPageSwitchesToTheModPageAndClearsTheNoticeHoverAndFlash) {
    auto& ui = gui_->mod_ui;
    ui.notify("All 8 slots are in use", true, window_.time.at);
    ui.hovered_row = 2;
    ui.flash_deadline = window_.time.at + std::chrono::seconds(3);
    ui.hovered_destination = 4;
    ui.armed_source = 10;
    send(editor_modulation_message(velmar::modulation::OpenModPage{}));
    EXPECT_EQ(gui_->tab, EditorTab::Mod);
    EXPECT_FALSE(ui.notice);
    EXPECT_FALSE(ui.hovered_row);
    EXPECT_FALSE(ui.flash_deadline);
    EXPECT_FALSE(ui.hovered_destination);
    // Switching the page is a matter of the editor's own state; the host must not see a gesture
    // from it.
    EXPECT_TRUE(window_.gestures.calls.empty());
}

TEST_F(KavriGuiTest, ARouteDroppedOnADestinationIsAppliedAsCompleteGestures) {
    auto& slots = params().mod.slots;
    // A destination of index 0 marks a free slot. The default routes may already hold some, so the
    // first free one is looked for before the drop, which is expected to land there.
    std::size_t free = 0;
    while (free < slots.size() && slots[free].dst.unmodulated_index() != 0) ++free;
    ASSERT_LT(free, slots.size());
    const auto mod = [&](velmar::modulation::ModulationMessage m) { send(editor_modulation_message(std::move(m))); };
    // The order of a real drag: press the source, move the cursor, enter the destination, release.
    // Only at the release are both ends of the route known.
    mod(velmar::modulation::SourcePressed{2});
    mod(velmar::modulation::CursorMoved{{200, 200}});
    mod(velmar::modulation::DestinationEntered{12});
    mod(velmar::modulation::MouseReleased{});
    const std::string kinds = window_.gestures.kinds();
    ASSERT_FALSE(kinds.empty());
    // Taken three at a time, the calls must all read begin, plain value, end. A gesture left open
    // or cut short would shift the letters or leave a short rest, and fail.
    for (std::size_t i = 0; i < kinds.size(); i += 3) EXPECT_EQ(kinds.substr(i, 3), "bpe") << i;
    EXPECT_EQ(slots[free].src.unmodulated_index(), 2);
    EXPECT_EQ(slots[free].dst.unmodulated_index(), 12);
    // No amount was given during the drag, so 0.5 is what a newly dropped route starts with.
    EXPECT_FLOAT_EQ(slots[free].amt.unmodulated_value(), 0.5f);
    EXPECT_FALSE(gui_->mod_ui.dragged_source);
}

TEST_F(KavriGuiTest, AnFxRackDropAppliesTheNewOrderToTheSlots) {
    using dorvik::effects::EffectKind;
    using Rack = velmar::fx_rack::FxRackMessage;
    const auto before = dorvik::params::fx_order_from_params(params().fx);
    const auto rack = [&](Rack m) { send(editor_fx_rack_message(std::move(m))); };
    // Takes the first effect and drops it on row 3. The ones it passes move up by one: A B C D
    // becomes B C D A, so the old first is at index 3 and the old second at index 0.
    rack({Rack::GripPressed{before[0]}});
    rack({Rack::RowEntered{3}});
    rack({Rack::MouseReleased{}});
    const auto after = dorvik::params::fx_order_from_params(params().fx);
    EXPECT_EQ(after[3], before[0]);
    EXPECT_EQ(after[0], before[1]);
    // Gripping an effect also selects it, and the selection follows the effect to its new row.
    EXPECT_EQ(gui_->fx_rack.selected, before[0]);
    const std::string kinds = window_.gestures.kinds();
    ASSERT_FALSE(kinds.empty());
    for (std::size_t i = 0; i < kinds.size(); i += 3) EXPECT_EQ(kinds.substr(i, 3), "bpe") << i;

    window_.gestures.calls.clear();
    // A parameter change from within a rack row is passed through as "bse", with a normalized
    // value, and not turned into the "bpe" of an order change.
    rack(velmar::fx_rack::fx_rack_param(ParamMessage::set(params().gain, 0.25f)));
    EXPECT_EQ(window_.gestures.kinds(), "bse") << "a row's gestures go on as they are";
}

TEST_F(KavriGuiTest, TheTableSelectorAndTheFormantRowsHover) {
    send(editor_vowel_table_message(3));
    EXPECT_EQ(window_.gestures.kinds(), "bse");
    // The middle call of the gesture carries the normalized value: table 3 is the last of the
    // indices 0 to 3, so 3 / 3 = 1.
    EXPECT_EQ(window_.gestures.calls[1], (velmar::testing::GestureCall{'s', &params().table, 1.0f}));
    EXPECT_EQ(params().table.unmodulated_index(), 3);

    send(EditorMessage{editor_message::HoverStart{2}});
    // The leave of the old row may come after the enter of the new one. If it cleared the hover
    // regardless of its row, the new row would lose its highlight.
    send(EditorMessage{editor_message::HoverEnd{1}});  // another row's leave changes nothing
    EXPECT_EQ(gui_->hovered_formant, 2u);
    send(EditorMessage{editor_message::HoverEnd{2}});
    EXPECT_FALSE(gui_->hovered_formant);
}

// Two things can be left hanging when the window goes: a gesture the host still believes open, and
// a note held on the on-screen keyboard. Both must be closed, the first by messages handed over,
// the second by the editor's own destruction.
TEST_F(KavriGuiTest, ClosingEndsWhatDroppedWidgetsOwedAndReleasesTheNotesPlayedOnScreen) {
    // Lives outside the block so that what the dropped gesture owes is still there once the shell
    // and the mapping are gone.
    toolkit::widget::DebtBook<EditorMessage> book;
    {
        // A knob's open gesture dropped with the widget tree, as a page switch or the window's end
        // drops it; the window's runtime then hands the editor what fell due.
        const std::function<EditorMessage(ParamMessage)> to_editor = editor_param_mapper;
        toolkit::widget::MappedDebts<ParamMessage, EditorMessage> debts(book, to_editor);
        std::vector<ParamMessage> published;
        toolkit::widget::Shell<ParamMessage> shell(published, &debts);
        // Declared last in the block and so destroyed first, while the shell and the debts it
        // reports to still exist.
        velmar::widgets::OpenGesture gesture;
        gesture.begin(shell, params().width);
    }
    // The begin went into the local published list, which nobody passes on. That is why the host's
    // calls at the end read "e" alone and not "be".
    EXPECT_TRUE(window_.gestures.calls.empty());
    send(editor_shell_message(shell_msg::NoteOn{64}));
    // The owed messages have to be delivered while the editor still exists, as it is the one that
    // passes the end to the host. Only then is it destroyed.
    for (EditorMessage& owed : book.take()) (void)gui_->update(std::move(owed));
    gui_.reset();
    EXPECT_EQ(window_.gestures.kinds(), "e");
    EXPECT_EQ(window_.gestures.calls[0].param, &params().width);
    std::vector<lib::GuiNoteEvent> queued;
    ASSERT_TRUE(plugin_.note_queue().drain([&](const lib::GuiNoteEvent& e) { queued.push_back(e); }));
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_FALSE(queued[0].is_note_off());
    // The first event is the key pressed on screen, which plays at a fixed 0.7 here. The second,
    // the release of note 64, was queued by the editor's destruction, since no note-off was ever
    // sent.
    EXPECT_FLOAT_EQ(queued[0].velocity, 0.7f);
    EXPECT_TRUE(queued[1].is_note_off());
    EXPECT_EQ(queued[1].note, 64);
}

TEST_F(KavriGuiTest, TheStartPageComesFromTheEnvironment) {
    // The last argument lets setenv replace a value already there, which the second call needs. A
    // number with a plus sign is accepted, and a negative one falls back to the Main page, as an
    // unset variable does.
    setenv("MORVA_PAGE", "+2", 1);
    EXPECT_EQ(open()->tab, EditorTab::Fx);
    setenv("MORVA_PAGE", "-1", 1);
    EXPECT_EQ(open()->tab, EditorTab::Main);
    unsetenv("MORVA_PAGE");
    EXPECT_EQ(open()->tab, EditorTab::Main);
}

}  // namespace
}  // namespace kavri::editor
