// How far routes move a control (the ring's ends), and everything a knob's decoration takes from
// the routes and the modulation state: ring, colours, live dot, ring drag, tint, route batches.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/src/params/float_range.h"
#include "velmar/src/modulation/knob_decoration.h"
#include "velmar/src/modulation/mod_ring.h"
#include "velmar/tests/support/mod_fixture.h"

namespace velmar::modulation {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::describe;
using testing::make_slots;
using testing::Route;
using Strings = std::vector<std::string>;

// Each row lists its routes in slot order, with the fields source, destination, amount, via, flip
// and bypass, and the reach expected at destination 7. A via is a source index plus one and 0
// means none, so via 7 is source 6.
TEST(ModRing, ExtentOfTheRoutesToADestination) {
    using P = std::pair<float, float>;
    const struct {
        const char* what;
        std::vector<Route> routes;
        // An empty extent differs from {0, 0}: without a route the knob draws no ring, while a
        // bypassed route keeps one that has shrunk to a dot.
        std::optional<P> ext;
    } cases[] = {
        {"no route", {{0, 3, 1.0f}}, std::nullopt},
        {"LFO 1 is two-sided", {{2, 7, 0.5f}}, P{-0.5f, 0.5f}},
        {"Env 1 one-sided, a negative amount swaps", {{0, 7, -0.5f}}, P{-0.5f, 0.0f}},
        {"flip makes Velocity two-sided", {{4, 7, 0.5f, 0, true}}, P{-0.5f, 0.5f}},
        {"flip makes an LFO one-sided", {{3, 7, 0.5f, 0, true}}, P{0.0f, 0.5f}},
        {"a bipolar via", {{0, 7, 1.0f, 4}}, P{-1.0f, 1.0f}},  // LFO 2
        {"a unipolar via", {{0, 7, 1.0f, 7}}, P{0.0f, 1.0f}},  // Mod wheel
        {"the via is never flipped", {{2, 7, 1.0f, 7, true}}, P{0.0f, 1.0f}},
        {"bypassed: present, no reach", {{2, 7, 0.5f, 0, false, true}}, P{0.0f, 0.0f}},
        {"routes add up", {{2, 7, 0.5f}, {0, 7, 0.25f}, {2, 8, 1.0f}}, P{-0.5f, 0.75f}},
    };
    // In the last row LFO 1 spans -0.5 to 0.5 and Env 1 adds 0 to 0.25, so the lows sum to -0.5
    // and the highs to 0.75. The route to destination 8 adds nothing.
    for (const auto& c : cases) {
        const auto ext = mod_ring_extent(mod_matrix_snapshot(make_slots(c.routes)), 7);
        ASSERT_EQ(ext.has_value(), c.ext.has_value()) << c.what;
        if (!ext) continue;
        EXPECT_FLOAT_EQ(ext->first, c.ext->first) << c.what;
        EXPECT_FLOAT_EQ(ext->second, c.ext->second) << c.what;
    }
    EXPECT_FALSE(mod_ring_extent(mod_matrix_snapshot(make_slots({{0, 0, 1.0f}})), 0));  // Off is no destination
}

// Grain Decay (7) moves in octaves, two per unit of offset: 1.0 at -0.5 becomes 1.0 * 2^-1 = 0.5.
// Destination 11 is linear with 100 per unit, so 15 at 0.5 becomes 65. Destinations 1 and 6 keep
// their plain value even at a full offset of 1.
TEST(ModRing, MainPageDestinationsScaleTheOffsetTheirOwnWay) {
    const struct {
        DestinationIndex d;
        float plain, offset, expected;
    } cases[] = {
        {4, 0.5f, 0.25f, 0.75f},  {6, 0.3f, 1.0f, 0.3f},     {7, 1.0f, -0.5f, 0.5f},
        {9, 20.0f, 0.5f, 40.0f},  {8, 3.0f, 1.0f / 3, 6.0f}, {10, 1.0f, 0.5f, 2.5f},
        {11, 15.0f, 0.5f, 65.0f}, {13, 0.05f, 0.2f, 0.25f},  {1, 7.0f, 1.0f, 7.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(main_modulated_value(c.d, c.plain, c.offset), c.expected) << int(c.d);
}

struct KnobFixture {
    FloatParam decay{"Decay", 1.0f, FloatRange::skewed(0.1f, 4.0f, 0.3f)};
    ModulationUi ui;
    // The slots come in by reference because a decoration hands out pointers to their amounts, so
    // they must outlive it. The lambda passes the same destination on to the scaling, which keeps
    // ring ends and live dot on that destination's own curve.
    KnobDecoration of(ModMatrixParams& slots, DestinationIndex d = 7) {
        return knob_decoration(ui, slots, decay, d,
                               [d](float plain, float offset) { return main_modulated_value(d, plain, offset); });
    }
};

TEST(KnobDecoration, WithoutRoutesTheKnobIsPlain) {
    KnobFixture f;
    auto slots = testing::default_slots();
    const KnobDecoration k = f.of(slots, 8);  // nothing reaches Grain Rise
    EXPECT_TRUE(k.routes.empty());
    EXPECT_FALSE(k.ring || k.route_action || k.live_value || k.highlight_color || k.tooltip);
    EXPECT_EQ(k.ring_amount, nullptr);
    EXPECT_FALSE(k.highlighted);
}

TEST(KnobDecoration, ARouteGivesRingLiveDotRingDragAndTooltip) {
    KnobFixture f;
    // The live values are indexed by destination. An offset of 0.25 at index 7 is half an octave
    // for Grain Decay, so the dot belongs at 1.0 * 2^0.5, about 1.41.
    auto live = dorvik::shared::SharedFloats::create(64);
    live->store(7, 0.25f);
    f.ui.live_destinations = live;
    auto slots = make_slots({{0, 3, 1.0f}, {2, 7, 0.5f}});
    const KnobDecoration k = f.of(slots);
    ASSERT_TRUE(k.ring);
    // The amount 0.5 on a two-sided source reaches one octave each way from 1.0, which gives 0.5
    // and 2.0. Both lie inside the range of 0.1 to 4.0, so no clamping takes part here.
    EXPECT_FLOAT_EQ(k.ring->low, f.decay.preview_normalized(0.5));
    EXPECT_FLOAT_EQ(k.ring->high, f.decay.preview_normalized(2.0));
    EXPECT_EQ(k.ring->colors, std::vector<widgets::Color>{widgets::Palette::sources[2]});
    ASSERT_TRUE(k.live_value);
    EXPECT_FLOAT_EQ(*k.live_value, f.decay.preview_normalized(std::exp2(0.5)));
    // Addresses are compared, not values: a ring drag has to edit the amount in the caller's own
    // slot, here the second one.
    EXPECT_EQ(k.ring_amount, &slots.slots[1].amt);
    EXPECT_EQ(k.tooltip, "Drag the ring: LFO 1 amount");
    EXPECT_EQ(k.routes, (std::vector<ModRoute>{{2, 0.5f, 7, 2}}));
}

TEST(KnobDecoration, RingEndsClampToTheRangeAndColoursFollowTheSources) {
    KnobFixture f;
    FloatParam depth("Vibrato Depth", 15.0f, FloatRange::skewed(0.0f, 100.0f, 0.5f));
    auto slots = make_slots({{2, 11, 0.5f}});
    const auto ring =
        knob_decoration(f.ui, slots, depth, 11, [](float s, float r) { return main_modulated_value(11, s, r); }).ring;
    ASSERT_TRUE(ring);
    EXPECT_FLOAT_EQ(ring->low, 0.0f);  // -35 ct sits at the low end
    EXPECT_FLOAT_EQ(ring->high, depth.preview_normalized(65.0));

    // Two routes from LFO 1 give one colour, and the colours keep the order in which the sources
    // first appear in the slots.
    auto two = make_slots({{2, 7, 0.5f}, {2, 7, 0.1f}, {3, 7, 0.2f}});
    EXPECT_EQ(f.of(two).ring->colors,
              (std::vector<widgets::Color>{widgets::Palette::sources[2], widgets::Palette::sources[3]}));
    auto bypassed = make_slots({{2, 7, 0.5f, 0, false, true}});
    const KnobDecoration k = f.of(bypassed);
    ASSERT_TRUE(k.ring);  // a dot at the value
    EXPECT_FLOAT_EQ(k.ring->low, k.ring->high);
    EXPECT_EQ(k.routes.size(), 1u);  // and still in the hover panel
}

// With a source armed the knob shows that source's view of itself: its colour, its routes and what
// a click or a ring drag would change. Slots 1 and 2 are taken, so a new route goes to slot 3.
TEST(KnobDecoration, AnArmedSourceCreatesOrRemovesItsRouteHere) {
    KnobFixture f;
    f.ui.armed_source = 3;  // LFO 2, while only Env 1 reaches the knob
    auto slots = make_slots({{0, 3, 1.0f}, {0, 7, 0.3f}});
    KnobDecoration k = f.of(slots);
    EXPECT_FALSE(k.ring);  // only the armed source's slots count
    EXPECT_EQ(k.highlight_color, widgets::Palette::sources[3]);
    EXPECT_EQ(k.ring_amount, nullptr);
    ASSERT_TRUE(k.route_action);
    const Strings click = {"Mod 3 Src=3", "Mod 3 Dst=7",  "Mod 3 Amt=0.5",
                           "Mod 3 Via=0", "Mod 3 Flip=0", "Mod 3 Bypass=0"};
    Strings create = click;
    // A click creates the route at 0.5, but a drag creates it at 0 so that the amount grows from
    // nothing under the pointer. The other five changes are the same.
    create[2] = "Mod 3 Amt=0";
    Strings got_click, got_create;
    for (const auto& c : k.route_action->click) got_click.push_back(describe(c));
    for (const auto& c : k.route_action->create) got_create.push_back(describe(c));
    EXPECT_EQ(got_click, click);
    EXPECT_EQ(got_create, create);
    // The pointer already names the free slot's amount, so the drag that creates the route can go
    // on to set it.
    EXPECT_EQ(k.route_action->amount, &slots.slots[2].amt);

    // Routed twice already: a click removes the first slot only, a drag takes its amount.
    auto twice = make_slots({{3, 7, 0.3f}, {0, 3, 1.0f}, {3, 7, 0.6f}});
    k = f.of(twice);
    ASSERT_TRUE(k.route_action);
    // A click on a destination chip clears every slot that holds the pair, as the
    // DestinationClicked tests show; the knob's action clears just the first.
    ASSERT_EQ(k.route_action->click.size(), 1u);
    EXPECT_EQ(describe(k.route_action->click[0]), "Mod 1 Dst=0");
    EXPECT_TRUE(k.route_action->create.empty());
    EXPECT_EQ(k.route_action->amount, &twice.slots[0].amt);
    EXPECT_EQ(k.ring->colors, std::vector<widgets::Color>{widgets::Palette::sources[3]});
}

TEST(KnobDecoration, TheFixedPairAndFullSlotsGiveNoRemovalOrNoAction) {
    KnobFixture f;
    f.ui.armed_source = 0;
    auto slots = testing::default_slots();
    const KnobDecoration amp = f.of(slots, 3);
    // Env 1 to Amp is the fixed route. The action is present but its click and create lists are
    // empty, so a click on the knob changes nothing.
    ASSERT_TRUE(amp.route_action);
    EXPECT_TRUE(amp.route_action->click.empty());
    EXPECT_TRUE(amp.route_action->create.empty());

    f.ui.armed_source = 9;
    // All eight slots are used and none joins source 9 to destination 7, so there is neither a
    // route to remove nor room for a new one.
    auto full = make_slots({{0, 3, 1}, {1, 4, 1}, {2, 5, 1}, {3, 6, 1}, {4, 8, 1}, {5, 8, 1}, {6, 9, 1}, {7, 10, 1}});
    const KnobDecoration k = f.of(full);
    EXPECT_FALSE(k.route_action);
    EXPECT_FALSE(k.highlight_color);
}

TEST(KnobDecoration, ADraggedSourceTintsAndHighlightsWhereItHovers) {
    KnobFixture f;
    auto slots = make_slots({{0, 7, 0.3f}});
    f.ui.dragged_source = 4;
    EXPECT_EQ(f.of(slots).highlight_color, widgets::Palette::sources[4]);
    // The dragged source's colour is offered before the pointer arrives; the highlight waits until
    // this knob's own destination is the hovered one.
    EXPECT_FALSE(f.of(slots).highlighted);
    f.ui.hovered_destination = 7;
    EXPECT_TRUE(f.of(slots).highlighted);
}

}  // namespace
}  // namespace velmar::modulation
