// The editor's face towards the toolkit: the start page, the page switch, the listeners' mappers,
// the browser's keys, the subscriptions and the settings.
#include "kavri/src/editor/root_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/editor/morva_page.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "toolkit/src/text/embedded_fonts.h"
#include "velmar/tests/support/fake_editor_context.h"

namespace kavri::editor {
namespace {

using toolkit::core::NamedKey;
using toolkit::core::Status;
namespace browse = dorvik::presets::browser_message;

// The whole text must be the number: one leading plus is accepted, while a space, a sign too many
// or a trailing letter sends it to Main. A number without a page of its own is kept, so "7" gives
// tab 7 and is not cut down to Fx. The largest value taken is 2^64 - 1; one more does not fit in
// 64 bits and gives Main.
TEST(MorvaPage, ADecimalNumberWithAnOptionalPlusElseMain) {
    struct Case {
        // nullopt is no value at all, as distinct from an empty text; both lead to Main.
        std::optional<std::string_view> value;
        EditorTab page;
    };
    for (const Case& c :
         {Case{"+2", EditorTab::Fx}, Case{"1", EditorTab::Mod}, Case{"0", EditorTab::Main}, Case{"7", EditorTab{7}},
          Case{"007", EditorTab{7}}, Case{"18446744073709551615", EditorTab{std::numeric_limits<std::uint64_t>::max()}},
          Case{"18446744073709551616", EditorTab::Main}, Case{"2x", EditorTab::Main}, Case{"-1", EditorTab::Main},
          Case{"+", EditorTab::Main}, Case{"", EditorTab::Main}, Case{"++2", EditorTab::Main},
          Case{" 2", EditorTab::Main}, Case{"2 ", EditorTab::Main}, Case{std::nullopt, EditorTab::Main}}) {
        // A missing value cannot be dereferenced, so the failure message needs a word of its own
        // for it.
        EXPECT_EQ(morva_page(c.value), c.page) << (c.value ? std::string(*c.value) : "(none)");
    }
}

TEST(RootView, TabsAbove1ShowTheFxPageAndOnlyThePagesOwnNumbersAreMarked) {
    EXPECT_EQ(page_of(EditorTab::Main), EditorTab::Main);
    EXPECT_EQ(page_of(EditorTab::Mod), EditorTab::Mod);
    EXPECT_EQ(page_of(EditorTab::Fx), EditorTab::Fx);
    // The number 7 is mapped to Fx only to choose the page to show.
    EXPECT_EQ(page_of(EditorTab{7}), EditorTab::Fx);
    // The first argument is the tab being drawn, the second the one currently selected.
    EXPECT_TRUE(is_tab_marked(EditorTab::Fx, EditorTab::Fx));
    EXPECT_FALSE(is_tab_marked(EditorTab::Mod, EditorTab::Fx));
    for (const EditorTab tab : {EditorTab::Main, EditorTab::Mod, EditorTab::Fx}) {
        // Marking compares the numbers themselves and not the pages they map to. With 7 selected
        // the FX page shows, yet the Fx tab stays unmarked.
        EXPECT_FALSE(is_tab_marked(tab, EditorTab{7})) << static_cast<int>(tab);
    }
}

TEST(RootView, TheWindowsTickAndEveryResizeAreTheShells) {
    // The mappers return optionals; both events must yield a message, since the result is
    // dereferenced unchecked.
    EXPECT_TRUE(std::holds_alternative<velmar::shell::shell_message::Tick>(
        *tick_message_mapper(toolkit::core::Tick{toolkit::core::Tick::Clock::now()})));
    EXPECT_TRUE(
        std::holds_alternative<velmar::shell::shell_message::WindowResized>(*resize_message_mapper({1575, 1015})));
}

TEST(RootView, TheBrowsersKeys) {
    using toolkit::core::Key;
    using toolkit::core::KeyPressed;
    // Two modifiers are held in each press, so the cases also show that the browser's keys answer
    // regardless of them.
    const auto press = [](Key k, bool repeat = false) {
        return toolkit::core::Event{KeyPressed{std::move(k), {true, true, false, false}, std::nullopt, repeat}};
    };
    struct Case {
        toolkit::core::Event event;
        // Captured means that a widget has already taken the event, Ignored that none has.
        Status status;
        int variant;  // the browser message's index, -1 for none
    };
    // Enter and Escape count only when no widget took them, whereas the arrows step through the
    // list in either case, and on key repeat too. Other keys, key releases and pointer moves give
    // no message.
    const Case cases[] = {
        {press(Key::named(NamedKey::Enter)), Status::Ignored, 3},
        {press(Key::named(NamedKey::Enter)), Status::Captured, -1},
        {press(Key::named(NamedKey::ArrowDown), true), Status::Captured, 5},
        {press(Key::named(NamedKey::ArrowUp)), Status::Ignored, 5},
        {press(Key::named(NamedKey::Escape)), Status::Ignored, 1},
        {press(Key::named(NamedKey::Escape)), Status::Captured, -1},  // an open menu closed on it
        {press(Key::named(NamedKey::Tab)), Status::Ignored, -1},
        {press(Key::character("j")), Status::Ignored, -1},
        {toolkit::core::KeyReleased{Key::named(NamedKey::Escape), {}}, Status::Ignored, -1},
        {toolkit::core::CursorMoved{{3, 3}}, Status::Ignored, -1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The expected numbers are positions in the browser message variant, so reordering its
        // alternatives means changing the table as well.
        const auto m = browser_key_filter(cases[i].event, cases[i].status, {});
        EXPECT_EQ(m ? static_cast<int>(m->index()) : -1, cases[i].variant) << "case " << i;
    }
    // Both arrows give the same alternative, index 5, so the direction has to be read from the
    // message itself.
    EXPECT_TRUE(std::get<browse::Step>(*browser_key_filter(press(Key::named(NamedKey::ArrowDown)), {}, {})).down);
    EXPECT_FALSE(std::get<browse::Step>(*browser_key_filter(press(Key::named(NamedKey::ArrowUp)), {}, {})).down);
}

TEST(RootView, TheBrowsersKeysAreHeardOnlyWhileItIsOpen) {
    lib::KavriPlugin plugin;
    velmar::testing::FakeWindow window;
    // Declared after the plugin and the window whose handles it is given, so it is destroyed
    // before them.
    KavriGui gui(plugin.editor_handles(), window.context(), window.time.clock());
    const auto escape =
        toolkit::core::Event{toolkit::core::KeyPressed{toolkit::core::Key::named(NamedKey::Escape), {}, {}, false}};
    // The browser's, that is: the modulation UI hears Escape too.
    const auto heard = [&] {
        // The subscription is asked for anew on each call, because what it listens to depends on
        // whether the browser is open at that moment.
        std::vector<EditorMessage> out;
        gui.subscription().deliver(escape, Status::Ignored, {}, out);
        // Only messages wrapped for the shell are counted, which leaves out the modulation UI's
        // answer to the same key.
        return std::count_if(out.begin(), out.end(),
                             [](const EditorMessage& m) { return std::holds_alternative<editor_message::Shell>(m); });
    };
    EXPECT_EQ(heard(), 0);
    (void)gui.update(editor_shell_message(velmar::shell::shell_message::Browser{browse::Toggle{0}}));
    // If the toggle had not opened the browser, the count after it would fail without telling why.
    ASSERT_TRUE(gui.shell.browser.open);
    EXPECT_EQ(heard(), 1);
    (void)gui.update(editor_shell_message(velmar::shell::shell_message::Browser{browse::GoBack{}}));
    // GoBack has closed the browser again, so its key listener must be gone with it.
    EXPECT_EQ(heard(), 0);

    // The window's tick and its resizes reach the shell; a window that moves is neither.
    std::vector<EditorMessage> ticks;
    gui.subscription().deliver(toolkit::core::Tick{toolkit::core::Tick::Clock::now()}, Status::Ignored, {}, ticks);
    gui.subscription().deliver(toolkit::core::WindowMoved{{0, 0}}, Status::Ignored, {}, ticks);
    gui.subscription().deliver(toolkit::core::WindowResized{{1000, 700}}, Status::Ignored, {}, ticks);
    // Three events give two messages, so the move produced none. Nothing is filtered out here,
    // unlike in heard, so a second listener answering the tick or the resize would show up too.
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<velmar::shell::shell_message::Tick>(
        std::get<editor_message::Shell>(ticks[0]).message));
}

TEST(RootView, TheModulationAndRackFiltersHearEveryPointerEventAndAnEscapeNoWidgetTook) {
    lib::KavriPlugin plugin;
    velmar::testing::FakeWindow window;
    KavriGui gui(plugin.editor_handles(), window.context(), window.time.clock());
    // The status defaults to Captured, the harder case: a listener that waits for events no widget
    // took would hear nothing.
    const auto heard = [&](toolkit::core::Event e, Status status = Status::Captured) {
        std::vector<EditorMessage> out;
        // Captured by a widget or not, the filters see a pointer event.
        gui.subscription().deliver(e, status, {}, out);
        return out;
    };
    const auto moved = heard(toolkit::core::CursorMoved{{40, 30}});
    // Exactly one message: the rack's filter does not answer a move.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(std::get<editor_message::Modulation>(moved[0]).message,
              velmar::modulation::ModulationMessage(velmar::modulation::CursorMoved{{40, 30}}));
    const auto released = heard(toolkit::core::ButtonReleased{toolkit::core::MouseButton::Left});
    // A release goes to both filters, and the order is part of the check: modulation first, then
    // the rack.
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(std::get<editor_message::Modulation>(released[0]).message,
              velmar::modulation::ModulationMessage(velmar::modulation::MouseReleased{}));
    EXPECT_EQ(std::get<editor_message::FxRack>(released[1]).message,
              velmar::fx_rack::FxRackMessage{velmar::fx_rack::FxRackMessage::MouseReleased{}});
    const toolkit::core::Event escape_key =
        toolkit::core::KeyPressed{toolkit::core::Key::named(NamedKey::Escape), {}, {}, false};
    // The same key is delivered twice, and only the status differs. Taken by a widget, it must not
    // cancel the modulation as well.
    EXPECT_TRUE(heard(escape_key).empty()) << "an open menu closed on it";
    const auto escape = heard(escape_key, Status::Ignored);
    // The browser is closed in this editor, so Escape yields the modulation's Cancel and nothing
    // for the shell.
    ASSERT_EQ(escape.size(), 1u);
    EXPECT_EQ(std::get<editor_message::Modulation>(escape[0]).message,
              velmar::modulation::ModulationMessage(velmar::modulation::Cancel{}));
}

TEST(RootView, SettingsLoadTheEmbeddedFontsWithGeistRegular16) {
    framework::gui::WindowSettings window;
    // The maximum set here is the value looked for at the end, after editor_settings has built its
    // own settings around these rules.
    window.size_rules = {true, editor_min_size, {2400, 1500}, std::nullopt};
    const auto s = editor_settings(window);
    const auto fonts = toolkit::text::embedded_fonts().all();
    ASSERT_EQ(s.app.fonts.size(), 6u);
    // Compares addresses, not contents: the settings must point at the embedded font data itself,
    // in the same order, and hold no copies of it.
    for (std::size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(s.app.fonts[i].data(), fonts[i].data()) << i;
    EXPECT_EQ(s.app.default_font, (toolkit::text::Font{"Geist", toolkit::text::Weight::Normal}));
    EXPECT_EQ(s.app.default_text_size, 16.0f);
    EXPECT_TRUE(s.app.antialiasing);
    EXPECT_EQ(s.size_rules.max, (toolkit::core::Size{2400, 1500}));  // the adapter's rules, carried through
}

}  // namespace
}  // namespace kavri::editor
