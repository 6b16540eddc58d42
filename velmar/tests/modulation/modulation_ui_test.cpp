// The modulation state machine driven by messages alone: clicks against drags, drops, the notice,
// the flash, arming and disarming, add and remove, and the messages it must ignore.
#include <gtest/gtest.h>

#include "velmar/src/modulation/modulation_event_filter.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/tests/support/mod_fixture.h"
#include "velmar/tests/support/script.h"

namespace velmar::modulation {
namespace {

using testing::describe;
using testing::make_slots;
using toolkit::core::Point;
using Strings = std::vector<std::string>;
using testing::new_route;

// A fixed instant stands in for the clock, so the limits for flash and notice can be tested to the
// millisecond without waiting.
constexpr Clock::time_point t0{std::chrono::seconds(1000)};

// The state machine takes the time as an argument and returns the change it wants. It leaves the
// slots as they are, so a test that sends several messages keeps seeing the same routes unless it
// edits them itself.
ModulationAction send(ModulationUi& ui, ModMatrixParams& slots, ModulationMessage m, Clock::time_point now = t0) {
    return ui.update(m, slots, now);
}

// A press on `source` at `from` and a release at `to`, over no destination.
ModulationAction click(ModulationUi& ui, ModMatrixParams& slots, std::uint8_t source, Point from, Point to) {
    (void)send(ui, slots, CursorMoved{from});
    (void)send(ui, slots, SourcePressed{source});
    (void)send(ui, slots, CursorMoved{to});
    // SourcePressed carries no position: the press is placed at the last CursorMoved, which is why
    // `from` is sent first. The release is then judged by the distance from there to `to`.
    return send(ui, slots, MouseReleased{});
}

TEST(ModulationUi, AReleaseWithinFourPixelsOfThePressArmsTheSource) {
    const struct {
        float travel;
        bool arms;
    } cases[] = {{0.0f, true}, {4.0f, true}, {4.01f, false}, {40.0f, false}};
    // Four pixels still count as a click and 4.01 do not. Neither outcome returns an action, and
    // both end the drag; they differ only in whether the source is armed.
    for (const auto& c : cases) {
        auto slots = testing::default_slots();
        ModulationUi ui;
        const auto a = click(ui, slots, 2, {100, 100}, {100 + c.travel, 100});
        EXPECT_TRUE(std::holds_alternative<std::monostate>(a)) << c.travel;
        EXPECT_EQ(ui.armed_source.has_value(), c.arms) << c.travel;
        EXPECT_FALSE(ui.dragged_source) << c.travel;
    }
    // Diagonally the distance counts, not the sum of the sides.
    auto slots = testing::default_slots();
    // The move of 2.8 both ways is about 3.96 px long and still arms, although its sides add up to
    // 5.6.
    ModulationUi ui;
    (void)click(ui, slots, 2, {0, 0}, {2.8f, 2.8f});
    EXPECT_EQ(ui.armed_source, 2);
}

// The same source clicked again disarms. Another source takes over in one click, without a
// disarming click in between.
TEST(ModulationUi, ClicksToggleTheArmAndAnotherSourceTakesIt) {
    auto slots = testing::default_slots();
    ModulationUi ui;
    (void)click(ui, slots, 2, {10, 10}, {10, 10});
    EXPECT_EQ(ui.armed_source, 2);
    (void)click(ui, slots, 2, {10, 10}, {10, 10});
    EXPECT_FALSE(ui.armed_source);
    (void)click(ui, slots, 2, {10, 10}, {10, 10});
    (void)click(ui, slots, 3, {50, 10}, {50, 10});
    EXPECT_EQ(ui.armed_source, 3);
}

TEST(ModulationUi, ADropOnADestinationCreatesTheRouteInTheLowestFreeSlot) {
    auto slots = testing::default_slots();  // slots 7 and 8 free
    ModulationUi ui;
    ui.notify("old", false, t0);
    (void)send(ui, slots, CursorMoved{{10, 10}});
    (void)send(ui, slots, SourcePressed{2});
    (void)send(ui, slots, DestinationEntered{7});
    (void)send(ui, slots, CursorMoved{{11, 10}});  // a click's travel, but over a destination
    // One pixel of travel would arm the source over empty space. The hovered destination is looked
    // at first, so even so short a drag makes a route.
    const auto a = send(ui, slots, MouseReleased{});
    EXPECT_EQ(describe(a), new_route(7, 2, 7, "0.5"));
    EXPECT_FALSE(ui.armed_source);  // the drop did not arm
    EXPECT_FALSE(ui.notice);        // a successful drop clears the notice
    EXPECT_FALSE(ui.dragged_source);
}

TEST(ModulationUi, ANewRouteStartsNeutralWhateverTheFreeSlotHeld) {
    // Slot 2 once held a bypassed, flipped route with a via; its Dst is Off now.
    auto slots = make_slots({{0, 3, 1.0f}, {4, 0, 0.3f, 7, true, true}});
    ModulationUi ui;
    // A slot is free when its destination is Off, whatever its other fields hold. The action
    // therefore writes all six fields, so the old via, flip and bypass cannot carry over into the
    // new route.
    const auto a = ui.create_route(9, 12, slots, t0);
    EXPECT_EQ(describe(a), new_route(2, 9, 12, "0.5"));
}

TEST(ModulationUi, DroppingAPairThatExistsFlashesItsDestinationForThreeSeconds) {
    // A bypassed pair counts as existing too. The drop neither adds a second route nor turns the
    // bypassed one back on.
    for (const bool bypassed : {false, true}) {
        auto slots = make_slots({{0, 3, 1.0f}, {2, 7, 0.4f, 0, false, bypassed}});
        ModulationUi ui;
        const auto a = ui.create_route(2, 7, slots, t0);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(a));
        // The flash runs from the time passed to create_route: it still shows at 2999 ms and is
        // over at exactly 3 s.
        EXPECT_TRUE(ui.is_destination_highlighted(7, slots, t0 + std::chrono::milliseconds(2999)));
        EXPECT_FALSE(ui.is_destination_highlighted(7, slots, t0 + std::chrono::seconds(3)));
        EXPECT_FALSE(ui.is_destination_highlighted(8, slots, t0));
        EXPECT_EQ(slots.slots[1].byp.value(), bypassed);
    }
}

TEST(ModulationUi, WithEverySlotUsedADropPostsTheNoticeAndAddDoesNothing) {
    // None of the eight routes joins source 9 to destination 11, so the drop needs a free slot and
    // cannot fall back on flashing an existing pair.
    auto slots = make_slots({{0, 3, 1}, {1, 4, 1}, {2, 5, 1}, {3, 6, 1}, {4, 7, 1}, {5, 8, 1}, {6, 9, 1}, {7, 10, 1}});
    ModulationUi ui;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.create_route(9, 11, slots, t0)));
    ASSERT_TRUE(ui.notice);
    EXPECT_EQ(ui.notice->text, "All 8 slots are in use: clear one first");
    EXPECT_TRUE(ui.notice->is_error);
    EXPECT_TRUE(ui.notice->offers_mod_page);
    // The notice shows for less than 4 s. Expiry is worked out when it is asked for, so the stored
    // notice stays until something replaces or clears it.
    EXPECT_NE(ui.shown_notice(t0 + std::chrono::milliseconds(3999)), nullptr);
    EXPECT_EQ(ui.shown_notice(t0 + std::chrono::seconds(4)), nullptr);
    EXPECT_TRUE(ui.notice);  // kept, no longer shown
    EXPECT_TRUE(std::holds_alternative<std::monostate>(send(ui, slots, AddRoute{})));

    ui.offer_mod_page_when_full = false;
    (void)ui.create_route(9, 11, slots, t0);
    // The second failed drop builds a new notice, which takes up the changed setting.
    EXPECT_FALSE(ui.notice->offers_mod_page);
    // Opening the page is answered whether or not the notice offered it, and the notice is cleared
    // at the same time.
    EXPECT_TRUE(std::holds_alternative<ShowModPage>(send(ui, slots, OpenModPage{})));
    EXPECT_FALSE(ui.notice);
}

TEST(ModulationUi, AddFromTheDefaultSoundMakesEnv1ToPitchInSlot7) {
    auto slots = testing::default_slots();
    ModulationUi ui;
    // Env 1 reaches only Amp in the default sound, so destination 1 is its lowest free one. Add
    // starts the amount at 0, unlike a drop or an armed click, which start at 0.5.
    EXPECT_EQ(describe(send(ui, slots, AddRoute{})), new_route(7, 0, 1, "0"));

    // A source list starts the search elsewhere; entries past the sources are skipped.
    const std::array<std::uint8_t, 2> list{40, 9};
    // The list is held as a span, so the array must live as long as the ui uses it. Entry 40 is
    // past the last source, 12, and the search goes on to 9.
    ui.source_list = std::span<const std::uint8_t>(list);
    EXPECT_EQ(describe(send(ui, slots, AddRoute{})), new_route(7, 9, 1, "0"));
}

// Add takes the lowest destination the source does not reach yet, into the first free slot.
TEST(ModulationUi, AddSkipsTheDestinationsTheSourceReaches) {
    struct Case {
        const char* what;
        std::vector<testing::Route> routes;
        std::vector<std::string> added;
    };
    // An empty route takes up a place in the list but leaves its slot free. In the last case slot
    // 2 is therefore filled first, while Env 1 reaches 1 and 2 and so gets 3. Routes of other
    // sources never block a destination.
    const std::vector<Case> cases{
        {"Env 1 reaches 1 and 2", {{0, 1, 1}, {0, 2, 1}}, new_route(3, 0, 3, "0")},
        {"another source's route leaves 3 free", {{0, 1, 1}, {0, 2, 1}, {5, 3, 1}}, new_route(4, 0, 3, "0")},
        {"a bypassed route still reaches 2", {{0, 1, 1}, {0, 2, 1, 0, false, true}}, new_route(3, 0, 3, "0")},
        {"a free slot between used ones", {{0, 1, 1}, {}, {0, 2, 1}}, new_route(2, 0, 3, "0")},
    };
    for (const Case& c : cases) {
        auto slots = make_slots(c.routes);
        ModulationUi ui;
        EXPECT_EQ(describe(send(ui, slots, AddRoute{})), c.added) << c.what;
    }
}

TEST(ModulationUi, ArmedClicksOnADestinationCreateAndRemoveAndKeepTheArm) {
    // LFO 1 reaches Grain Decay from slots 2 and 4.
    auto slots = make_slots({{0, 3, 1}, {2, 7, 0.5f}, {4, 8, 0.2f}, {2, 7, -0.3f}});
    ModulationUi ui;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(send(ui, slots, DestinationClicked{7})));  // nothing armed
    ui.armed_source = 2;
    // Every slot that holds the pair is cleared in one click, so no second copy keeps the source
    // connected.
    EXPECT_EQ(describe(send(ui, slots, DestinationClicked{7})), (Strings{"Mod 2 Dst=0", "Mod 4 Dst=0"}));
    // Slots 2 and 4 are still occupied, because the removal above was returned but not applied.
    // The first free slot is therefore 5.
    EXPECT_EQ(describe(send(ui, slots, DestinationClicked{9})), new_route(5, 2, 9, "0.5"));
    EXPECT_EQ(ui.armed_source, 2);
}

TEST(ModulationUi, TheFixedRouteIsNeverRemovedByAClick) {
    ModulationUi ui;
    ui.armed_source = 0;
    auto routed = testing::default_slots();
    // Slot 1 holds the fixed pair, so the click that would normally remove it returns nothing.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(send(ui, routed, DestinationClicked{3})));
    auto unrouted = make_slots({{1, 3, 1.0f}});
    // The protection covers removal only. When the pair is not routed, a click creates it like any
    // other, in the first free slot and at 0.5.
    EXPECT_EQ(describe(send(ui, unrouted, DestinationClicked{3})), new_route(2, 0, 3, "0.5"));
    // Without a fixed route the same click removes it.
    ui.fixed_route = {255, 3};
    // No source has index 255, so this setting matches no route and the slot can be cleared.
    EXPECT_EQ(describe(send(ui, routed, DestinationClicked{3})), Strings{"Mod 1 Dst=0"});
}

TEST(ModulationUi, EscapeEndsTheDragFirstAndDisarmsSecond) {
    auto slots = testing::default_slots();
    ModulationUi ui;
    ui.armed_source = 3;
    (void)send(ui, slots, SourcePressed{2});
    (void)send(ui, slots, Cancel{});
    // One Cancel undoes one thing: the drag goes and the earlier arm survives, until a second
    // Cancel with no drag left clears it.
    EXPECT_FALSE(ui.dragged_source);
    EXPECT_EQ(ui.armed_source, 3);
    (void)send(ui, slots, Cancel{});
    EXPECT_FALSE(ui.armed_source);
}

TEST(ModulationUi, LeavingTheWindowDropsTheDragWithoutARoute) {
    auto slots = testing::default_slots();
    ModulationUi ui;
    (void)send(ui, slots, SourcePressed{2});
    (void)send(ui, slots, DestinationEntered{7});
    (void)send(ui, slots, CursorLeft{});
    // The button may be released after the pointer has left. The drag is already gone by then, so
    // the release neither makes the route to 7 nor counts as a click that arms.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(send(ui, slots, MouseReleased{})));
    EXPECT_FALSE(ui.armed_source);
}

TEST(ModulationUi, RemoveSetsOnlyTheSlotsDestinationOff) {
    auto slots = testing::default_slots();
    ModulationUi ui;
    // The message counts slots from 0 and the parameter names from 1, so index 3 is "Mod 4". The
    // other fields stay, as a new route overwrites them anyway.
    EXPECT_EQ(describe(send(ui, slots, RemoveRoute{3})), Strings{"Mod 4 Dst=0"});
    const ParamMessage m = ParamMessage::set(slots.slots[0].amt, 0.25f);
    EXPECT_EQ(send(ui, slots, m), ModulationAction(m));  // gestures pass through unchanged
}

TEST(ModulationUi, IndicesOutOfTheirRangesAreIgnored) {
    auto slots = testing::default_slots();
    ModulationUi ui;
    // Each index lies just or far outside its range: slots are 0 to 7, sources 0 to 12 and
    // destinations 1 to 37, where 0 is Off and cannot be hovered. The largest size_t is included
    // because adding one to it would wrap to 0.
    for (const ModulationMessage& m :
         {ModulationMessage{RemoveRoute{8}}, ModulationMessage{RemoveRoute{~std::size_t{0}}},
          ModulationMessage{RowEntered{8}}, ModulationMessage{SourcePressed{13}}, ModulationMessage{SourceEntered{255}},
          ModulationMessage{DestinationEntered{0}}, ModulationMessage{DestinationEntered{38}},
          ModulationMessage{DestinationClicked{200}}}) {
        // A source is armed afresh each time, so the click on destination 200 would have something
        // to route if its index were let through.
        ui.armed_source = 0;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(send(ui, slots, m))) << m.index();
    }
    EXPECT_FALSE(ui.hovered_row || ui.dragged_source || ui.hovered_source || ui.hovered_destination);
    // create_route can also be called directly, so it checks source and destination itself and
    // does not rely on the message handling.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.create_route(13, 7, slots, t0)));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ui.create_route(0, 38, slots, t0)));
}

TEST(ModulationUi, HighlightFollowsTheHoveredRowSourceAndDrop) {
    auto slots = testing::default_slots();  // slot 2: Mod wheel → Vibrato Depth; slot 6: Breath → Breath
    ModulationUi ui;
    EXPECT_FALSE(ui.is_destination_highlighted(11, slots, t0));
    (void)send(ui, slots, RowEntered{1});
    // Row 1 is slot 2, whose route goes to destination 11. When the pointer moves between rows,
    // the leave of one may follow the entry of the next, so a leave clears only its own row.
    EXPECT_TRUE(ui.is_destination_highlighted(11, slots, t0));
    (void)send(ui, slots, RowExited{4});  // another row's leave leaves it
    EXPECT_TRUE(ui.is_destination_highlighted(11, slots, t0));
    (void)send(ui, slots, RowExited{1});
    EXPECT_FALSE(ui.is_destination_highlighted(11, slots, t0));

    (void)send(ui, slots, SourceEntered{10});
    // Source 10 drives destination 13 from slot 6, so hovering the source lights where its routes
    // go, without any row being hovered.
    EXPECT_TRUE(ui.is_destination_highlighted(13, slots, t0));
    EXPECT_FALSE(ui.is_destination_highlighted(11, slots, t0));
    (void)send(ui, slots, SourceExited{10});

    // A bypassed slot still shows where the hovered source reaches.
    auto bypassed = make_slots({{4, 9, 0.3f, 0, false, true}});
    ModulationUi hovering;
    (void)send(hovering, bypassed, SourceEntered{4});
    // Hovering shows connections, not sound, so a bypassed route lights its destination too.
    EXPECT_TRUE(hovering.is_destination_highlighted(9, bypassed, t0));
    EXPECT_FALSE(hovering.is_destination_highlighted(8, bypassed, t0));

    (void)send(ui, slots, DestinationEntered{20});
    // Hovering alone lights nothing; the destination becomes a drop target once a source is held.
    // No route to 20 is needed for that.
    EXPECT_FALSE(ui.is_destination_highlighted(20, slots, t0));  // hovered, but nothing dragged
    (void)send(ui, slots, SourcePressed{4});
    EXPECT_TRUE(ui.is_destination_highlighted(20, slots, t0));
}

TEST(ModulationEventFilter, MapsPointerButtonAndEscape) {
    namespace core = toolkit::core;
    // The toolkit's events and the modulation messages share names such as CursorMoved. The alias
    // marks the events, and the unqualified names are the messages.
    EXPECT_EQ(modulation_event_filter(core::CursorMoved{{3, 4}}), ModulationMessage(CursorMoved{{3, 4}}));
    EXPECT_EQ(modulation_event_filter(core::CursorLeft{}), ModulationMessage(CursorLeft{}));
    EXPECT_EQ(modulation_event_filter(core::ButtonReleased{core::MouseButton::Left}),
              ModulationMessage(MouseReleased{}));
    // Without a status argument an event counts as not taken by a widget, so this Escape becomes a
    // Cancel.
    EXPECT_EQ(modulation_event_filter(toolkit::testing::key(core::NamedKey::Escape)), ModulationMessage(Cancel{}));
    // Pointer events count whatever took them; an Escape that a widget took (an open menu closing
    // on it) is no cancel.
    EXPECT_EQ(modulation_event_filter(core::ButtonReleased{core::MouseButton::Left}, core::Status::Captured),
              ModulationMessage(MouseReleased{}));
    EXPECT_FALSE(modulation_event_filter(toolkit::testing::key(core::NamedKey::Escape), core::Status::Captured));
    // Near misses of the mapped events: the right button's release, a press instead of a release,
    // another key, and Escape going up. Mapping Escape on release as well would make one keystroke
    // cancel twice, ending the drag and then disarming.
    for (const core::Event& e :
         {core::Event{core::ButtonReleased{core::MouseButton::Right}}, core::Event{core::ButtonPressed{}},
          core::Event{core::WheelScrolled{}}, core::Event{toolkit::testing::key(core::NamedKey::Enter)},
          core::Event{core::KeyReleased{core::Key::named(core::NamedKey::Escape), {}}},
          core::Event{core::WindowResized{{10, 10}}}})
        EXPECT_FALSE(modulation_event_filter(e)) << e.index();
}

}  // namespace
}  // namespace velmar::modulation
