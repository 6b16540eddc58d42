// A sound's changes at work: applied as one complete gesture per entry, compared with the live
// parameters for the edited mark, handed to the audio thread as a whole, and the gain they carry.
#include "kavri/src/editor/sound_changes.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "kavri/src/params/sound_param_changes.h"
#include "velmar/tests/support/fake_editor_context.h"

namespace kavri::editor {
namespace {

using dorvik::params::FactoryPreset;
using framework::param_map::ParamChange;

std::vector<ParamChange> changes_of(params::KavriParams& p, FactoryPreset preset) {
    return params::sound_param_changes(p, dorvik::presets::factory_preset_with_default_mods(preset),
                                       static_cast<std::uint8_t>(preset));
}

TEST(SoundChanges, EachEntryIsAGestureOfItsOwnInListOrder) {
    auto p = params::KavriParams::make_default();
    velmar::testing::RecordingGestures gestures;
    const auto list = changes_of(p, static_cast<FactoryPreset>(17));
    apply_param_values(gestures, list);
    ASSERT_EQ(gestures.calls.size(), 3 * list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const framework::params::Param* param = &list[i].param.param();
        EXPECT_EQ(gestures.calls[3 * i], (velmar::testing::GestureCall{'b', param, 0.0f})) << i;
        EXPECT_EQ(gestures.calls[3 * i + 1], (velmar::testing::GestureCall{'p', param, list[i].plain})) << i;
        EXPECT_EQ(gestures.calls[3 * i + 2], (velmar::testing::GestureCall{'e', param, 0.0f})) << i;
    }
    EXPECT_EQ(gestures.calls.back().param, &p.preset);
}

TEST(SoundChanges, TheEditedMarkSeesListedParametersOnly) {
    auto p = params::KavriParams::make_default();
    velmar::testing::RecordingGestures gestures;
    apply_param_values(gestures, changes_of(p, static_cast<FactoryPreset>(40)));
    const auto list = changes_of(p, static_cast<FactoryPreset>(40));
    EXPECT_FALSE(any_param_changed(list));
    EXPECT_FALSE(any_param_changed({}));

    // The bend range and the velocity settings are no part of a sound.
    (void)p.bend.set_normalized_value(1.0f);
    (void)p.vel.sens.set_normalized_value(0.0f);
    (void)p.vel.curve.set_normalized_value(1.0f);
    EXPECT_FALSE(any_param_changed(list));

    // An effect order slot is: a move of more than 1e-4 shows, one within it does not.
    auto& slot = p.fx.order[3].kind;
    const float before = slot.unmodulated_normalized_value();
    (void)slot.set_normalized_value(before > 0.5f ? 0.0f : 1.0f);
    EXPECT_TRUE(any_param_changed(list));
    (void)slot.set_normalized_value(before);
    (void)p.vx.set_normalized_value(p.vx.unmodulated_normalized_value() + 0.00005f);
    EXPECT_FALSE(any_param_changed(list));
    (void)p.vx.set_normalized_value(p.vx.unmodulated_normalized_value() + 0.0002f);
    EXPECT_TRUE(any_param_changed(list));
}

// The audio thread is told before the first entry moves and until sound_changed is up; route
// edits and reorders are no whole sound and leave it alone.
TEST(SoundChanges, AWholeSoundIsOnItsWayFromItsFirstGestureToSoundChanged) {
    auto p = params::KavriParams::make_default();
    velmar::testing::RecordingGestures gestures;
    bool always_arriving = true;
    gestures.seen = [&](const velmar::testing::GestureCall&) {
        always_arriving = always_arriving && p.sound_arrival.on_its_way() && !p.sound_changed.load();
    };
    EXPECT_FALSE(p.sound_arrival.on_its_way());
    apply_sound(gestures, p, changes_of(p, static_cast<FactoryPreset>(17)));
    EXPECT_FALSE(gestures.calls.empty());
    EXPECT_TRUE(always_arriving);
    EXPECT_TRUE(p.sound_changed.load());
    EXPECT_FALSE(p.sound_arrival.on_its_way());

    bool ever_arriving = false;
    gestures.seen = [&](const velmar::testing::GestureCall&) { ever_arriving = ever_arriving || p.sound_arrival.on_its_way(); };
    apply_param_values(gestures, changes_of(p, static_cast<FactoryPreset>(3)));
    EXPECT_FALSE(ever_arriving);
}

TEST(SoundChanges, MarkSoundChangedRaisesTheFlagForTheAudioThread) {
    auto p = params::KavriParams::make_default();
    EXPECT_FALSE(p.sound_changed.load());
    mark_sound_changed(p);
    EXPECT_TRUE(p.sound_changed.exchange(false));
    // Without a sound on its way, nothing is held.
    EXPECT_FALSE(p.sound_arrival.on_its_way());
}

TEST(SoundChanges, TheRecordsGainInDbBecomesALinearFactor) {
    struct Case {
        float db;
        float gain;
        float tolerance;
    };
    for (const Case c : {Case{-100.0f, 0.0f, 0.0f}, Case{-150.0f, 0.0f, 0.0f}, Case{NAN, 0.0f, 0.0f},
                         Case{-99.9f, 1.0116e-5f, 1e-8f}, Case{0.0f, 1.0f, 0.0f}, Case{6.0f, 1.99526f, 1e-4f}}) {
        EXPECT_NEAR(dorvik::presets::gain_linear_from_db(c.db), c.gain, c.tolerance) << c.db << " dB";
    }
}

}  // namespace
}  // namespace kavri::editor
