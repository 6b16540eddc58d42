// Modulation and the effects rack in the running editor: arming from the bottom strip and routing
// by a click on a Main-page knob, a route drawn on its knob and chip, and what the Mod and FX pages
// show.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "kavri/tests/support/editor_window.h"
#include "velmar/src/modulation/mod_page.h"
#include "velmar/src/modulation/routing_row.h"

namespace kavri::editor::pages {
namespace {

using toolkit::core::Vector;
using velmar::widgets::Palette;

// An index into the list of modulation sources. The same number is expected in armed_source and in
// a slot's src, so arming and routing share one numbering.
constexpr std::uint8_t breath = 10;
// An index into the destination list, which is numbered apart from the sources: it is only
// compared with a slot's dst.
constexpr std::uint8_t jitter = 12;

// Scans from slot 0 for the first one whose destination index is 0, whatever its source or amount
// hold. When every slot has a destination the result is slots.size(), which is not a valid index.
std::size_t first_free_slot(testing::EditorWindow& editor) {
    const auto& slots = editor.params().mod.slots;
    std::size_t n = 0;
    while (n < slots.size() && slots[n].dst.unmodulated_index() != 0) ++n;
    return n;
}

TEST(ModulationInTheEditor, AnArmedSourceRoutesToTheMainPageKnobPressedAndDoneDisarms) {
    testing::EditorWindow editor;
    const std::size_t free = first_free_slot(editor);
    // free is used as an index further down, so the test has to stop here if it is out of range.
    ASSERT_LT(free, 8u);
    // Clicks are placed relative to where a label was drawn, so they follow the layout when it
    // moves.
    editor.click(editor.text("BR").at + Vector{2, 2});
    ASSERT_EQ(editor.gui->mod_ui.armed_source, breath) << "a click without travel arms";
    EXPECT_TRUE(editor.shows("Drag a control to set its Breath amount; click to add or remove it"));

    // The knob sits above its label.
    editor.click(editor.text("Jitter").at + Vector{6, -14});
    // free was found before the click, so this also checks that the new route fills the first free
    // slot and not a later one.
    const auto& slot = editor.params().mod.slots[free];
    EXPECT_EQ(slot.src.unmodulated_index(), breath);
    EXPECT_EQ(slot.dst.unmodulated_index(), jitter);
    EXPECT_FLOAT_EQ(slot.amt.unmodulated_value(), 0.5f);
    // A complete gesture is three calls: begin, value and end. A gesture left open would leave a
    // remainder of 1 or 2. Only the number of calls is checked here, not their order.
    EXPECT_EQ(editor.window.gestures.kinds().size() % 3, 0u) << "every gesture begun is ended";
    EXPECT_EQ(editor.gui->mod_ui.armed_source, breath) << "still armed for the next control";

    editor.click(editor.text("Done").at + Vector{2, 2});
    EXPECT_FALSE(editor.gui->mod_ui.armed_source);
    EXPECT_TRUE(editor.shows("Click to arm, or drag onto a control"));
}

TEST(ModulationInTheEditor, ASourceDraggedOntoAKnobFollowsThePointerAndRoutesThere) {
    using toolkit::core::ButtonPressed;
    using toolkit::core::ButtonReleased;
    using toolkit::core::CursorMoved;
    using toolkit::core::MouseButton;
    testing::EditorWindow editor;
    const std::size_t free = first_free_slot(editor);
    const auto knob = editor.text("Jitter").at + Vector{6, -14};
    // ButtonPressed carries no position, so the pointer must be moved onto the chip first.
    editor.event(CursorMoved{editor.text("L1").at + Vector{2, 2}}).event(ButtonPressed{MouseButton::Left});
    // Travel with the button held is what makes this a drag; a press and release on the spot would
    // arm the source instead. The pointer passes 30 above the knob and then lands on it, where the
    // release drops the source.
    editor.event(CursorMoved{knob + Vector{0, -30}}).event(CursorMoved{knob});
    EXPECT_EQ(editor.gui->mod_ui.dragged_source, 2);
    EXPECT_TRUE(editor.shows("LFO 1")) << "the dragged chip rides beside the pointer";
    editor.event(ButtonReleased{MouseButton::Left});
    const auto& slot = editor.params().mod.slots[free];
    EXPECT_EQ(slot.src.unmodulated_index(), 2);
    EXPECT_EQ(slot.dst.unmodulated_index(), jitter);
    EXPECT_FLOAT_EQ(slot.amt.unmodulated_value(), 0.5f);
    EXPECT_FALSE(editor.gui->mod_ui.dragged_source);
    EXPECT_FALSE(editor.gui->mod_ui.armed_source) << "a drop arms nothing";
    // The chip in the strip reads "L1", so the full name is on screen only while the dragged chip
    // is drawn.
    EXPECT_FALSE(editor.shows("LFO 1"));
}

TEST(ModulationInTheEditor, ARouteToAChipDestinationColoursItsLabel) {
    testing::EditorWindow editor;
    EXPECT_EQ(editor.text("F2 Shift").color, Palette::text_dim) << "no route reaches it";
    // The slot is a reference to the live parameter, so the three values set through it are what
    // the rebuilt view reads.
    auto& slot = editor.params().mod.slots[first_free_slot(editor)];
    slot.src.set_plain_value_from_double(3);
    slot.dst.set_plain_value_from_double(14);
    slot.amt.set_plain_value_from_double(0.4);
    // The values were written straight into the parameters and not sent as a message, so the view
    // is rebuilt before its colours are read again.
    editor.rebuild();
    EXPECT_EQ(editor.text("F2 Shift").color, Palette::text_secondary);
    for (const char* chip : {"F1", "Shift", "Pitch", "Pan", "Amp"}) EXPECT_TRUE(editor.shows(chip)) << chip;
}

TEST(ModPage, ShowsTheSourceColumnsTheRoutingListAndThePlayStrip) {
    testing::EditorWindow editor;
    editor.send(editor_message::SelectTab{EditorTab::Mod});
    for (const char* t :
         {"ENV 1", "ENV 2", "LFO 1", "LFO 2", "ROUTING", "+ Add", "PLAY", "Bend", "Vel sens", "Vel curve"})
        EXPECT_TRUE(editor.shows(t)) << t;
    EXPECT_TRUE(editor.shows("Voice")) << "the bottom strip stays";
    EXPECT_FALSE(editor.shows("SPECTRUM"));
}

// The Via menu of the routing list's third row has more room above than below it and opens
// upwards: it may cover the page, but not the tab strip (whose "Mod" tab is the one under it).
TEST(ModPage, AViaMenuOpenedUpwardsKeepsBelowTheTabStrip) {
    // The second size is the first times 1.75 both ways (900 to 1575, 580 to 1015), so the same
    // layout is tried small and large.
    for (const toolkit::core::Size size : {toolkit::core::Size{900, 580}, toolkit::core::Size{1575, 1015}}) {
        testing::EditorWindow editor(size);
        editor.send(editor_message::SelectTab{EditorTab::Mod});
        const auto tab = editor.text("Mod").at;
        // The lowest edge of the quads behind the "Mod" label. The height limit of 60 leaves out
        // taller backgrounds that contain the label too.
        float strip_bottom = 0;
        for (const auto& q : editor.scenes().first.quads)
            if (q.bounds.contains(tab) && q.bounds.height < 60) strip_bottom = std::max(strip_bottom, q.bounds.bottom());
        // With no matching quad strip_bottom would stay 0, and the comparison with the menu's top
        // at the end would prove nothing.
        ASSERT_GT(strip_bottom, tab.y) << size.width;
        // The Via fields show "—"; the third row's is the third from the top in the left column.
        std::vector<toolkit::core::Point> vias;
        for (const auto& t : editor.texts())
            if (t.text == "\u2014" && t.at.x < size.width / 2) vias.push_back(t.at);
        // Texts come in drawing order, which need not run down the page; sorted by height, index 2
        // is the third row.
        std::sort(vias.begin(), vias.end(), [](auto a, auto b) { return a.y < b.y; });
        ASSERT_GE(vias.size(), 3u);
        editor.click(vias[2] + Vector{2, 0});
        // The first scene is the page, the second the overlay drawn over it. It is held by value,
        // so the positions read below all come from the open menu, even after a click changes the
        // editor.
        const auto overlay = editor.scenes().second;
        ASSERT_FALSE(overlay.quads.empty()) << size.width << ": the menu is open";
        // The first quad of the overlay is taken as the menu's panel, and its bounds stand for the
        // whole menu.
        const auto menu = overlay.quads.front().bounds;
        // y grows downwards, so a bottom edge smaller than the field's y means the menu lies
        // entirely above the field.
        EXPECT_LT(menu.bottom(), vias[2].y) << size.width << ": it opens upwards, over the page";
        EXPECT_GE(menu.y, strip_bottom) << size.width << ": it keeps below the tab strip";
        EXPECT_TRUE(std::any_of(overlay.placed_texts.begin(), overlay.placed_texts.end(),
                                [](const auto& t) { return t.text == "\u00D7 L1"; }))
            << size.width << ": its options are shown";
        if (size.width == 900) editor.expect_golden("editor_mod_via_menu_900");
        // Its options answer where they are drawn, and a choice closes it.
        const auto l1 = std::find_if(overlay.placed_texts.begin(), overlay.placed_texts.end(),
                                     [](const auto& t) { return t.text == "\u00D7 L1"; });
        editor.click(l1->at + Vector{2, 0});
        // The third row edits slot 2. The Via list has its own numbering: L1 is option 3 here,
        // while the drag test gets 2 for the same LFO as a source.
        EXPECT_EQ(editor.params().mod.slots[2].via.unmodulated_index(), 3u) << size.width;
        EXPECT_TRUE(editor.scenes().second.quads.empty()) << size.width;
    }
}

// A destination far down the list: its menu opens scrolled to it, marked, within the page, and the
// rows around it answer where they are drawn.
TEST(ModPage, ADestinationMenuOpensAtTheCurrentDestinationMarked) {
    constexpr std::uint8_t drive = 18;  // "FX Distortion Drive"
    const toolkit::widgets::MenuStyle style = velmar::modulation::pick_list_menu_style();
    for (const toolkit::core::Size size : {toolkit::core::Size{900, 580}, toolkit::core::Size{1575, 1015}}) {
        testing::EditorWindow editor(size);
        const std::size_t free = first_free_slot(editor);
        ASSERT_LT(free, 8u);
        auto& slot = editor.params().mod.slots[free];
        slot.src.set_plain_value_from_double(1);
        slot.dst.set_plain_value_from_double(drive);
        slot.amt.set_plain_value_from_double(0.5);
        // The route is in place before the page is selected, so the Mod page has a row with this
        // destination to show.
        editor.send(editor_message::SelectTab{EditorTab::Mod});
        // The field's text is cut short with "…".
        std::optional<toolkit::core::Point> field;
        // The name is matched by its beginning, since the cut text never equals the full "FX
        // Distortion Drive".
        for (const auto& t : editor.scenes().first.placed_texts)
            if (t.text.rfind("FX Dist", 0) == 0) field = t.at;
        ASSERT_TRUE(field) << size.width << ": the row shows its destination";
        editor.click(*field + Vector{2, 0});
        const auto overlay = editor.scenes().second;
        ASSERT_FALSE(overlay.quads.empty()) << size.width << ": the menu is open";
        const auto menu = overlay.quads.front().bounds;
        std::vector<velmar::testing::DrawnText> marked;
        // The marked option is recognised by its text colour alone, so the style's selected colour
        // must differ from that of the other options.
        for (const auto& t : overlay.placed_texts)
            if (t.color == style.selected_text_color) marked.push_back(t);
        ASSERT_EQ(marked.size(), 1u) << size.width << ": one option marked";
        EXPECT_EQ(marked[0].text, "FX Distortion Drive") << size.width;
        EXPECT_GT(marked[0].at.y, menu.y) << size.width << ": in view";
        EXPECT_LT(marked[0].at.y, menu.bottom()) << size.width << ": in view";
        // At 900 × 580 the list is longer than the room; at the largest size it fits whole.
        if (size.width == 900) {
            // Options scrolled out of view are not among the placed texts, so a missing "Pitch"
            // shows that the list did not open at its top.
            EXPECT_TRUE(std::none_of(overlay.placed_texts.begin(), overlay.placed_texts.end(), [](const auto& t) {
                return t.text == "Pitch";
            })) << "scrolled from the top";
            editor.expect_golden("editor_mod_destination_menu_900");
        }
        const auto tone = std::find_if(overlay.placed_texts.begin(), overlay.placed_texts.end(),
                                       [](const auto& t) { return t.text == "FX Distortion Tone"; });
        // tone is dereferenced by the click, so the test must stop if the option was not drawn.
        ASSERT_NE(tone, overlay.placed_texts.end()) << size.width;
        editor.click(tone->at + Vector{2, 0});
        // Tone follows Drive in the list, so 18 becomes 19. A click resolved without the scroll
        // offset would pick some other row.
        EXPECT_EQ(slot.dst.unmodulated_index(), drive + 1u) << size.width;
        EXPECT_TRUE(editor.scenes().second.quads.empty()) << size.width << ": a choice closes it";
    }
}

TEST(FxPage, ShowsTheChainAndTheSelectedEffectForEveryTabAbove1) {
    // 5 has no name in EditorTab; it stands for the tab numbers above 1 that share the FX page.
    for (const EditorTab tab : {EditorTab::Fx, EditorTab{5}}) {
        // A new editor for each tab, so nothing the first one showed can satisfy the second round.
        testing::EditorWindow editor;
        editor.send(editor_message::SelectTab{tab});
        EXPECT_TRUE(editor.shows("CHAIN")) << static_cast<int>(tab);
        EXPECT_TRUE(editor.shows("DISTORTION")) << static_cast<int>(tab);
    }
}

}  // namespace
}  // namespace kavri::editor::pages
