/*
 * Fixes the spellings and numeric positions of the parameter enums, so that a reordered, renamed
 * or duplicated variant fails here. One helper walks each enum and proves that its ids and names
 * are unique and convert back to the same value; another compares chosen indices with literal
 * spellings. The remaining tests cover failed lookups, the one-step shift between ModVia and
 * ModSource, and the destinations that reach the effects.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dorvik/src/params/enums/enums.h"

namespace dorvik::params {
namespace {

// Runs over the whole of E by casting 0 up to enum_count<E> - 1, so it relies on the variants
// being numbered without gaps from 0. Each spelling is looked up again, which catches a table
// whose entries are unique but sit in the wrong place.
template <class E>
void expect_unique_spellings() {
    // A set drops repeats, so two variants that share a spelling leave it smaller than enum_count.
    std::set<std::string_view> ids(enum_ids<E>().begin(), enum_ids<E>().end());
    std::set<std::string_view> names(enum_display_names<E>().begin(), enum_display_names<E>().end());
    EXPECT_EQ(ids.size(), enum_count<E>);
    EXPECT_EQ(names.size(), enum_count<E>);
    for (std::size_t i = 0; i < enum_count<E>; ++i) {
        const auto v = static_cast<E>(i);
        EXPECT_EQ(enum_from_id<E>(enum_id(v)), v);
        EXPECT_EQ(enum_from_display_name<E>(enum_display_name(v)), v);
        for (char c : enum_id(v)) {
            // Ids are limited to lowercase ASCII letters, digits and underscores. That is why a
            // display name such as 1/8D has the id 1_8d.
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << enum_id(v);
        }
        // Enums without text names must not reach this call, so the choice is made at compile
        // time. FactoryPreset and ModVia are the two asserted below to have none.
        if constexpr (enum_has_text_names<E>) {
            EXPECT_EQ(enum_from_text_name<E>(enum_text_name(v)), v);
        }
    }
}

TEST(ParamEnums, CountsAndUniqueSpellings) {
    // The counts are written out as literals on purpose: a variant added or removed changes the
    // loops in the other checks silently, but fails here.
    EXPECT_EQ(enum_count<FactoryPreset>, 100u);
    EXPECT_EQ(enum_count<VoiceModel>, 2u);
    EXPECT_EQ(enum_count<VowelTable>, 4u);
    EXPECT_EQ(enum_count<ModSource>, 13u);
    // One more than ModSource, for the None that comes first.
    EXPECT_EQ(enum_count<ModVia>, 14u);
    EXPECT_EQ(enum_count<ModDestination>, 38u);
    EXPECT_EQ(enum_count<LfoShape>, 6u);
    EXPECT_EQ(enum_count<SyncDivision>, 13u);
    EXPECT_EQ(enum_count<FilterMode>, 4u);
    EXPECT_EQ(enum_count<DistortionShape>, 3u);
    EXPECT_EQ(enum_count<SweepShape>, 2u);
    EXPECT_EQ(enum_count<DelayType>, 4u);
    EXPECT_EQ(enum_count<ReverbType>, 3u);
    EXPECT_EQ(enum_count<RotarySpeed>, 3u);
    EXPECT_FALSE(enum_has_text_names<FactoryPreset>);
    EXPECT_FALSE(enum_has_text_names<ModVia>);

    expect_unique_spellings<FactoryPreset>();
    expect_unique_spellings<VoiceModel>();
    expect_unique_spellings<VowelTable>();
    expect_unique_spellings<ModSource>();
    expect_unique_spellings<ModVia>();
    expect_unique_spellings<ModDestination>();
    expect_unique_spellings<LfoShape>();
    expect_unique_spellings<SyncDivision>();
    expect_unique_spellings<FilterMode>();
    expect_unique_spellings<DistortionShape>();
    expect_unique_spellings<SweepShape>();
    expect_unique_spellings<DelayType>();
    expect_unique_spellings<ReverbType>();
    expect_unique_spellings<RotarySpeed>();
}

// One expected row: the variant's number and its three spellings. For an enum without text names,
// text is left empty and is not compared.
struct Spelling {
    std::size_t index;
    std::string_view id, display, text;
};

// Compares only the rows given, so a caller may list a whole enum or a sample of it. Failures
// print the row's index, since the enum type alone would not tell which variant is wrong.
template <class E>
void expect_spellings(const std::vector<Spelling>& rows) {
    for (const auto& r : rows) {
        const auto v = static_cast<E>(r.index);
        EXPECT_EQ(enum_id(v), r.id) << r.index;
        EXPECT_EQ(enum_display_name(v), r.display) << r.index;
        if constexpr (enum_has_text_names<E>) {
            EXPECT_EQ(fmt_debug(v), r.text) << r.index;
        }
    }
}

TEST(ParamEnums, SpellingsOfEveryVariant) {
    expect_spellings<VoiceModel>({{0, "fof", "Fof", "Fof"}, {1, "vosim", "Vosim", "Vosim"}});
    expect_spellings<VowelTable>({{0, "bass", "Bass", "Bass"},
                                  {1, "tenor", "Tenor", "Tenor"},
                                  {2, "alto", "Alto", "Alto"},
                                  {3, "soprano", "Soprano", "Soprano"}});
    // Ids, display names and text names are three separate vocabularies: index 5 is key, Key track
    // and KeyTrack. None can be derived from another by changing case.
    expect_spellings<ModSource>({{0, "env1", "Env 1", "Env1"},
                                 {1, "env2", "Env 2", "Env2"},
                                 {2, "lfo1", "LFO 1", "Lfo1"},
                                 {3, "lfo2", "LFO 2", "Lfo2"},
                                 {4, "vel", "Velocity", "Velocity"},
                                 {5, "key", "Key track", "KeyTrack"},
                                 {6, "mw", "Mod wheel", "ModWheel"},
                                 {7, "bend", "Pitch bend", "PitchBend"},
                                 {8, "at", "Aftertouch", "Aftertouch"},
                                 {9, "rnd", "Random", "Random"},
                                 {10, "breath", "Breath", "Breath"},
                                 {11, "ped", "Pedal", "Pedal"},
                                 {12, "ped_l", "Pedal latch", "PedalLatch"}});
    expect_spellings<LfoShape>({{0, "sine", "Sine", "Sine"},
                                {1, "tri", "Tri", "Triangle"},
                                {2, "saw", "Saw", "Saw"},
                                {3, "rsaw", "Rsaw", "ReverseSaw"},
                                {4, "sq", "Square", "Square"},
                                {5, "sh", "S&H", "SampleAndHold"}});
    // Index 0 is the unsynced state, with the id off but the display name Hz. The entries are not
    // strictly sorted by length: at 120 BPM 1/4T lasts 0.333 s, yet it comes before 1/8D at 0.375
    // s.
    expect_spellings<SyncDivision>({{0, "off", "Hz", "Off"},
                                    {1, "4", "4/1", "Bars4"},
                                    {2, "2", "2/1", "Bars2"},
                                    {3, "1", "1/1", "Bar"},
                                    {4, "1_2", "1/2", "Half"},
                                    {5, "1_4", "1/4", "Quarter"},
                                    {6, "1_4t", "1/4T", "QuarterTriplet"},
                                    {7, "1_8d", "1/8D", "EighthDotted"},
                                    {8, "1_8", "1/8", "Eighth"},
                                    {9, "1_8t", "1/8T", "EighthTriplet"},
                                    {10, "1_16", "1/16", "Sixteenth"},
                                    {11, "1_16t", "1/16T", "SixteenthTriplet"},
                                    {12, "1_32", "1/32", "ThirtySecond"}});
    expect_spellings<FilterMode>({{0, "lp", "Lowpass", "Lowpass"},
                                  {1, "hp", "Highpass", "Highpass"},
                                  {2, "bp", "Bandpass", "Bandpass"},
                                  {3, "notch", "Notch", "Notch"}});
    expect_spellings<DistortionShape>(
        {{0, "soft", "Soft", "Soft"}, {1, "hard", "Hard", "Hard"}, {2, "fold", "Fold", "Fold"}});
    expect_spellings<SweepShape>({{0, "sine", "Sine", "Sine"}, {1, "tri", "Triangle", "Triangle"}});
    expect_spellings<DelayType>({{0, "digital", "Digital", "Digital"},
                                 {1, "pingpong", "Ping-Pong", "PingPong"},
                                 {2, "tape", "Tape", "Tape"},
                                 {3, "bbd", "BBD", "Bbd"}});
    expect_spellings<ReverbType>(
        {{0, "room", "Room", "Room"}, {1, "hall", "Hall", "Hall"}, {2, "plate", "Plate", "Plate"}});
    expect_spellings<RotarySpeed>(
        {{0, "stop", "Stop", "Stop"}, {1, "slow", "Slow", "Slow"}, {2, "fast", "Fast", "Fast"}});
    // Only a sample of the presets, at indices that fix the order from the first entry to the
    // last. The names with punctuation show that the id is not simply the lowercased name.
    expect_spellings<FactoryPreset>({{0, "init", "Init", ""},
                                     {11, "sub_octave", "Sub-octave Drone", ""},
                                     {17, "vosim_lead", "VOSIM Buzz Lead", ""},
                                     {25, "gregorian_kavri", "Gregorian Kavri", ""},
                                     {27, "boys_choir", "Boys' Choir", ""},
                                     {28, "gospel_ooh_aah", "Gospel Ooh-Aah", ""},
                                     {41, "tibetan_kavri", "Tibetan Kavri", ""},
                                     {50, "music_box", "Music Box", ""},
                                     {99, "haunted_wind", "Haunted Wind", ""}});
}

// Each lookup searches one vocabulary only and does not fall back to another: PingPong is a text
// name, so the display lookup rejects it, and the reverse holds for Ping-Pong. A miss gives
// nullopt instead of a default variant.
TEST(ParamEnums, LookupsAreExactAndCaseSensitive) {
    EXPECT_EQ(enum_from_display_name<DelayType>("Ping-Pong"), DelayType::PingPong);
    EXPECT_EQ(enum_from_display_name<DelayType>("PingPong"), std::nullopt);
    EXPECT_EQ(enum_from_text_name<DelayType>("PingPong"), DelayType::PingPong);
    EXPECT_EQ(enum_from_text_name<DelayType>("Ping-Pong"), std::nullopt);
    EXPECT_EQ(enum_from_display_name<VowelTable>("tenor"), std::nullopt);
    EXPECT_EQ(enum_from_display_name<VowelTable>("Tenor"), VowelTable::Tenor);
    EXPECT_EQ(enum_from_id<VoiceModel>("Fof"), std::nullopt);
    EXPECT_EQ(enum_from_id<VoiceModel>("fof"), VoiceModel::Fof);
    EXPECT_EQ(enum_from_id<ModSource>("ped_l"), ModSource::PedalLatch);
    EXPECT_EQ(enum_from_id<SyncDivision>("1_8d"), SyncDivision::EighthDotted);
    // The two ids ending in kavri belong to different presets, so a match on part of an id would
    // not be enough.
    EXPECT_EQ(enum_from_id<FactoryPreset>("gregorian_kavri"), FactoryPreset{25});
    EXPECT_EQ(enum_from_id<FactoryPreset>("tibetan_kavri"), FactoryPreset{41});
    EXPECT_EQ(enum_from_id<FactoryPreset>(""), std::nullopt);
    // LfoShape has six variants, so 5 is the last valid index and 6 the first that fails. Negative
    // input is refused rather than wrapped round.
    EXPECT_EQ(enum_from_index<LfoShape>(6), std::nullopt);
    EXPECT_EQ(enum_from_index<LfoShape>(-1), std::nullopt);
    EXPECT_EQ(enum_from_index<LfoShape>(5), LfoShape::SampleAndHold);
    // A byte from outside past the table reads as an empty text, never past the array.
    EXPECT_EQ(enum_id(static_cast<ReverbType>(200)), "");
    // 38 equals the number of destinations, which makes it the first value past the table.
    EXPECT_EQ(enum_display_name(static_cast<ModDestination>(38)), "");
}

// ModVia repeats the sources one position later, with None at 0. Via 13, for instance, is source
// 12, PedalLatch.
TEST(ParamEnums, ViaIsNoneThenTheSources) {
    EXPECT_EQ(enum_display_name(ModVia::None), "\xE2\x80\x94");
    EXPECT_EQ(enum_from_display_name<ModVia>("\xE2\x80\x94"), ModVia::None);
    EXPECT_EQ(enum_id(ModVia::None), "none");
    // Starts at 1 because None has no source. A source inserted into one enum must be inserted at
    // the matching place in the other, or the spellings and via_source drift apart.
    for (std::size_t k = 1; k < enum_count<ModVia>; ++k) {
        const auto via = static_cast<ModVia>(k);
        const auto src = static_cast<ModSource>(k - 1);
        EXPECT_EQ(enum_id(via), enum_id(src));
        EXPECT_EQ(enum_display_name(via), enum_display_name(src));
        EXPECT_EQ(via_source(via), src);
    }
    EXPECT_EQ(via_source(ModVia::None), std::nullopt);
    EXPECT_EQ(fmt_display(ModSource::PedalLatch), "Pedal latch");
}

// For destinations the label from fmt_display can differ from enum_display_name: None is labelled
// Off, and VowelX is labelled Vowel F2. Code that looks a destination up by name needs the latter
// spelling.
TEST(ParamEnums, DestinationsLabelsAndEffectReach) {
    EXPECT_EQ(enum_display_name(ModDestination::None), "None");
    EXPECT_EQ(fmt_display(ModDestination::None), "Off");
    EXPECT_EQ(enum_display_name(ModDestination::VowelX), "VowelX");
    EXPECT_EQ(fmt_display(ModDestination::VowelX), "Vowel F2");
    EXPECT_EQ(fmt_display(ModDestination::Bandwidth), "Grain Decay");
    EXPECT_EQ(fmt_display(ModDestination::F2Freq), "F2 Shift");
    EXPECT_EQ(fmt_display(ModDestination::FxDistDrive), "FX Distortion Drive");
    EXPECT_EQ(fmt_display(ModDestination::FxEqHighGain), "FX EQ High Gain");
    EXPECT_EQ(enum_id(ModDestination::FxFilterResonance), "fx_filter_resonance");
    EXPECT_EQ(fmt_debug(ModDestination::FxEqHighGain), "FxEqHighGain");
    for (std::size_t i = 0; i < enum_count<ModDestination>; ++i) {
        const auto reach = fx_mod_index(static_cast<ModDestination>(i));
        // The first 15 destinations, 0 to 14, have no effect index. The other 23 map to 0 to 22 in
        // order, so a new destination placed before 15 would shift each effect target.
        if (i >= 15) {
            ASSERT_TRUE(reach.has_value()) << i;
            EXPECT_EQ(*reach, i - 15);
        } else {
            EXPECT_FALSE(reach.has_value()) << i;
        }
    }
}

}  // namespace
}  // namespace dorvik::params
