// The preset browser: its counts, chips and rows for the factory bank, the empty list, and what
// a row press, Enter in the search field and "Clear" do through the running editor.
#include "kavri/src/editor/pages/preset_browser_view.h"

#include <gtest/gtest.h>

#include "dorvik/src/presets/preset_character.h"
#include "kavri/tests/support/editor_window.h"

namespace kavri::editor::pages {
namespace {

using dorvik::presets::PresetBrowserState;
namespace browse = dorvik::presets::browser_message;

// Keeps the chips' order, so one comparison pins every count together with its position; index 0
// is the "All" chip.
std::vector<std::size_t> type_counts(const BrowserContent& c) {
    std::vector<std::size_t> out;
    for (const auto& t : c.types) out.push_back(t.count);
    return out;
}

TEST(BrowserContent, WithoutFiltersEverythingMatchesInTypeOrder) {
    const PresetBrowserState state;
    const BrowserContent c = browser_content(state, 0);
    EXPECT_EQ(c.match_count, "100 of 100");
    EXPECT_FALSE(c.clear_enabled);
    // The thirteen counts after "All" add up to 100 (1 + 8 + 11 + 6 + ... + 9 + 7), so each preset
    // is counted under one type only. A preset added to the bank or moved to another type changes
    // this list.
    EXPECT_EQ(type_counts(c), (std::vector<std::size_t>{100, 1, 8, 11, 6, 8, 8, 6, 5, 5, 15, 11, 9, 7}));
    // An assertion, because the lines below index into the vector; a shorter list must end the
    // test before types[7] is read.
    ASSERT_EQ(c.types.size(), 14u);
    EXPECT_EQ(c.types[0].label, "All");
    EXPECT_TRUE(c.types[0].selected);
    EXPECT_EQ(c.types[7].label, "Percussion");
    std::vector<std::string> characters;
    for (const auto& ch : c.characters) characters.push_back(ch.label);
    EXPECT_EQ(characters, (std::vector<std::string>{"Bright", "Dark", "Short", "Sustained", "Evolving", "Wide"}))
        << "no preset is inharmonic";
    ASSERT_EQ(c.rows.size(), 100u);
    EXPECT_EQ(c.rows[0].name, "Init");
    EXPECT_EQ(c.rows[0].type, "INIT");
    EXPECT_TRUE(c.rows[0].selected);
    // Within a type the rows are not alphabetical: VOSIM comes before Choir and Formant.
    EXPECT_EQ(c.rows[1].name, "VOSIM Bass");
    EXPECT_EQ(c.rows[2].name, "Choir Bass");
    EXPECT_EQ(c.rows[3].name, "Formant Bass");
    EXPECT_EQ(c.rows.back().name, "Haunted Wind");
}

TEST(BrowserContent, OneCharacterCountsAndTwoMustBothBeCarried) {
    struct Case {
        std::uint8_t bit;
        const char* count;
    };
    // The six counts add up to 211, well over 100, since a preset may carry several characters at
    // once.
    for (const Case& c : {Case{0, "27 of 100"}, Case{1, "41 of 100"}, Case{2, "18 of 100"}, Case{3, "39 of 100"},
                          Case{4, "51 of 100"}, Case{5, "35 of 100"}}) {
        PresetBrowserState state;
        // Bit n of the mask stands for chip n: bit 3 gives 0b1000, which is "Sustained" with 39
        // presets. The shift yields an unsigned int, hence the cast back to the mask's type.
        state.character_mask = static_cast<dorvik::presets::PresetTags>(1U << c.bit);
        const BrowserContent content = browser_content(state, 0);
        // Printed as an int because a std::uint8_t would be streamed as a character.
        EXPECT_EQ(content.match_count, c.count) << int(c.bit);
        EXPECT_TRUE(content.clear_enabled);
        EXPECT_TRUE(content.characters[c.bit].on);
    }
    PresetBrowserState both;
    both.character_mask = 0b11;  // bright and dark
    // The two characters narrow the list together. If either one were enough, a row that is only
    // bright would show up here and fail the search for "Dark".
    for (const auto& row : browser_content(both, 0).rows) {
        EXPECT_NE(row.characters.find("Bright"), std::string::npos) << row.name;
        EXPECT_NE(row.characters.find("Dark"), std::string::npos) << row.name;
    }
}

TEST(BrowserContent, ASearchWithoutMatchesLeavesOnlyTheSelectedChipPressable) {
    PresetBrowserState state;
    state.search = "zzzz";
    state.type_filter = 2;  // Lead
    BrowserContent c = browser_content(state, 0);
    EXPECT_EQ(c.match_count, "0 of 100");
    EXPECT_TRUE(c.rows.empty());
    for (const auto& t : c.types) {
        EXPECT_EQ(t.count, 0u) << t.label;
        // A chip that matches nothing can't be pressed, not even "All", but the selected one still
        // can, so the type filter can be taken off again from its own chip.
        EXPECT_EQ(t.pressable(), t.label == "Lead") << t.label;
    }
    EXPECT_TRUE(c.clear_enabled);
    EXPECT_FALSE(browser_filters_empty(state));
    state.search = "  \t";
    // The type has to be reset as well, or the Lead filter alone would keep the filters from being
    // empty and hide what the white space does.
    state.type_filter = dorvik::presets::kAnyType;
    EXPECT_TRUE(browser_filters_empty(state)) << "white space is no search";
}

class BrowserInEditor : public ::testing::Test {
protected:
    testing::EditorWindow editor;
    // Sends a toggle, so it relies on the browser being closed, as it is in the new editor each
    // test gets. The assertion leaves only this helper, not the calling test.
    void open() {
        editor.send(editor_shell_message(velmar::shell::shell_message::Browser{browse::Toggle{0}}));
        ASSERT_TRUE(editor.gui->shell.browser.open);
    }
};

TEST_F(BrowserInEditor, ReplacesThePageAndTheBottomStripButKeepsTheHeader) {
    // Checked before opening too, so that their absence afterwards is the browser's doing.
    EXPECT_TRUE(editor.shows("GRAIN"));
    EXPECT_TRUE(editor.shows("Voice"));
    open();
    EXPECT_FALSE(editor.shows("GRAIN"));
    EXPECT_FALSE(editor.shows("Voice")) << "the bottom strip goes";
    EXPECT_TRUE(editor.shows("Kavri"));
    EXPECT_TRUE(editor.shows("100 of 100"));
    EXPECT_TRUE(editor.shows("TYPE"));
    EXPECT_TRUE(editor.shows("PRESETS"));
    for (const char* hint : {"↑", "↓", "Enter", "Esc", "audition", "keep", "go back", "Character"})
        EXPECT_TRUE(editor.shows(hint)) << hint;
    editor.send(editor_shell_message(velmar::shell::shell_message::Browser{browse::Search{"zzzz"}}));
    EXPECT_TRUE(editor.shows("0 of 100"));
    EXPECT_TRUE(editor.shows(std::string(browser_empty_text)));
}

TEST_F(BrowserInEditor, ARowPressLoadsItsPresetAndKeepsTheBrowserOpen) {
    open();
    editor.click(editor.text("Choir Bass").at + toolkit::core::Vector{4, 4});
    // The expected number is read from the row, not from its position: rows follow type order,
    // which need not be the bank's order. Row 2 is "Choir Bass" when nothing is filtered.
    EXPECT_EQ(editor.params().preset.unmodulated_index(), static_cast<int>(browser_content({}, 0).rows[2].preset));
    EXPECT_TRUE(editor.gui->shell.browser.open);
    editor.rebuild();
    bool accent_row = false;  // the header shows the name too, in the text colour
    for (const auto& t : editor.texts())
        accent_row = accent_row || (t.text == "Choir Bass" && t.color == velmar::widgets::Palette::accent);
    EXPECT_TRUE(accent_row) << "the current row";
}

TEST_F(BrowserInEditor, EnterInTheSearchFieldKeepsOnceAndClearRestoresEverything) {
    open();
    // "Clear" is enabled only while some filter is set, so a search has to come first.
    editor.send(editor_shell_message(velmar::shell::shell_message::Browser{browse::Search{"bass"}}));
    editor.click(editor.text("Clear").at + toolkit::core::Vector{2, 2});
    EXPECT_TRUE(editor.gui->shell.browser.search.empty());
    EXPECT_TRUE(editor.shows("100 of 100"));
    // The field has the focus (the shell focused it when the browser opened; a click makes sure).
    editor.click({450, 80});
    // This only queues the key; process() below delivers it and returns the messages it caused.
    editor.runtime().queue_event(toolkit::testing::key(toolkit::core::NamedKey::Enter));
    // Counted rather than just noted, because a closed browser alone would not reveal a second
    // Keep from the same key press.
    std::size_t keeps = 0;
    for (const auto& m : editor.runtime().process())
        if (const auto* s = std::get_if<editor_message::Shell>(&m))
            if (const auto* b = std::get_if<velmar::shell::shell_message::Browser>(&s->message))
                keeps += std::holds_alternative<browse::Keep>(b->message);
    EXPECT_EQ(keeps, 1u);
    // Keep closes the browser, whereas a row press leaves it open.
    EXPECT_FALSE(editor.gui->shell.browser.open);
}

}  // namespace
}  // namespace kavri::editor::pages
