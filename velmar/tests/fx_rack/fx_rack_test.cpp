/*
 * Checks the effect rack's logic with no window or widgets: the pure reordering of a chain, the
 * state changes made by FxRack::update, and the filter that turns window events into rack
 * messages. A drag is a sequence of messages: a grip press names the effect, row enter and exit
 * messages track the target, and a mouse release either returns a list of slot changes or nothing.
 * The rack keeps the selection, hover and drag between messages. The changes it returns take
 * effect only when the caller writes them.
 */
#include "velmar/src/fx_rack/fx_rack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dorvik/src/params/fx_services.h"

namespace velmar::fx_rack {
namespace {

using dorvik::params::FxParams;
using K = EffectKind;
using M = FxRackMessage;

// Each effect at its starting position, so Distortion is at 1 and Rotary at 7.
constexpr FxOrder identity{K::Filter, K::Distortion, K::Chorus, K::Flanger, K::Delay, K::Reverb, K::EQ, K::Rotary};

TEST(FxReorder, DropsTheDraggedEffectExactlyWhereItLands) {
    struct Case {
        K dragged;
        std::size_t to;
        std::optional<FxOrder> expected;
    };
    // The target is the position in the finished chain, not a gap in the old one. Moving
    // Distortion from 1 to 5 first closes its gap, which brings Reverb to 4, and then inserts it
    // at 5, between Reverb and EQ. Where nothing would move, or the effect or position does not
    // exist, the result is empty.
    const Case cases[] = {
        {K::Distortion, 5,
         FxOrder{K::Filter, K::Chorus, K::Flanger, K::Delay, K::Reverb, K::Distortion, K::EQ, K::Rotary}},
        {K::Filter, 7, FxOrder{K::Distortion, K::Chorus, K::Flanger, K::Delay, K::Reverb, K::EQ, K::Rotary, K::Filter}},
        {K::Rotary, 0, FxOrder{K::Rotary, K::Filter, K::Distortion, K::Chorus, K::Flanger, K::Delay, K::Reverb, K::EQ}},
        {K::Reverb, 2, FxOrder{K::Filter, K::Distortion, K::Reverb, K::Chorus, K::Flanger, K::Delay, K::EQ, K::Rotary}},
        {K::Distortion, 1, std::nullopt},  // its own row
        {K::Distortion, 8, std::nullopt},  // past the chain
        {static_cast<K>(9), 3, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fx_reorder(identity, c.dragged, c.to), c.expected) << int(c.dragged) << " to " << c.to;
}

// Each test gets fresh parameters and a fresh rack. The helpers feed one message straight to
// update and hand back its action without carrying it out.
class FxRackUpdate : public ::testing::Test {
protected:
    FxParams fx = FxParams::from_settings({});
    FxRack rack;

    FxRackAction send(M::Select m) { return rack.update({m}, fx); }
    FxRackAction send(M::GripPressed m) { return rack.update({m}, fx); }
    FxRackAction send(M::RowEntered m) { return rack.update({m}, fx); }
    FxRackAction send(M::RowExited m) { return rack.update({m}, fx); }
    FxRackAction send(M::CursorMoved m) { return rack.update({m}, fx); }
    FxRackAction release() { return rack.update({M::MouseReleased{}}, fx); }
    static bool none(const FxRackAction& a) { return std::holds_alternative<FxRackAction::None>(a.value); }
};

TEST_F(FxRackUpdate, StartsOnDistortionWithNothingHoveredOrDragged) {
    EXPECT_EQ(rack.selected, K::Distortion);
    EXPECT_FALSE(rack.hovered_row);
    EXPECT_FALSE(rack.dragged);
    EXPECT_EQ(rack.cursor_y, 0.0f);
    EXPECT_EQ(rack.accent, widgets::Palette::accent);
}

TEST_F(FxRackUpdate, ADropWritesAllEightSlotsInPositionOrder) {
    EXPECT_TRUE(none(send(M::GripPressed{K::Distortion})));
    EXPECT_EQ(rack.dragged, K::Distortion);
    EXPECT_TRUE(none(send(M::RowEntered{5})));
    const FxRackAction a = release();
    const auto* apply = std::get_if<FxRackAction::Apply>(&a.value);
    ASSERT_NE(apply, nullptr);
    ASSERT_EQ(apply->changes.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(apply->changes[i].param, framework::params::ParamRef(fx.order[i].kind)) << i;
        // Does the caller's part by writing each plain value, so that the order can be read back
        // from the parameters below.
        apply->changes[i].param->set_plain_value_from_double(apply->changes[i].plain);
    }
    const FxOrder expected{K::Filter, K::Chorus, K::Flanger, K::Delay, K::Reverb, K::Distortion, K::EQ, K::Rotary};
    EXPECT_EQ(dorvik::params::fx_order_from_params(fx), expected);
    EXPECT_FALSE(rack.dragged);
    EXPECT_EQ(rack.selected, K::Distortion);
    // A drop ends the drag but keeps the hover, since the pointer has not left the row.
    EXPECT_EQ(rack.hovered_row, 5u);
}

TEST_F(FxRackUpdate, AReleaseOffTheRowsOrOnItsOwnRowWritesNothing) {
    // Own row.
    (void)send(M::GripPressed{K::Chorus});
    (void)send(M::RowEntered{2});
    // Chorus already sits at position 2, so this drop would change nothing and no slots are
    // written.
    EXPECT_TRUE(none(release()));
    EXPECT_FALSE(rack.dragged);
    EXPECT_EQ(rack.selected, K::Chorus);
    // The gap between two rows: the row was left and no other entered.
    (void)send(M::GripPressed{K::Chorus});
    (void)send(M::RowExited{2});
    // Leaving row 2 cleared the hover, so the release has no target, yet it must still end the
    // drag.
    EXPECT_TRUE(none(release()));
    EXPECT_FALSE(rack.dragged);
    // No drag at all, even over another row.
    (void)send(M::RowEntered{6});
    // A hovered row is not enough: without a grip press there is no effect to move.
    EXPECT_TRUE(none(release()));
    // The drag was cancelled: a later release over a row does not reorder either.
    EXPECT_TRUE(none(release()));
}

TEST_F(FxRackUpdate, TheHoveredRowFollowsThePointerWhicheverEventComesFirst) {
    (void)send(M::RowEntered{3});
    (void)send(M::RowEntered{4});
    (void)send(M::RowExited{3});
    // Row 4 was entered before row 3 reported its exit. An exit clears the hover only if it names
    // the hovered row; otherwise this late one would wipe out row 4.
    EXPECT_EQ(rack.hovered_row, 4u);
    (void)send(M::RowExited{4});
    (void)send(M::RowEntered{5});
    EXPECT_EQ(rack.hovered_row, 5u);
}

TEST_F(FxRackUpdate, MessagesNamingNoEffectOrPositionAreIgnored) {
    (void)send(M::RowEntered{2});
    (void)send(M::RowEntered{8});
    (void)send(M::RowEntered{std::numeric_limits<std::size_t>::max()});
    // Eight rows make 7 the last position, so 8 is the first one refused, and the earlier hover
    // stays.
    EXPECT_EQ(rack.hovered_row, 2u);
    (void)send(M::Select{static_cast<K>(8)});
    (void)send(M::GripPressed{static_cast<K>(255)});
    EXPECT_EQ(rack.selected, K::Distortion);
    EXPECT_FALSE(rack.dragged);
    (void)send(M::CursorMoved{42.0f});
    (void)send(M::CursorMoved{std::nanf("")});
    (void)send(M::CursorMoved{std::numeric_limits<float>::infinity()});
    // A NaN or infinite position is dropped and the last finite one kept, so the ghost drawn from
    // it always has a usable place.
    EXPECT_EQ(rack.cursor_y, 42.0f);
}

TEST_F(FxRackUpdate, SelectChangesOnlyTheSelectionAndGesturesPassThrough) {
    EXPECT_TRUE(none(send(M::Select{K::EQ})));
    EXPECT_EQ(rack.selected, K::EQ);
    EXPECT_FALSE(rack.dragged);
    const auto m = widgets::ParamMessage::set(fx.eq.mix, 0.25f);
    // A knob's message comes back unchanged as the action, for the caller to pass on to the
    // parameter.
    EXPECT_EQ(rack.update(fx_rack_param(m), fx).value, (FxRackAction{m}).value);
    EXPECT_EQ(rack.selected, K::EQ);
}

// A right release during a drag must not drop the row, and presses and moves give no message from
// this filter.
TEST(FxRackEventFilter, OnlyALeftReleaseEndsADrag) {
    using namespace toolkit::core;
    EXPECT_EQ(fx_rack_event_filter(Event{ButtonReleased{MouseButton::Left}}),
              FxRackMessage{FxRackMessage::MouseReleased{}});
    EXPECT_FALSE(fx_rack_event_filter(Event{ButtonReleased{MouseButton::Right}}));
    EXPECT_FALSE(fx_rack_event_filter(Event{ButtonPressed{MouseButton::Left}}));
    EXPECT_FALSE(fx_rack_event_filter(Event{CursorMoved{{3, 4}}}));
}

}  // namespace
}  // namespace velmar::fx_rack
