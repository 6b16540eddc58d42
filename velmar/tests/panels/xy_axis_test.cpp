/*
 * Checks how an XY pad's two axes choose among an effect's knobs. One test covers the pick list,
 * which leaves out a given entry, and the message a pick sends; the other stores raw axis indices
 * in a pad and checks the pair they resolve to. Stored indices may exceed the effect's knob list
 * or coincide, so they are resolved before being used to index it.
 */
#include "velmar/src/panels/xy_axis.h"

#include <gtest/gtest.h>

namespace velmar::panels {
namespace {

using dorvik::effects::EffectKind;
using dorvik::params::FxParams;

TEST(XyAxis, EachRowOffersEveryEntryButTheOtherAxissAndStoresThePickedIndex) {
    FxParams fx = FxParams::from_settings({});
    const auto list = dorvik::params::effect_knob_list(fx, EffectKind::Filter);
    const auto offered = options_except(list, 1);
    // Options keep their index in the full list: with entry 1 left out, Mix is at position 1 but
    // still carries 2. The pick must send that 2, normalised over 0 to 15 as 2/15.
    EXPECT_EQ(offered, (std::vector<AxisOption>{{"Cutoff", 0}, {"Mix", 2}}));
    const auto m = int_param_select(fx.pads[0].x, offered[1]);
    EXPECT_EQ(m, widgets::ParamMessage::set(fx.pads[0].x, 2.0f / 15.0f));
    // An index no list holds leaves the whole list.
    EXPECT_EQ(options_except(list, 99).size(), 3u);
}

TEST(XyAxis, DefaultAndCollidingAxesGiveTwoDistinctEntries) {
    FxParams fx = FxParams::from_settings({});
    struct Case {
        EffectKind kind;
        std::int32_t x, y;
        std::size_t ex, ey;
        std::string_view x_label, y_label;
    };
    // When both axes land on one entry, x keeps it and y moves to entry 0. For the filter's three
    // knobs 15 is first cut to 2 on both axes, and y then gives way, leaving 2 and 0.
    const Case cases[] = {
        {EffectKind::Flanger, 0, 1, 0, 1, "Time", "Feedback"},  // defaults
        {EffectKind::EQ, 0, 1, 0, 1, "Mid freq", "Mid gain"},  {EffectKind::Rotary, 0, 1, 0, 1, "Spread", "Distance"},
        {EffectKind::Rotary, 3, 3, 3, 0, "Mix", "Spread"},     {EffectKind::Filter, 15, 15, 2, 0, "Mix", "Cutoff"},
    };
    for (const auto& c : cases) {
        auto& pad = fx.pads[dorvik::effects::effect_index(c.kind)];
        (void)pad.x.set_normalized_value(pad.x.range().normalize(c.x));
        (void)pad.y.set_normalized_value(pad.y.range().normalize(c.y));
        const auto axes = dorvik::params::fx_pad_axes(fx, c.kind);
        // The result is optional and is dereferenced below, so an empty one must end the test
        // here.
        ASSERT_TRUE(axes);
        EXPECT_EQ(*axes, (std::pair{c.ex, c.ey}));
        const auto list = dorvik::params::effect_knob_list(fx, c.kind);
        EXPECT_EQ(list[axes->first].label, c.x_label);
        EXPECT_EQ(list[axes->second].label, c.y_label);
    }
}

}  // namespace
}  // namespace velmar::panels
