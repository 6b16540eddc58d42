// The Main page in the running editor: the model's texts, the highlighted formant, the table
// fallback, and golden images of the pages at both ends of the window's size range.
#include "kavri/src/editor/pages/main_page_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kavri/src/lib/voice_display.h"
#include "kavri/tests/support/editor_window.h"
#include "velmar/src/modulation/routing_row.h"

namespace kavri::editor::pages {
namespace {

using velmar::widgets::Palette;

TEST(MainPage, TheModelNamesTheGrainCardsTextsButBindsTheSameKnobs) {
    testing::EditorWindow editor;
    for (const char* t : {"one formant wave function", "Rise", "Length", "Decay", "Octave"})
        EXPECT_TRUE(editor.shows(t)) << t;
    editor.params().model.set_plain_value_from_double(1);
    editor.tick();
    for (const char* t : {"sin² pulses per period", "Width", "Pulses"}) EXPECT_TRUE(editor.shows(t)) << t;
    EXPECT_FALSE(editor.shows("Rise"));
    EXPECT_STREQ(grain_texts(7).caption, "one formant wave function") << "any other model is FOF";
}

TEST(MainPage, TheDraggedFormantWinsOverTheHoveredOneAndF1IsTheDefault) {
    EXPECT_EQ(highlighted_formant(std::nullopt, std::nullopt), 0u);
    EXPECT_EQ(highlighted_formant(std::nullopt, 3), 3u);
    EXPECT_EQ(highlighted_formant(2, 3), 2u);
    testing::EditorWindow editor;
    // The rows' 12-px labels, not the Vowel card's chips "F1" and "F2".
    const auto label_colour = [&](const std::string& label) {
        for (const auto& t : editor.texts())
            if (t.text == label && t.size == 12) return t.color;
        ADD_FAILURE() << "no row label " << label;
        return toolkit::core::Color{};
    };
    EXPECT_EQ(label_colour("F1"), Palette::text);
    EXPECT_EQ(label_colour("F2"), Palette::text_secondary);
    editor.send(editor_message::HoverStart{3});
    EXPECT_EQ(label_colour("F4"), Palette::text);
    EXPECT_EQ(label_colour("F1"), Palette::text_secondary);
}

TEST(MainPage, ATableOutsideTheFourShowsBass) {
    testing::EditorWindow editor;
    EXPECT_TRUE(editor.shows("Tenor")) << "the Init sound's table";
    editor.params().table.set_plain_value_from_double(3);
    editor.tick();
    EXPECT_TRUE(editor.shows("Soprano"));
}

TEST(MainPage, TheTableMenuHasTheSharedMenuStyle) {
    testing::EditorWindow editor;
    editor.click(editor.text("Tenor").at);
    toolkit::render::Renderer r;
    editor.runtime().draw(r);
    velmar::testing::Scene menu;
    velmar::testing::collect(r.scene().overlay, {}, menu);
    const toolkit::widgets::MenuStyle shared = velmar::modulation::pick_list_menu_style();
    ASSERT_TRUE(menu.has_text("Soprano")) << "the menu is open";
    EXPECT_FALSE(menu.quads_of(std::get<toolkit::core::Color>(shared.background)).empty());
    for (const auto& t : menu.placed_texts) {
        if (t.text == "Bass") {
            EXPECT_EQ(t.color, shared.text_color);
        }
    }
}

// The sounds whose fifth formant lies near 5 kHz: at every window size each badge of the spectrum
// stays inside the spectrum's panel. A badge is a ring 17.2 px across under its number.
TEST(MainPage, TheSpectrumsBadgesStayInsideItsPanel) {
    for (const std::uint8_t preset : {std::uint8_t{24}, std::uint8_t{34}}) {
        for (const toolkit::core::Size size :
             {toolkit::core::Size{900, 580}, toolkit::core::Size{1234, 795}, toolkit::core::Size{1575, 1015}}) {
            testing::EditorWindow editor(size);
            editor.send(editor_shell_message(
                velmar::shell::shell_message::Browser{dorvik::presets::browser_message::Select{preset}}));
            editor.tick();
            const auto scene = editor.scenes().first;
            const std::string where = std::to_string(preset) + " at " + std::to_string(int(size.width));
            int badges = 0;
            for (const auto& ring : scene.quads) {
                if (std::fabs(ring.bounds.width - 17.2f) > 0.01f || std::fabs(ring.bounds.height - 17.2f) > 0.01f ||
                    !(ring.color == Palette::line || ring.color == Palette::accent))
                    continue;
                ++badges;
                // The panel it is drawn on: the smallest dark panel holding its centre.
                std::optional<toolkit::core::Rectangle> panel;
                for (const auto& q : scene.quads)
                    if (q.color == Palette::bg_1 && q.bounds.contains(ring.bounds.center()) &&
                        (!panel || q.bounds.width * q.bounds.height < panel->width * panel->height))
                        panel = q.bounds;
                ASSERT_TRUE(panel) << where;
                EXPECT_GE(ring.bounds.x, panel->x) << where;
                EXPECT_LE(ring.bounds.right(), panel->right()) << where;
            }
            EXPECT_EQ(badges, 5) << where << ": all five formants lie below 5 kHz";
            if (size.width == 900 && preset == 24) editor.expect_golden("editor_main_soprano_ee_900");
        }
    }
}

// A voice sounding at 220 Hz, as the audio thread would publish it.
void sound_a_voice(testing::EditorWindow& editor) {
    auto& d = *editor.plugin.editor_handles().voice_display;
    const float values[lib::voice_display_length] = {220, 1,  0.003f, 0.02f, 0,  0.6f, 0.55f, 700, 80,   0,   1150,
                                                     90,  -5, 2600,   120,   -9, 2900, 130,   -10, 3300, 140, -20};
    d.store_all(values);
    editor.plugin.editor_handles().note_queue->set_held(57);
    for (int i = 0; i < 12; ++i) editor.tick();
}

// Each page at the smallest and the largest window against its golden image; and no two pages
// alike, or a page that failed to show (the Main page again) would pass as a golden of itself.
TEST(EditorPictures, MainModFxAndTheBrowserAtBothSizes) {
    constexpr double max_fraction = 0.002;
    for (const toolkit::core::Size size : {toolkit::core::Size{900, 580}, toolkit::core::Size{1575, 1015}}) {
        const std::string tag = "_" + std::to_string(static_cast<int>(size.width));
        std::vector<std::pair<std::string, toolkit::testing::PngImage>> pages;
        const auto golden = [&](testing::EditorWindow& editor, const std::string& name) {
            pages.emplace_back(name + tag, editor.expect_golden("editor_" + name + tag, max_fraction));
        };
        {
            testing::EditorWindow editor(size);
            golden(editor, "main");
            sound_a_voice(editor);
            golden(editor, "main_held");
        }
        for (const EditorTab tab : {EditorTab::Mod, EditorTab::Fx}) {
            testing::EditorWindow editor(size);
            editor.send(editor_message::SelectTab{tab});
            golden(editor, tab == EditorTab::Mod ? "mod" : "fx");
        }
        testing::EditorWindow editor(size);
        editor.send(
            editor_shell_message(velmar::shell::shell_message::Browser{dorvik::presets::browser_message::Toggle{0}}));
        golden(editor, "browser");

        for (std::size_t i = 0; i < pages.size(); ++i) {
            const auto& [name, picture] = pages[i];
            EXPECT_EQ(picture.width, static_cast<int>(size.width)) << name;
            EXPECT_EQ(picture.height, static_cast<int>(size.height)) << name;
            for (std::size_t j = i + 1; j < pages.size(); ++j) {
                const auto differing = toolkit::testing::differing_pixels(picture, pages[j].second, 0.08);
                EXPECT_GT(static_cast<double>(differing.value_or(0)), max_fraction * picture.width * picture.height)
                    << name << " and " << pages[j].first << " look alike";
            }
        }
    }
}

}  // namespace
}  // namespace kavri::editor::pages
