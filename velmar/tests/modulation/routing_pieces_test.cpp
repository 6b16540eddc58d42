// The small pieces the routing rows and chips are made of: the level bar's share, the pick lists'
// options and the gestures a pick sends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "velmar/src/modulation/routing_row.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/tests/support/mod_fixture.h"

namespace velmar::modulation {
namespace {

// Shares are in thousandths, so 0.25 gives 250 and the sign is dropped: -0.5 gives 500. Magnitudes
// above one stop at 1000, infinity included, while NaN gives an empty bar and a missing level a
// full one. The last two cases pin the rounding: 0.4 of a step goes to 0 and 0.5 goes up to 1.
TEST(RoutingPieces, TheLevelBarFillsItsShareFromTheMagnitude) {
    const struct {
        std::optional<float> level;
        std::uint16_t share;
    } cases[] = {
        {std::nullopt, 1000},
        {0.0f, 0},
        {-0.5f, 500},
        {0.25f, 250},
        {1.7f, 1000},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::infinity(), 1000},
        {0.0004f, 0},
        {0.0005f, 1},
    };
    // A missing level has no number to print, so a failure shows -99 for it, a value no case uses.
    for (const auto& c : cases) EXPECT_EQ(amount_pill_share(c.level), c.share) << (c.level ? *c.level : -99.0f);
}

TEST(RoutingPieces, OptionListsNeverOfferOffAndListViasAfterNone) {
    // The end of the range is exclusive: 0 to 38 covers indices 0 to 37, and dropping index 0
    // leaves 37 options.
    const auto destinations = destination_options(0, 38);
    ASSERT_EQ(destinations.size(), 37u);
    EXPECT_EQ(destinations.front().index, 1);
    EXPECT_EQ(destinations.back().index, 37);
    EXPECT_EQ(option_label(destinations.front()), "Pitch");
    EXPECT_EQ(option_label(destinations.back()), "FX EQ High Gain");

    // Entry 0 is the dash for no via, so source n sits at via n + 1 and 13 sources make 14
    // entries.
    const auto vias = via_options(std::nullopt, 0, 14);
    ASSERT_EQ(vias.size(), 14u);
    EXPECT_EQ(option_label(vias[0]), "\u2014");
    EXPECT_EQ(option_label(vias[1]), "\u00d7 E1");
    EXPECT_EQ(option_label(vias[13]), "\u00d7 PL");

    // A given source list keeps its order and drops what is no source.
    const SourceIndex some[] = {3, 0, 200};
    // Index 0 is a real source here and stays; 200 is the one dropped. The via list built from the
    // same three values has one entry more, for the dash.
    const auto listed = source_options(std::span<const SourceIndex>(some));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(option_label(listed[0]), "LFO 2");
    EXPECT_EQ(via_options(std::span<const SourceIndex>(some), 0, 14).size(), 3u);
}

TEST(RoutingPieces, APickSendsOneWholeSetOfTheVariantsNormalisedValue) {
    auto slots = testing::make_slots({{0, 3, 1.0f}});
    auto& slot = slots.slots[0];
    const struct {
        // A reference, so that the address check below compares against the slot's own parameter
        // and not a copy.
        framework::params::EnumParam& param;
        std::size_t index;
        float normalized;
    } cases[] = {
        {slot.dst, 37, 1.0f},
        {slot.via, 1, 1.0f / 13.0f},
        {slot.src, 12, 1.0f},
        {slot.src, 6, 0.5f},
    };
    // The value sent is the index over the last index: source 6 of 0 to 12 gives 0.5, and via 1 of
    // 0 to 13 gives 1/13.
    for (const auto& c : cases) {
        const widgets::ParamMessage m = enum_param_select(c.param, c.index);
        EXPECT_EQ(m.kind, widgets::ParamMessage::Kind::Set);
        EXPECT_EQ(&m.param.param(), &c.param);
        EXPECT_FLOAT_EQ(m.value, c.normalized) << c.param.name();
    }
}

}  // namespace
}  // namespace velmar::modulation
