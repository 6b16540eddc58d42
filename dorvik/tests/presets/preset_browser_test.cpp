/*
 * Exercises the preset browser as plain state plus an update function: a PresetBrowserState is
 * filled in directly or changed by messages, filtered_presets turns it into the visible list, and
 * preset_browser_update returns what to load. Expected lists are literal names and bank positions,
 * so a renamed, retagged or moved preset shows up here. Within the toggle and filter tests one
 * state runs through a chain of messages, so a step depends on the ones before it. The currently
 * loaded preset isn't part of the state; it is passed in with each message.
 */
#include "dorvik/src/presets/preset_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorvik/src/presets/preset_search.h"
#include "dorvik/src/presets/preset_type.h"

namespace dorvik::presets {
namespace {

using params::FactoryPreset;
namespace msg = browser_message;

// Copies the names into owned strings, so a list compares by text and a failure prints names. The
// order of the input is kept, because the tests check the grouping as well as the matches.
std::vector<std::string> names(const std::vector<FactoryPreset>& list) {
    std::vector<std::string> out;
    for (const auto p : list) {
        out.emplace_back(preset_name(p));
    }
    return out;
}

// Turns presets into bank positions, which lets an expected order be written as plain numbers.
std::vector<int> indices(const std::vector<FactoryPreset>& list) {
    std::vector<int> out;
    for (const auto p : list) {
        out.push_back(static_cast<int>(p));
    }
    return out;
}

// Builds a state with the browser still closed and no type filter. The default mask of 0 puts no
// limit on character.
PresetBrowserState with_search(std::string search, PresetTags mask = 0) {
    PresetBrowserState s;
    s.search = std::move(search);
    s.character_mask = mask;
    return s;
}

// The same bits that ToggleCharacter{1} and ToggleCharacter{5} flip in the mask further down.
constexpr PresetTags kDark = tag_bit(PresetCharacter::Dark);
constexpr PresetTags kWide = tag_bit(PresetCharacter::Wide);

TEST(PresetBrowser, InitialStateListsAllGroupedByType) {
    const PresetBrowserState s;
    EXPECT_FALSE(s.open);
    EXPECT_EQ(s.previous, kNoPreset);
    EXPECT_EQ(s.type_filter, kAnyType);
    const auto list = filtered_presets(s);
    // Has to end the test on failure: begin() + 30 and list[93] below would be out of range in a
    // short list.
    ASSERT_EQ(list.size(), 100u);
    // One Init, eight basses, eleven leads, six keys and the first four plucks: 1 + 8 + 11 + 6 + 4
    // = 30. Inside a group the bank positions rise, which is why 19 comes before 66.
    const std::vector<int> head = {0,  19, 66, 67, 68, 69, 70, 71, 72, 9,  17, 20, 58, 59, 60,
                                   61, 62, 63, 64, 65, 73, 74, 75, 76, 77, 78, 14, 15, 16, 53};
    const auto all = indices(list);
    EXPECT_EQ(std::vector<int>(all.begin(), all.begin() + 30), head);
    EXPECT_EQ(all.back(), 99);
    // Seven presets are of type FX, so they fill places 93 to 99.
    EXPECT_EQ(list[93], static_cast<FactoryPreset>(18));  // FX starts with VOSIM Robot
}

// Terms are split at white space, compared without regard to case, and must all match, in whatever
// order. A term may sit inside the name, the type name or a character name: "dark pad" finds
// Cathedral Ooh through its tag and type, while "short bell" finds Cowbell Grain, a percussion
// sound, through the middle of its name.
TEST(PresetBrowser, SearchExamples) {
    const struct {
        std::string search;
        PresetTags mask;
        std::vector<std::string> expected;
    } cases[] = {
        {"bass",
         0,
         {"VOSIM Bass", "Choir Bass", "Formant Bass", "Wah Bass", "Sub Grain Bass", "Growl Bass", "Talking Bass",
          "Pluck Bass", "Bass Choir", "Bass Profundo"}},
        {"BASS  choir", 0, {"Choir Bass", "Bass Choir"}},
        {"dark pad", 0, {"Cathedral Ooh", "Frozen Breath", "Dusk Choir"}},
        {"short bell", 0, {"Music Box", "Cowbell Grain"}},
        {"ee", 0, {"Formant Sweep", "Reed Keys", "Soprano Ee", "Celestial Ee"}},
        {"vosim", kDark, {"VOSIM Bass"}},
    };
    // The mask narrows the search further: of the VOSIM sounds, VOSIM Bass is the one tagged Dark.
    for (const auto& c : cases) {
        EXPECT_EQ(names(filtered_presets(with_search(c.search, c.mask))), c.expected) << c.search;
    }
}

TEST(PresetBrowser, WideMaskEqualsWideSearch) {
    const auto by_mask = filtered_presets(with_search("", kWide));
    EXPECT_EQ(by_mask.size(), 35u);
    // Holds because no preset name or type name contains "wide"; a preset named so without the tag
    // would be found by the search alone.
    EXPECT_EQ(by_mask, filtered_presets(with_search("wide")));
    // A blank search is no term; unusual white space separates terms.
    EXPECT_EQ(filtered_presets(with_search(" \t\xE2\x80\x83\n", kWide)), by_mask);
    // The literal is in two pieces because a hex escape takes in the hex digits that follow it, so
    // the c of choir would join \x80. The E after \xAA below needs the same split.
    EXPECT_EQ(names(filtered_presets(with_search("bass\xE3\x80\x80"
                                                 "choir"))),
              (std::vector<std::string>{"Choir Bass", "Bass Choir"}));
    // Lower-casing is Unicode-wide: the Kelvin sign lowers to k.
    EXPECT_EQ(filtered_presets(with_search("\xE2\x84\xAA"
                                           "EYS")),
              filtered_presets(with_search("keys")));
}

TEST(PresetBrowser, TypeFilterComesWithTheSearch) {
    PresetBrowserState s = with_search("bass");
    s.type_filter = static_cast<std::uint8_t>(PresetType::Vocal);
    EXPECT_EQ(names(filtered_presets(s)), (std::vector<std::string>{"Bass Choir", "Bass Profundo"}));
    // The chip counts ignore the type filter.
    EXPECT_EQ(search_matching_presets(s.presets, s).size(), 10u);
}

TEST(PresetBrowser, Step) {
    PresetBrowserState s;
    s.type_filter = static_cast<std::uint8_t>(PresetType::Bass);  // 19, 66..72
    const struct {
        std::uint8_t current;
        bool down;
        std::uint8_t expected;
    } cases[] = {
        {72, true, 19}, {19, false, 72}, {19, true, 66},  {70, false, 69},
        {5, true, 19},  {5, false, 19},  {255, true, 19},
    };
    // Walking wraps at both ends: down from 72 gives 19, up from 19 gives 72. Preset 5 isn't in
    // the bass list, so both directions land on its first entry, and the byte 255 does the same
    // going down.
    for (const auto& c : cases) {
        EXPECT_EQ(preset_browser_update(s, msg::Step{c.down}, c.current).load, c.expected)
            << int(c.current) << (c.down ? " down" : " up");
    }
    EXPECT_FALSE(s.open);

    // Nothing passes the filters: the whole grouped list is walked.
    s.search = "no such preset";
    // The Bass filter is still set, yet it is dropped together with the search. In the grouped
    // list 19 follows 0, and 99 is the last entry.
    EXPECT_EQ(preset_browser_update(s, msg::Step{true}, 0).load, 19);
    EXPECT_EQ(preset_browser_update(s, msg::Step{false}, 0).load, 99);
    EXPECT_EQ(preset_browser_update(s, msg::Step{true}, 99).load, 0);
}

TEST(PresetBrowser, ToggleKeepAndGoBack) {
    PresetBrowserState s;
    // Opening stores the byte in the message as the preset to go back to.
    auto u = preset_browser_update(s, msg::Toggle{8}, 8);
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.previous, 8);
    EXPECT_EQ(u.load, kNoPreset);
    ASSERT_TRUE(u.task.has_value());
    EXPECT_EQ(u.task->widget_id, "preset-browser-search");

    // Go back right after opening loads nothing.
    u = preset_browser_update(s, msg::GoBack{}, 8);
    // The current preset equals previous, so there is nothing to restore. Closing this way also
    // forgets previous, unlike closing with Toggle.
    EXPECT_FALSE(s.open);
    EXPECT_EQ(s.previous, kNoPreset);
    EXPECT_EQ(u.load, kNoPreset);

    // Audition, then go back to the sound of the opening.
    (void)preset_browser_update(s, msg::Toggle{8}, 8);
    // Select leaves previous at 8, so going back from 12 can still restore it.
    EXPECT_EQ(preset_browser_update(s, msg::Select{12}, 8).load, 12);
    u = preset_browser_update(s, msg::GoBack{}, 12);
    EXPECT_EQ(u.load, 8);
    EXPECT_FALSE(u.task.has_value());

    // Toggle on an open browser closes without loading and keeps filters and previous.
    (void)preset_browser_update(s, msg::Toggle{3}, 3);
    (void)preset_browser_update(s, msg::Search{"bass"}, 3);
    (void)preset_browser_update(s, msg::ToggleCharacter{1}, 3);
    u = preset_browser_update(s, msg::Toggle{40}, 40);
    EXPECT_FALSE(s.open);
    EXPECT_EQ(u.load, kNoPreset);
    EXPECT_FALSE(u.task.has_value());
    EXPECT_EQ(s.previous, 3);
    EXPECT_EQ(s.search, "bass");
    EXPECT_EQ(s.character_mask, kDark);

    // Keep while closed does nothing.
    EXPECT_EQ(preset_browser_update(s, msg::Keep{}, 40).load, kNoPreset);

    // Keep with the loaded preset in the list loads nothing; filtered out loads the first match.
    (void)preset_browser_update(s, msg::Toggle{68}, 68);
    EXPECT_EQ(preset_browser_update(s, msg::Keep{}, 68).load, kNoPreset);  // Wah Bass is Dark
    EXPECT_FALSE(s.open);
    (void)preset_browser_update(s, msg::Toggle{40}, 40);
    // The search for bass and the Dark filter are still set from above. Preset 40, Aurora, is a
    // pad and fails them, so the first match, 19, is loaded.
    EXPECT_EQ(preset_browser_update(s, msg::Keep{}, 40).load, 19);
    EXPECT_FALSE(s.open);
    // An empty filtered list only closes.
    (void)preset_browser_update(s, msg::Toggle{40}, 40);
    (void)preset_browser_update(s, msg::Search{"zzz"}, 40);
    EXPECT_EQ(preset_browser_update(s, msg::Keep{}, 40).load, kNoPreset);
    EXPECT_FALSE(s.open);
}

TEST(PresetBrowser, FiltersAndClear) {
    PresetBrowserState s;
    (void)preset_browser_update(s, msg::Toggle{0}, 0);
    (void)preset_browser_update(s, msg::SetType{static_cast<std::uint8_t>(PresetType::Pad)}, 0);
    (void)preset_browser_update(s, msg::ToggleCharacter{5}, 0);
    (void)preset_browser_update(s, msg::ToggleCharacter{1}, 0);
    (void)preset_browser_update(s, msg::ToggleCharacter{1}, 0);
    (void)preset_browser_update(s, msg::ToggleCharacter{40}, 0);  // no such bit: ignored
    (void)preset_browser_update(s, msg::Search{"vowel"}, 0);
    // Toggling character 1 twice cancels out, so just the bit of character 5 is left.
    EXPECT_EQ(s.character_mask, kWide);
    // The filters apply together: Vowel Strings is Wide and matches the search too, but its type
    // keeps it out.
    EXPECT_EQ(names(filtered_presets(s)), (std::vector<std::string>{"Vowel Morph", "Vowel Tide"}));
    (void)preset_browser_update(s, msg::Clear{}, 0);
    EXPECT_TRUE(s.search.empty());
    EXPECT_EQ(s.character_mask, 0);
    EXPECT_EQ(s.type_filter, kAnyType);
    // Clear resets the three filters but not the session: the browser stays open and GoBack still
    // has its target.
    EXPECT_TRUE(s.open);
    EXPECT_EQ(s.previous, 0);
    // Select of a byte beyond the bank loads nothing.
    EXPECT_EQ(preset_browser_update(s, msg::Select{100}, 0).load, kNoPreset);
    EXPECT_EQ(preset_browser_update(s, msg::Select{99}, 0).load, 99);
}

}  // namespace
}  // namespace dorvik::presets
