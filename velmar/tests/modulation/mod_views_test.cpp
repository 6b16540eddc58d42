// The modulation views in a running program: pointer events in through the widgets and the event
// filter, actions out. Controls are found by the texts they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/modulation/mod_page.h"
#include "velmar/src/modulation/modulated_control.h"
#include "velmar/src/modulation/routing_row.h"
#include "velmar/src/modulation/source_views.h"
#include "velmar/tests/support/mod_harness.h"

namespace velmar::modulation {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::DrawnText;
using testing::make_slots;
using testing::ModEl;
using testing::ModHarness;
using toolkit::core::Point;
using toolkit::layout::Length;
using toolkit::layout::px;
using Strings = std::vector<std::string>;
using testing::new_route;

// The overlay flag tells tooltips and hover panels from the page beneath, which may draw the same
// words. The content must match exactly, so "+" does not find "+0.50". The result points into
// `texts` and is valid only as long as that vector.
const DrawnText* find_text(const std::vector<DrawnText>& texts, const std::string& content, bool overlay = false) {
    const auto it = std::find_if(texts.begin(), texts.end(),
                                 [&](const DrawnText& t) { return t.content == content && t.overlay == overlay; });
    return it == texts.end() ? nullptr : &*it;
}

// Where `content` is drawn, a pixel inside its anchor so that a click lands on what draws it.
Point at(ModHarness& h, const std::string& content) {
    // The texts are kept in a local because `t` points into them. A text that is not found records
    // a failure and yields the origin, so the calling test runs on; ASSERT cannot be used in a
    // function that returns a value.
    const auto texts = h.texts();
    const DrawnText* t = find_text(texts, content);
    EXPECT_NE(t, nullptr) << content;
    return t ? Point{t->position.x + 1, t->position.y} : Point{};
}

ModEl sized(ModEl content, float w, float h) {
    return toolkit::widgets::Container<ModulationMessage>(std::move(content)).width(px(w)).height(px(h)).center();
}

// The tile reads the routes from a snapshot taken each time it is built. It needs nothing from the
// ui state, but the parameter keeps its call in line with the other views.
ModEl tile(ModulationUi&, ModMatrixParams& slots, std::uint8_t source, const char* name) {
    return toolkit::widgets::Container<ModulationMessage>(
               mod_source_tile(mod_matrix_snapshot(slots), name, source,
                               toolkit::widgets::Space<ParamMessage>(Length::fill(), px(40))))
        .width(px(280))
        .height(px(120));
}

Strings changes(const ModulationAction& a) { return testing::describe(a); }

// The whole path of a drag: the press picks the source, the moves set the hovered destination, and
// the release turns the two into one action. Slot 1 is used, so the route lands in slot 2 with the
// starting amount 0.5.
TEST(ModViews, DraggingTheLfo1TileOntoADecoratedKnobCreatesTheRoute) {
    FloatParam decay("Decay", 1.0f, FloatRange::skewed(0.1f, 4.0f, 0.3f));
    ModHarness h(make_slots({{0, 3, 1.0f}}), [&](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
        return toolkit::widgets::Row<ModulationMessage>()
            .push(tile(ui, slots, 2, "LFO 1"))
            .push(sized(modulated_knob_view(ui, widgets::Knob(decay).label("Decay"), 7, slots), 100, 100));
    });
    // Both positions are looked up before the press, while the page is at rest.
    const Point grip = at(h, "LFO 1");
    const Point knob = at(h, "Decay");
    h.move_to(grip).press();
    EXPECT_EQ(h.ui.dragged_source, 2);
    // The first move goes 60 px across and 30 px down, far beyond the four pixels that still count
    // as a click; the second reaches the knob.
    h.move_to({grip.x + 60, grip.y + 30}).move_to(knob);
    EXPECT_EQ(h.ui.hovered_destination, 7);
    (void)h.take();
    h.release();
    // The actions of the earlier moves were taken before the release, so what is left here comes
    // from the drop alone.
    const auto actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(changes(actions[0]), new_route(2, 2, 7, "0.5"));
    EXPECT_FALSE(h.ui.dragged_source);
    EXPECT_FALSE(h.ui.armed_source);
    // The harness also applies the action to its slots, so index 1, which is slot 2, now holds the
    // pair.
    EXPECT_EQ(h.slots.slots[1].src.index(), 2);
    EXPECT_EQ(h.slots.slots[1].dst.index(), 7);
    EXPECT_TRUE(h.gui.balanced());
}

TEST(ModViews, AClickOnATileArmsItAndClicksOnAChipToggleTheRoute) {
    ModHarness h(make_slots({{0, 3, 1.0f}}), [](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
        // Destinations are passed as a list of indices; 4 is Vowel F2, which the chip shortens to
        // "F2".
        const DestinationIndex f2[] = {4};
        return toolkit::widgets::Column<ModulationMessage>()
            .push(tile(ui, slots, 2, "LFO 1"))
            .push(destination_chips_view(ui, f2, slots));
    });
    h.click_at(at(h, "LFO 1"));
    EXPECT_EQ(h.ui.armed_source, 2);
    const Point chip = at(h, "F2");
    h.click_at(chip);
    auto actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(changes(actions[0]), new_route(2, 2, 4, "0.5"));
    // The same click now removes the route, because the harness has written the first action into
    // slot 2. Removing means setting the destination to 0, which is Off.
    h.click_at(chip);
    actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(changes(actions[0]), Strings{"Mod 2 Dst=0"});
    EXPECT_EQ(h.ui.armed_source, 2);  // the arm stays for the next destination
}

TEST(ModViews, EachPaletteChipNamesItsSourceInItsTooltip) {
    // Static storage lets the lambda use the array without capturing it. The indices run over all
    // 13 sources in order, matching the pairs below.
    static constexpr std::array<SourceIndex, 13> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ModHarness h(make_slots({}), [](ModulationUi& ui, ModMatrixParams&) -> ModEl {
        return mod_source_palette(ui, toolkit::widgets::Row<ModulationMessage>(), all);
    });
    const std::pair<const char*, const char*> chips[] = {
        {"E1", "Env 1"},      {"E2", "Env 2"},     {"L1", "LFO 1"},      {"L2", "LFO 2"},  {"VL", "Velocity"},
        {"KT", "Key track"},  {"MW", "Mod wheel"}, {"PB", "Pitch bend"}, {"AT", "Aftertouch"},
        {"RN", "Random"},     {"BR", "Breath"},    {"PD", "Pedal"},      {"PL", "Pedal latch"}};
    for (const auto& [code, name] : chips) {
        h.move_to(at(h, code));
        // The chip draws the short code on the page; the full name has to appear in the overlay,
        // so a name drawn on the page would not pass.
        EXPECT_NE(find_text(h.texts(), name, true), nullptr) << code;
    }
}

TEST(ModViews, TheBypassDotSetsBypassAndSaysWhatItDoes) {
    ModHarness h(make_slots({{4, 7, 0.2f}}), [](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
        // Rows are chosen by zero-based slot index, so this shows slot 1 alone.
        const std::size_t used[] = {0};
        return toolkit::widgets::Container<ModulationMessage>(routing_row_view(4, ui, slots, used)).width(px(560));
    });
    const Point dot{12, 12};  // the first 24-px cell of the first row
    h.move_to(dot);
    EXPECT_NE(find_text(h.texts(), "On: click to bypass", true), nullptr);
    h.press().release();
    auto actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    // Switches travel as floats: 1 sets the bypass, and the second click further down sends 0. The
    // click sets the opposite of the slot's present state.
    EXPECT_EQ(actions[0], ModulationAction(ParamMessage::set(h.slots.slots[0].byp, 1.0f)));
    EXPECT_TRUE(h.slots.slots[0].byp.value());
    // One pixel of movement stays inside the same cell and gives the view a new pointer event
    // after the state has changed, before the tooltip is read again.
    h.move_to({13, 12});
    EXPECT_NE(find_text(h.texts(), "Bypassed: click to turn on", true), nullptr);
    h.press().release();
    actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ModulationAction(ParamMessage::set(h.slots.slots[0].byp, 0.0f)));
}

// LFO 1 swings both ways by itself and Velocity one way, and Flip reverses either, so the four
// rows read both, one, one, both.
TEST(ModViews, PolarityShowsBothWaysForBipolarSourcesAndFlipTurnsItOver) {
    // LFO 1 and Velocity, each without and with Flip.
    ModHarness h(
        make_slots({{2, 7, 0.5f}, {2, 8, 0.5f, 0, true}, {4, 9, 0.5f}, {4, 10, 0.5f, 0, true}}),
        [](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
            const std::size_t used[] = {0, 1, 2, 3};
            return toolkit::widgets::Container<ModulationMessage>(routing_row_view(4, ui, slots, used)).width(px(560));
        });
    std::vector<DrawnText> signs;
    // Only texts that are exactly one of the two signs are collected, which leaves out amounts
    // such as "+0.50"; overlay texts are skipped as well.
    for (const DrawnText& t : h.texts())
        if (!t.overlay && (t.content == "\u00B1" || t.content == "+")) signs.push_back(t);
    // Sorting by height puts the signs in row order, whatever order they were drawn in.
    std::sort(signs.begin(), signs.end(), [](const auto& a, const auto& b) { return a.position.y < b.position.y; });
    Strings shown;
    for (const DrawnText& t : signs) shown.push_back(t.content);
    EXPECT_EQ(shown, (Strings{"\u00B1", "+", "+", "\u00B1"}));
    // The count is asserted before signs[0] and signs[1] are used, since the comparison above
    // would let the test run on.
    ASSERT_EQ(signs.size(), 4u);

    h.move_to(signs[0].position);
    EXPECT_NE(find_text(h.texts(), "Swings both ways: click for one way", true), nullptr);
    h.press().release();
    auto actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ModulationAction(ParamMessage::set(h.slots.slots[0].flip, 1.0f)));
    // This position was recorded before the first click and still meets the second row. That slot
    // starts flipped, so its click clears Flip instead of setting it.
    h.move_to(signs[1].position);
    EXPECT_NE(find_text(h.texts(), "Swings one way: click for both", true), nullptr);
    h.press().release();
    actions = h.take();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ModulationAction(ParamMessage::set(h.slots.slots[1].flip, 0.0f)));
}

TEST(ModViews, TheAmpChipsHoverPanelListsItsRoutes) {
    ModHarness h(testing::default_slots(), [](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
        const DestinationIndex amp[] = {3};
        return sized(destination_chips_view(ui, amp, slots), 300, 200);
    });
    // The panel must be absent before the pointer arrives; otherwise finding its lines afterwards
    // would prove nothing about hovering.
    EXPECT_EQ(find_text(h.texts(), "Env 1 \u2192 Amp", true), nullptr);
    h.move_to(at(h, "Amp"));
    const auto texts = h.texts();
    for (const char* line : {"Env 1 \u2192 Amp", "+1.00", "slot 1", "E1"})
        EXPECT_NE(find_text(texts, line, true), nullptr) << line;
    EXPECT_EQ(h.ui.hovered_destination, 3);
    // While a source is armed the panel gives way to the routing.
    h.ui.armed_source = 2;
    // The source was armed by writing the state directly, so another pointer move is sent before
    // the texts are read. The route still exists; only its panel is held back.
    h.move_to(at(h, "Amp"));
    EXPECT_EQ(find_text(h.texts(), "slot 1", true), nullptr);
}

TEST(ModViews, TheRoutingCardCountsSlotsAndAddStopsWhenFull) {
    // The two ends of the count: an empty matrix shows the hint in a muted card and can add, a
    // full one turns the count to the accent colour and cannot.
    const struct {
        std::vector<testing::Route> routes;
        const char* count;
        widgets::Color color;
        bool adds;
        bool hint;
    } cases[] = {
        {{}, "0 / 8 slots", widgets::Palette::text_muted, true, true},
        {{{0, 3, 1}, {1, 4, 1}, {2, 5, 1}, {3, 6, 1}, {4, 8, 1}, {5, 8, 1}, {6, 9, 1}, {7, 10, 1}},
         "8 / 8 slots",
         widgets::Palette::accent,
         false,
         false},
    };
    for (const auto& c : cases) {
        ModHarness h(make_slots(c.routes),
                     [](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
                         // Blank spaces of a fixed height fill the four panels, so the texts
                         // searched for come from the rest of the page.
                         ModPagePanels panels{toolkit::widgets::Space<ParamMessage>(Length::fill(), px(40)),
                                              toolkit::widgets::Space<ParamMessage>(Length::fill(), px(40)),
                                              toolkit::widgets::Space<ParamMessage>(Length::fill(), px(40)),
                                              toolkit::widgets::Space<ParamMessage>(Length::fill(), px(40))};
                         return ui.view(std::move(panels), slots,
                                        toolkit::widgets::Space<ModulationMessage>(px(1), px(1)));
                     },
                     {894, 446});
        const auto texts = h.texts();
        const DrawnText* count = find_text(texts, c.count);
        ASSERT_NE(count, nullptr) << c.count;
        EXPECT_EQ(count->color, c.color);
        EXPECT_EQ(find_text(texts, nothing_routed_text) != nullptr, c.hint);
        // The button is drawn in both cases, as the lookup needs it; when all slots are used its
        // click yields no action.
        h.click_at(at(h, "+ Add"));
        EXPECT_EQ(h.take().size(), c.adds ? 1u : 0u) << c.count;
    }
}

// The fixed route's row ends in "gate" where the others have their remove button: both take the
// same width, so the amount bars and their values line up down the list.
TEST(ModViews, TheRoutingRowsValueColumnLinesUpWithTheFixedRoute) {
    // All three amounts are 0.5 and read "+0.50", so equal text leaves the column as the only
    // possible difference. The first row is the fixed route whatever its amount.
    ModHarness h(make_slots({{0, 3, 0.5f}, {1, 3, 0.5f}, {2, 12, 0.5f}}),
                 [](ModulationUi& ui, ModMatrixParams& slots) -> ModEl {
                     const std::size_t used[] = {0, 1, 2};
                     return sized(routing_row_view(4, ui, slots, used), 600, 120);
                 });
    const auto texts = h.texts();
    // Without this check the test could pass with no fixed row in the list at all.
    ASSERT_NE(find_text(texts, "gate"), nullptr);
    std::vector<float> values;
    for (const auto& t : texts)
        if (t.content == "+0.50") values.push_back(t.position.x);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values[0], values[1]) << "the fixed route's value sits where the others do";
    EXPECT_FLOAT_EQ(values[1], values[2]);
}

TEST(ModViews, TheDragOverlayPinsTheChipBesideThePointer) {
    ModulationUi ui;
    ui.dragged_source = 3;
    ui.cursor = {200, 120};
    // Renders a page under the overlay and returns the bounds of the first quad with a one-pixel
    // border in the dragged source's colour, which marks the chip. Nothing is returned when no
    // such quad was drawn.
    const auto chip_frame = [&](const ModulationUi& state) -> std::optional<toolkit::core::Rectangle> {
        toolkit::app::Offscreen offscreen;
        toolkit::widget::Element<int> page = toolkit::widgets::Space<int>(px(400), px(300));
        // The overlay is generic over the host's message type. The host here uses int, so the
        // mapping turns each modulation message into 0.
        auto root = drag_source_overlay<int>(state, std::move(page), [](ModulationMessage) { return 0; });
        (void)offscreen.render(std::move(root), {400, 300});
        for (const auto& c : offscreen.renderer().scene().base)
            if (const auto* q = std::get_if<toolkit::render::QuadCommand>(&c))
                if (q->quad.border.width == 1 && q->quad.border.color == widgets::Palette::sources[3])
                    return q->quad.bounds;
        return std::nullopt;
    };
    toolkit::testing::load_fonts();
    const auto frame = chip_frame(ui);
    ASSERT_TRUE(frame);
    // The chip's corner sits 12 px right of the pointer and 8 px below it: 200 + 12 = 212 and 120
    // + 8 = 128.
    EXPECT_FLOAT_EQ(frame->x, 212);
    EXPECT_FLOAT_EQ(frame->y, 128);
    EXPECT_FLOAT_EQ(frame->height, 22);
    ui.dragged_source.reset();
    // The cursor position is still set, so it is the dragged source alone that decides whether a
    // chip is drawn.
    EXPECT_FALSE(chip_frame(ui));
}

}  // namespace
}  // namespace velmar::modulation
