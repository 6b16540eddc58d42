// The header and the bottom strip in the running editor: the selector's tag, status and edited
// mark, the wrapping step arrows, the bottom strip unarmed, armed and with a notice, and which
// sizes grow with the UI scale.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>
#include <variant>

#include "dorvik/src/params/enums/mod_source.h"
#include "kavri/src/editor/pages/bottom_panel_view.h"
#include "kavri/src/editor/pages/preset_bar_view.h"
#include "kavri/tests/support/editor_window.h"
#include "toolkit/src/render/renderer.h"

namespace kavri::editor::pages {
namespace {

using velmar::widgets::Palette;

TEST(PresetSelector, TheTagIsTheStatusElseTheTypeInCapitals) {
    EXPECT_EQ(selector_tag(0, std::nullopt), "INIT");
    EXPECT_EQ(selector_tag(0, SelectorStatus{"Copied", false}), "Copied");
    EXPECT_EQ(toggle_value(17, false), 17);
    EXPECT_EQ(toggle_value(17, true), 255) << "going back from an edited sound loads nothing";
}

TEST(Header, ShowsTheSoundsNameTypeStatusAndEditedMark) {
    testing::EditorWindow editor;
    EXPECT_TRUE(editor.shows("Init"));
    EXPECT_EQ(editor.text("INIT").color, Palette::text_muted);
    EXPECT_FALSE(editor.shows("*"));
    for (const char* tab : {"Main", "Mod", "FX"}) EXPECT_TRUE(editor.shows(tab)) << tab;

    editor.gui->shell.set_status(copied_status, false);
    editor.rebuild();
    EXPECT_EQ(editor.text("Copied").color, Palette::text);
    EXPECT_FALSE(editor.shows("INIT"));
    editor.gui->shell.set_status(paste_failed_status, true);
    editor.rebuild();
    EXPECT_EQ(editor.text("Paste failed").color, Palette::accent);
    editor.window.time.advance(std::chrono::seconds(2));
    editor.tick();
    EXPECT_TRUE(editor.shows("INIT")) << "the type returns when the status expires";

    editor.params().vx.set_plain_value_from_double(0.1);
    editor.tick();
    EXPECT_EQ(editor.text("*").color, Palette::accent);
}

// A long name, its edited mark and a status all in the 900-px selector: the status keeps its gap
// (it once ran into the mark, "*Paste failed"); the name and its mark are cut before it instead.
TEST(Header, AStatusKeepsItsGapAfterALongNameAndItsEditedMark) {
    testing::EditorWindow editor;
    editor.params().preset.set_plain_value_from_double(11);  // "Sub-octave Drone"
    editor.params().vx.set_plain_value_from_double(0.1);
    editor.tick();
    for (const auto& [status, error] : {std::pair{paste_failed_status, true}, std::pair{copied_status, false}}) {
        editor.gui->shell.set_status(status, error);
        editor.rebuild();
        const auto name = editor.text("Sub-octave Drone");
        const auto mark = editor.text("*");
        const auto tag = editor.text(std::string(status));
        // Where the name and its mark may show: the clip they are drawn in.
        toolkit::render::Renderer r;
        editor.runtime().draw(r);
        std::optional<toolkit::core::Rectangle> shown;
        for (const auto& c : r.scene().base)
            if (auto* push = std::get_if<toolkit::render::PushClip>(&c);
                push && push->bounds.contains(name.at) && push->bounds.width < 300)
                shown = push->bounds;
        ASSERT_TRUE(shown) << status;
        EXPECT_LE(shown->right() + 4, tag.at.x + 0.01f) << status;
        EXPECT_GT(shown->right(), name.at.x + 60) << status << ": most of the name still shows";
        if (std::string_view(status) == copied_status) {
            EXPECT_LT(mark.at.x + 8, shown->right()) << "with room the mark shows whole";
        }
    }
}

TEST(Header, TheStepArrowsWrapAtBothEndsOfTheList) {
    testing::EditorWindow editor;
    editor.click(editor.text("‹").at + toolkit::core::Vector{0, 2});
    editor.rebuild();
    EXPECT_TRUE(editor.shows("Haunted Wind")) << "before the first comes the last";
    editor.click(editor.text("›").at + toolkit::core::Vector{0, 2});
    editor.rebuild();
    EXPECT_TRUE(editor.shows("Init"));
}

TEST(BottomPanel, UnarmedArmedAndWithANotice) {
    testing::EditorWindow editor;
    for (const char* t : {"Voice", "Play", "E1", "RN", "PL"}) EXPECT_TRUE(editor.shows(t)) << t;
    EXPECT_TRUE(editor.shows(std::string(arming_hint)));

    auto& ui = editor.gui->mod_ui;
    ui.notify("All 8 slots are in use", true, editor.gui->shell.now());
    ui.notice->offers_mod_page = true;
    editor.rebuild();
    EXPECT_EQ(editor.text("All 8 slots are in use").color, Palette::accent);
    EXPECT_TRUE(editor.shows("Mod page"));
    EXPECT_FALSE(editor.shows(std::string(arming_hint))) << "never both";
    const auto at = editor.text("Mod page").at;
    EXPECT_LT(at.x + 40, 900) << "the notice's button fits the window";
    editor.click(at + toolkit::core::Vector{2, 2});
    EXPECT_EQ(editor.gui->tab, EditorTab::Mod);
    editor.send(editor_message::SelectTab{EditorTab::Main});

    ui.notify("Copy failed", true, editor.gui->shell.now());
    editor.rebuild();
    EXPECT_TRUE(editor.shows("Copy failed"));
    EXPECT_FALSE(editor.shows("Mod page")) << "a copy failure offers no Mod page";
    editor.window.time.advance(std::chrono::seconds(5));
    editor.rebuild();
    EXPECT_TRUE(editor.shows(std::string(arming_hint))) << "the hint returns after 4 s";

    ui.armed_source = static_cast<std::uint8_t>(dorvik::params::ModSource::Breath);
    editor.rebuild();
    const auto hint = editor.text("Drag a control to set its Breath amount; click to add or remove it");
    EXPECT_EQ(hint.color, *Palette::source_color(10));
    EXPECT_TRUE(editor.shows("Done"));
    EXPECT_TRUE(editor.shows("Breath")) << "the armed chip names its source";
    EXPECT_FALSE(editor.shows("Voice"));
}

TEST(UiScale, PaddingsAndSpacingsGrowAt175WhileSizesStay) {
    struct Case {
        toolkit::core::Size size;
        float title_x, voice_x;
    };
    // The window's 3-px side padding, then the header's scaled 12 − 3 and the strip's scaled 8.
    for (const Case& c : {Case{{900, 580}, 12, 11}, Case{{1575, 1015}, 21, 17}}) {
        testing::EditorWindow editor(c.size);
        EXPECT_FLOAT_EQ(editor.text("Kavri").at.x, c.title_x) << c.size.width;
        EXPECT_FLOAT_EQ(editor.text("Voice").at.x, c.voice_x) << c.size.width;
        // The header stays 44 high: the title sits on its middle.
        EXPECT_NEAR(editor.text("Kavri").at.y + 0.65f * 16, 22, 1.5f) << c.size.width;
    }
}

}  // namespace
}  // namespace kavri::editor::pages
