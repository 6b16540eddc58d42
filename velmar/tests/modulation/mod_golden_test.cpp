// Golden images of the Mod page with the default sound, still and with a source dragged over it,
// and with more destinations on one source than its tile's header has room to name.
#include <gtest/gtest.h>

#include <algorithm>

#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/modulation/mod_texts.h"
#include "velmar/src/modulation/source_views.h"
#include "velmar/tests/support/golden.h"
#include "velmar/tests/support/mod_harness.h"

namespace velmar::modulation {
namespace {

using testing::ModEl;
using testing::ModHarness;
using testing::SourceGroups;
using toolkit::layout::Length;
using toolkit::layout::px;

// The page as the editor's root shows it: on the window background, with the drag overlay.
ModHarness::View mod_page(SourceGroups& groups) {
    return [&groups](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
        toolkit::widgets::ContainerStyle backdrop;
        backdrop.background = widgets::Palette::bg_1;
        ModEl page = toolkit::widgets::Container<ModulationMessage>(
                         ui.view(groups.panels(), slots, toolkit::widgets::Space<ModulationMessage>(px(1), px(1))))
                         .padding(toolkit::core::Padding(6))
                         .width(Length::fill())
                         .height(Length::fill())
                         .style(backdrop);
        return drag_source_overlay<ModulationMessage>(ui, std::move(page), [](ModulationMessage m) { return m; });
    };
}

TEST(ModGolden, TheModPageWithTheDefaultSound) {
    SourceGroups groups;
    ModHarness h(testing::default_slots(), mod_page(groups), {894, 446});
    const auto texts = h.texts();
    for (const char* expected : {"→ Amp", "6 / 8 slots", "+ Add", "gate", "ROUTING"})
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.content == expected; }))
            << expected;
    testing::expect_golden(h, "mod_page");
}

// LFO 1 with six routes: its header names what fits, up to a whole name, and says there is more.
TEST(ModGolden, ALongDestinationListEndsAtAWholeNameWithAnEllipsis) {
    SourceGroups groups;
    ModHarness h(testing::make_slots({{2, 5, 0.3f}, {2, 6, 0.2f}, {2, 7, 0.2f}, {2, 8, 0.1f}, {2, 9, 0.1f},
                                      {2, 10, 0.1f}, {0, 3, 1.0f}}),
                 mod_page(groups), {894, 446});
    const std::string all = destination_names_of_source(mod_matrix_snapshot(h.slots), 2);
    ASSERT_EQ(all, "\u2192 Vowel F1, Formant Shift, Grain Decay, Grain Rise, Grain Length, Grain Octave");
    const auto texts = h.texts();
    const auto names = std::find_if(texts.begin(), texts.end(),
                                    [](const auto& t) { return t.content.starts_with("\u2192 Vowel F1"); });
    ASSERT_NE(names, texts.end());
    const std::string& shown = names->content;
    const std::string ending = ", \u2026";
    ASSERT_TRUE(shown.ends_with(ending)) << shown;
    const std::size_t kept = shown.size() - ending.size();
    EXPECT_EQ(all.substr(0, kept), shown.substr(0, kept)) << shown;
    EXPECT_EQ(all.compare(kept, 2, ", "), 0) << shown << ": cut at the end of a name";
    testing::expect_golden(h, "mod_page_long_destinations");
}

TEST(ModGolden, TheDraggedSourcesChipFollowsThePointer) {
    SourceGroups groups;
    ModHarness h(testing::default_slots(), mod_page(groups), {894, 446});
    const auto texts = h.texts();
    const auto lfo1 = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.content == "LFO 1"; });
    ASSERT_NE(lfo1, texts.end());
    h.move_to({lfo1->position.x + 1, lfo1->position.y}).press().move_to({300, 200});
    ASSERT_EQ(h.ui.dragged_source, 2);
    testing::expect_golden(h, "mod_drag_overlay");
}

}  // namespace
}  // namespace velmar::modulation
