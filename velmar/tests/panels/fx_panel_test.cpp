/*
 * Checks how the effects panel turns parameters into controls and how those react to modulation.
 * The control lists are compared per effect by length and by the modulation indices they carry,
 * and the inputs are asked which value a knob should show when a live value is present, broken or
 * absent. The last test drives the delay's time cell through scripted pointer input, with a
 * context whose decorator records the indices it is given. That record is how the test tells a
 * decorated knob from a plain one, so the sync value has to be set before each script is built.
 */
#include <gtest/gtest.h>

#include <vector>

#include "velmar/src/panels/fx_controls.h"
#include "velmar/src/panels/fx_panel.h"
#include "velmar/src/panels/sync_knob_cell.h"
#include "velmar/tests/support/script.h"

namespace velmar::panels {
namespace {

using dorvik::effects::EffectKind;
using dorvik::params::FxParams;
using widgets::ParamMessage;
using El = toolkit::widget::Element<ParamMessage>;

// The indices of the decorated knobs and syncable cells of one panel, in control order.
std::vector<int> modulated(const std::vector<FxControl>& controls) {
    // Controls of other alternatives add nothing here, which is why the callers compare the full
    // control count separately.
    std::vector<int> out;
    for (const auto& c : controls) {
        if (auto* d = std::get_if<FxControl::Decorated>(&c.value)) out.push_back(d->index);
        // The offset of 100 keeps the two kinds apart in one list: a syncable cell with index 6
        // becomes 106, while a decorated knob with index 7 stays 7.
        if (auto* s = std::get_if<FxControl::SyncCell>(&c.value)) out.push_back(100 + s->index);
    }
    return out;
}

TEST(FxControls, EachEffectHasItsControlsAndTheRoutableOnesAreDecorated) {
    FxParams fx = FxParams::from_settings({});
    struct Case {
        EffectKind kind;
        std::size_t count;
        std::vector<int> modulated;  // 100 + index for a syncable cell
    };
    const Case cases[] = {
        {EffectKind::Filter, 3, {0, 1}},         {EffectKind::Distortion, 8, {3, 4}}, {EffectKind::Chorus, 9, {106, 7}},
        {EffectKind::Flanger, 7, {109, 10, 11}}, {EffectKind::Delay, 5, {113, 14}},   {EffectKind::Reverb, 5, {16, 17}},
        {EffectKind::EQ, 9, {19, 20, 21, 22}},   {EffectKind::Rotary, 5, {}},
    };
    for (const auto& c : cases) {
        const auto controls = fx_controls(c.kind, fx, widgets::Palette::accent);
        EXPECT_EQ(controls.size(), c.count) << int(c.kind);
        EXPECT_EQ(modulated(controls), c.modulated) << int(c.kind);
    }
    // A kind value past the eight in the table gives an empty list rather than another effect's
    // controls.
    EXPECT_TRUE(fx_controls(static_cast<EffectKind>(8), fx, widgets::Palette::accent).empty());
}

TEST(FxPanelInputs, ShownValuesFollowTheLiveValueOnlyWhereARouteReaches) {
    FxParams fx = FxParams::from_settings({});
    FxPanelInputs in{fx, widgets::Palette::accent, {}, std::nullopt};
    // Stands in for the engine's live values: index 0 has a good one, index 1 a NaN, and other
    // indices have no route.
    in.live_values = [](std::uint8_t i) -> std::optional<float> {
        if (i == 0) return 1.0f;
        if (i == 1) return std::nanf("");
        return std::nullopt;
    };
    // Live values are normalised, so 1.0 shows as the top of the cutoff's own range, not as a
    // cutoff of 1.
    EXPECT_EQ(in.shown(fx.filter.cutoff, 0), fx.filter.cutoff.range().max());
    EXPECT_EQ(in.shown(fx.filter.res, 1), fx.filter.res.value());  // a broken live value
    EXPECT_EQ(in.shown(fx.dist.bias, dorvik::params::no_fx_mod_index), fx.dist.bias.value());
}

// The delay's Time cell: the decorated free-time knob while Sync is "Hz", the plain division knob
// while it holds a division.
TEST(SyncKnobCell, SwapsToAnUndecoratedDivisionKnobAndBack) {
    FxParams fx = FxParams::from_settings({});
    std::vector<std::uint8_t> decorated;
    // The decorator notes the index and returns the knob bare, so the record alone shows whether
    // the cell asked for decoration.
    ControlContext<ParamMessage> context{[&](std::uint8_t index, widgets::Knob k) {
                                             decorated.push_back(index);
                                             return El(std::move(k));
                                         },
                                         [](ParamMessage m) { return m; }};
    auto& sync = fx.delay.sync;
    // The lookup result is dereferenced unchecked, so the name must be one the sync parameter
    // really displays.
    const auto index_of = [&](std::string_view name) { return *sync.index_of_display_name(name); };

    (void)sync.set_normalized_value(sync.preview_normalized(index_of("1/8")));
    testing::Script division([&] { return sync_knob_cell(context, fx.delay.time, sync, "Time", 13); });
    // Building the script has already run the view, so an empty record means that the division
    // knob skipped the decorator.
    EXPECT_TRUE(decorated.empty());
    // A drag on it moves the division, not the free time.
    division.move_to({18, 18}).press();
    division.drag_by({0, -40}).release();
    bool moved_sync = false;
    // Every message of the drag must avoid the free time, and at least one must name the sync;
    // without the second check a drag that missed the knob would pass.
    for (const auto& m : division.take()) {
        EXPECT_FALSE(m.param == framework::params::ParamRef(fx.delay.time));
        moved_sync |= m.param == framework::params::ParamRef(sync);
    }
    EXPECT_TRUE(moved_sync);

    (void)sync.set_normalized_value(sync.preview_normalized(0));
    testing::Script free([&] { return sync_knob_cell(context, fx.delay.time, sync, "Time", 13); });
    // Without this check the loop below would pass on an empty record. The index may be recorded
    // more than once, since a view can be built repeatedly.
    ASSERT_FALSE(decorated.empty());
    for (auto i : decorated) EXPECT_EQ(i, 13);
}

}  // namespace
}  // namespace velmar::panels
