/*
 * Pins how the parameter tree looks to plug-in hosts. The first tests compare the tree's
 * param_map() with a written table of 188 rows and check that no parameter appears twice. The
 * others build HostParams from the same map and check what is derived from it: the number that
 * stands for each id, the lookups in both directions, the step counts and ranges, and the VST3
 * unit tree. Order, ids and groups all count, so adding, moving or renaming a parameter has to be
 * matched here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "framework/src/param_map/host_number.h"
#include "framework/src/param_map/host_params.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::params {
namespace {

using framework::params::ParamKind;
using Kind = ParamKind;

// The first means visible and automatable, the second visible but not automatable, the third
// neither. There is no value for a hidden parameter that can be automated, so one would fail
// whichever flag its row had.
enum class Flags { none, na, hidden_na };

// One expected entry of the map. Rows are matched by position and not looked up by id, so a
// parameter that moves fails at every row it shifts.
struct Row {
    // Counts from 1 and is checked against the row's place in the table, so a row that is dropped,
    // doubled or pasted in the wrong place shows up as a fault of the table itself.
    int index;
    const char* id;
    // A path with "/" between levels, empty for a parameter at the top. HostParams turns it into
    // nested VST3 units, so "Mod matrix/Mod slot 8" becomes two of them.
    const char* group;
    Kind kind;
    Flags flags;
};

// The complete map as hosts see it.
const Row expected_map[] = {
    {1, "preset", "", Kind::Enum, Flags::na},
    {2, "model", "", Kind::Enum, Flags::none},
    {3, "rise", "", Kind::Float, Flags::none},
    {4, "g_dec", "", Kind::Float, Flags::none},
    {5, "len", "", Kind::Float, Flags::none},
    {6, "oct", "", Kind::Float, Flags::none},
    {7, "vx", "", Kind::Float, Flags::none},
    {8, "vy", "", Kind::Float, Flags::none},
    {9, "table", "", Kind::Enum, Flags::none},
    {10, "hz_1", "Formants 1", Kind::Float, Flags::none},
    {11, "db_1", "Formants 1", Kind::Float, Flags::none},
    {12, "hz_2", "Formants 2", Kind::Float, Flags::none},
    {13, "db_2", "Formants 2", Kind::Float, Flags::none},
    {14, "hz_3", "Formants 3", Kind::Float, Flags::none},
    {15, "db_3", "Formants 3", Kind::Float, Flags::none},
    {16, "hz_4", "Formants 4", Kind::Float, Flags::none},
    {17, "db_4", "Formants 4", Kind::Float, Flags::none},
    {18, "hz_5", "Formants 5", Kind::Float, Flags::none},
    {19, "db_5", "Formants 5", Kind::Float, Flags::none},
    {20, "vib_r", "", Kind::Float, Flags::none},
    {21, "vib_d", "", Kind::Float, Flags::none},
    {22, "jitter", "", Kind::Float, Flags::none},
    {23, "breath", "", Kind::Float, Flags::none},
    {24, "glide", "", Kind::Float, Flags::none},
    {25, "spread", "", Kind::Float, Flags::none},
    {26, "env1_atk", "Env 1", Kind::Float, Flags::none},
    {27, "env1_dec", "Env 1", Kind::Float, Flags::none},
    {28, "env1_sus", "Env 1", Kind::Float, Flags::none},
    {29, "env1_rel", "Env 1", Kind::Float, Flags::none},
    {30, "env2_atk", "Env 2", Kind::Float, Flags::none},
    {31, "env2_dec", "Env 2", Kind::Float, Flags::none},
    {32, "env2_sus", "Env 2", Kind::Float, Flags::none},
    {33, "env2_rel", "Env 2", Kind::Float, Flags::none},
    {34, "lfo1_rate", "LFO 1", Kind::Float, Flags::none},
    {35, "lfo1_shape", "LFO 1", Kind::Enum, Flags::none},
    {36, "lfo1_sync", "LFO 1", Kind::Enum, Flags::none},
    {37, "lfo1_delay", "LFO 1", Kind::Float, Flags::none},
    {38, "lfo2_rate", "LFO 2", Kind::Float, Flags::none},
    {39, "lfo2_shape", "LFO 2", Kind::Enum, Flags::none},
    {40, "lfo2_sync", "LFO 2", Kind::Enum, Flags::none},
    {41, "lfo2_delay", "LFO 2", Kind::Float, Flags::none},
    {42, "mod_src_1", "Mod matrix/Mod slot 1", Kind::Enum, Flags::none},
    {43, "mod_dst_1", "Mod matrix/Mod slot 1", Kind::Enum, Flags::none},
    {44, "mod_amt_1", "Mod matrix/Mod slot 1", Kind::Float, Flags::none},
    {45, "mod_via_1", "Mod matrix/Mod slot 1", Kind::Enum, Flags::none},
    {46, "mod_flip_1", "Mod matrix/Mod slot 1", Kind::Bool, Flags::none},
    {47, "mod_byp_1", "Mod matrix/Mod slot 1", Kind::Bool, Flags::none},
    {48, "mod_src_2", "Mod matrix/Mod slot 2", Kind::Enum, Flags::none},
    {49, "mod_dst_2", "Mod matrix/Mod slot 2", Kind::Enum, Flags::none},
    {50, "mod_amt_2", "Mod matrix/Mod slot 2", Kind::Float, Flags::none},
    {51, "mod_via_2", "Mod matrix/Mod slot 2", Kind::Enum, Flags::none},
    {52, "mod_flip_2", "Mod matrix/Mod slot 2", Kind::Bool, Flags::none},
    {53, "mod_byp_2", "Mod matrix/Mod slot 2", Kind::Bool, Flags::none},
    {54, "mod_src_3", "Mod matrix/Mod slot 3", Kind::Enum, Flags::none},
    {55, "mod_dst_3", "Mod matrix/Mod slot 3", Kind::Enum, Flags::none},
    {56, "mod_amt_3", "Mod matrix/Mod slot 3", Kind::Float, Flags::none},
    {57, "mod_via_3", "Mod matrix/Mod slot 3", Kind::Enum, Flags::none},
    {58, "mod_flip_3", "Mod matrix/Mod slot 3", Kind::Bool, Flags::none},
    {59, "mod_byp_3", "Mod matrix/Mod slot 3", Kind::Bool, Flags::none},
    {60, "mod_src_4", "Mod matrix/Mod slot 4", Kind::Enum, Flags::none},
    {61, "mod_dst_4", "Mod matrix/Mod slot 4", Kind::Enum, Flags::none},
    {62, "mod_amt_4", "Mod matrix/Mod slot 4", Kind::Float, Flags::none},
    {63, "mod_via_4", "Mod matrix/Mod slot 4", Kind::Enum, Flags::none},
    {64, "mod_flip_4", "Mod matrix/Mod slot 4", Kind::Bool, Flags::none},
    {65, "mod_byp_4", "Mod matrix/Mod slot 4", Kind::Bool, Flags::none},
    {66, "mod_src_5", "Mod matrix/Mod slot 5", Kind::Enum, Flags::none},
    {67, "mod_dst_5", "Mod matrix/Mod slot 5", Kind::Enum, Flags::none},
    {68, "mod_amt_5", "Mod matrix/Mod slot 5", Kind::Float, Flags::none},
    {69, "mod_via_5", "Mod matrix/Mod slot 5", Kind::Enum, Flags::none},
    {70, "mod_flip_5", "Mod matrix/Mod slot 5", Kind::Bool, Flags::none},
    {71, "mod_byp_5", "Mod matrix/Mod slot 5", Kind::Bool, Flags::none},
    {72, "mod_src_6", "Mod matrix/Mod slot 6", Kind::Enum, Flags::none},
    {73, "mod_dst_6", "Mod matrix/Mod slot 6", Kind::Enum, Flags::none},
    {74, "mod_amt_6", "Mod matrix/Mod slot 6", Kind::Float, Flags::none},
    {75, "mod_via_6", "Mod matrix/Mod slot 6", Kind::Enum, Flags::none},
    {76, "mod_flip_6", "Mod matrix/Mod slot 6", Kind::Bool, Flags::none},
    {77, "mod_byp_6", "Mod matrix/Mod slot 6", Kind::Bool, Flags::none},
    {78, "mod_src_7", "Mod matrix/Mod slot 7", Kind::Enum, Flags::none},
    {79, "mod_dst_7", "Mod matrix/Mod slot 7", Kind::Enum, Flags::none},
    {80, "mod_amt_7", "Mod matrix/Mod slot 7", Kind::Float, Flags::none},
    {81, "mod_via_7", "Mod matrix/Mod slot 7", Kind::Enum, Flags::none},
    {82, "mod_flip_7", "Mod matrix/Mod slot 7", Kind::Bool, Flags::none},
    {83, "mod_byp_7", "Mod matrix/Mod slot 7", Kind::Bool, Flags::none},
    {84, "mod_src_8", "Mod matrix/Mod slot 8", Kind::Enum, Flags::none},
    {85, "mod_dst_8", "Mod matrix/Mod slot 8", Kind::Enum, Flags::none},
    {86, "mod_amt_8", "Mod matrix/Mod slot 8", Kind::Float, Flags::none},
    {87, "mod_via_8", "Mod matrix/Mod slot 8", Kind::Enum, Flags::none},
    {88, "mod_flip_8", "Mod matrix/Mod slot 8", Kind::Bool, Flags::none},
    {89, "mod_byp_8", "Mod matrix/Mod slot 8", Kind::Bool, Flags::none},
    {90, "bend", "", Kind::Int, Flags::none},
    {91, "vel_sens", "Velocity", Kind::Float, Flags::none},
    {92, "vel_curve", "Velocity", Kind::Float, Flags::none},
    {93, "fx_filter_on", "Effects/Filter", Kind::Bool, Flags::none},
    {94, "fx_filter_mode", "Effects/Filter", Kind::Enum, Flags::none},
    {95, "fx_filter_cutoff", "Effects/Filter", Kind::Float, Flags::none},
    {96, "fx_filter_res", "Effects/Filter", Kind::Float, Flags::none},
    {97, "fx_filter_mix", "Effects/Filter", Kind::Float, Flags::none},
    {98, "fx_dist_on", "Effects/Distortion", Kind::Bool, Flags::none},
    {99, "fx_dist_drive", "Effects/Distortion", Kind::Float, Flags::none},
    {100, "fx_dist_tone", "Effects/Distortion", Kind::Float, Flags::none},
    {101, "fx_dist_mix", "Effects/Distortion", Kind::Float, Flags::none},
    {102, "fx_dist_shape", "Effects/Distortion", Kind::Enum, Flags::none},
    {103, "fx_dist_bias", "Effects/Distortion", Kind::Float, Flags::none},
    {104, "fx_dist_lcut", "Effects/Distortion", Kind::Float, Flags::none},
    {105, "fx_dist_pres", "Effects/Distortion", Kind::Float, Flags::none},
    {106, "fx_dist_xover", "Effects/Distortion", Kind::Float, Flags::none},
    {107, "fx_dist_keep", "Effects/Distortion", Kind::Float, Flags::none},
    {108, "fx_chorus_on", "Effects/Chorus", Kind::Bool, Flags::none},
    {109, "fx_chorus_rate", "Effects/Chorus", Kind::Float, Flags::none},
    {110, "fx_chorus_sync", "Effects/Chorus", Kind::Enum, Flags::none},
    {111, "fx_chorus_depth", "Effects/Chorus", Kind::Float, Flags::none},
    {112, "fx_chorus_delay", "Effects/Chorus", Kind::Float, Flags::none},
    {113, "fx_chorus_mix", "Effects/Chorus", Kind::Float, Flags::none},
    {114, "fx_chorus_voices", "Effects/Chorus", Kind::Int, Flags::none},
    {115, "fx_chorus_spread", "Effects/Chorus", Kind::Float, Flags::none},
    {116, "fx_chorus_shape", "Effects/Chorus", Kind::Enum, Flags::none},
    {117, "fx_chorus_phase", "Effects/Chorus", Kind::Float, Flags::none},
    {118, "fx_chorus_tone", "Effects/Chorus", Kind::Float, Flags::none},
    {119, "fx_chorus_drift", "Effects/Chorus", Kind::Float, Flags::none},
    {120, "fx_flanger_on", "Effects/Flanger", Kind::Bool, Flags::none},
    {121, "fx_flanger_rate", "Effects/Flanger", Kind::Float, Flags::none},
    {122, "fx_flanger_sync", "Effects/Flanger", Kind::Enum, Flags::none},
    {123, "fx_flanger_depth", "Effects/Flanger", Kind::Float, Flags::none},
    {124, "fx_flanger_delay", "Effects/Flanger", Kind::Float, Flags::none},
    {125, "fx_flanger_fb", "Effects/Flanger", Kind::Float, Flags::none},
    {126, "fx_flanger_mix", "Effects/Flanger", Kind::Float, Flags::none},
    {127, "fx_flanger_shape", "Effects/Flanger", Kind::Enum, Flags::none},
    {128, "fx_flanger_phase", "Effects/Flanger", Kind::Float, Flags::none},
    {129, "fx_flanger_damp", "Effects/Flanger", Kind::Float, Flags::none},
    {130, "fx_delay_on", "Effects/Delay", Kind::Bool, Flags::none},
    {131, "fx_delay_type", "Effects/Delay", Kind::Enum, Flags::none},
    {132, "fx_delay_sync", "Effects/Delay", Kind::Enum, Flags::none},
    {133, "fx_delay_time", "Effects/Delay", Kind::Float, Flags::none},
    {134, "fx_delay_fb", "Effects/Delay", Kind::Float, Flags::none},
    {135, "fx_delay_lcut", "Effects/Delay", Kind::Float, Flags::none},
    {136, "fx_delay_hcut", "Effects/Delay", Kind::Float, Flags::none},
    {137, "fx_delay_mix", "Effects/Delay", Kind::Float, Flags::none},
    {138, "fx_reverb_on", "Effects/Reverb", Kind::Bool, Flags::none},
    {139, "fx_reverb_type", "Effects/Reverb", Kind::Enum, Flags::none},
    {140, "fx_reverb_size", "Effects/Reverb", Kind::Float, Flags::none},
    {141, "fx_reverb_damp", "Effects/Reverb", Kind::Float, Flags::none},
    {142, "fx_reverb_width", "Effects/Reverb", Kind::Float, Flags::none},
    {143, "fx_reverb_mix", "Effects/Reverb", Kind::Float, Flags::none},
    {144, "fx_reverb_pre", "Effects/Reverb", Kind::Float, Flags::none},
    {145, "fx_eq_on", "Effects/EQ", Kind::Bool, Flags::none},
    {146, "fx_eq_lcut", "Effects/EQ", Kind::Float, Flags::none},
    {147, "fx_eq_lfreq", "Effects/EQ", Kind::Float, Flags::none},
    {148, "fx_eq_lgain", "Effects/EQ", Kind::Float, Flags::none},
    {149, "fx_eq_mfreq", "Effects/EQ", Kind::Float, Flags::none},
    {150, "fx_eq_mgain", "Effects/EQ", Kind::Float, Flags::none},
    {151, "fx_eq_mq", "Effects/EQ", Kind::Float, Flags::none},
    {152, "fx_eq_hfreq", "Effects/EQ", Kind::Float, Flags::none},
    {153, "fx_eq_hgain", "Effects/EQ", Kind::Float, Flags::none},
    {154, "fx_eq_hcut", "Effects/EQ", Kind::Float, Flags::none},
    {155, "fx_eq_mix", "Effects/EQ", Kind::Float, Flags::none},
    {156, "fx_rotary_on", "Effects/Rotary", Kind::Bool, Flags::none},
    {157, "fx_rotary_speed", "Effects/Rotary", Kind::Enum, Flags::none},
    {158, "fx_rotary_brake", "Effects/Rotary", Kind::Bool, Flags::none},
    {159, "fx_rotary_dist", "Effects/Rotary", Kind::Float, Flags::none},
    {160, "fx_rotary_spread", "Effects/Rotary", Kind::Float, Flags::none},
    {161, "fx_rotary_bal", "Effects/Rotary", Kind::Float, Flags::none},
    {162, "fx_rotary_mix", "Effects/Rotary", Kind::Float, Flags::none},
    {163, "fx_kind_1", "Effects/FX order 1", Kind::Int, Flags::hidden_na},
    {164, "fx_kind_2", "Effects/FX order 2", Kind::Int, Flags::hidden_na},
    {165, "fx_kind_3", "Effects/FX order 3", Kind::Int, Flags::hidden_na},
    {166, "fx_kind_4", "Effects/FX order 4", Kind::Int, Flags::hidden_na},
    {167, "fx_kind_5", "Effects/FX order 5", Kind::Int, Flags::hidden_na},
    {168, "fx_kind_6", "Effects/FX order 6", Kind::Int, Flags::hidden_na},
    {169, "fx_kind_7", "Effects/FX order 7", Kind::Int, Flags::hidden_na},
    {170, "fx_kind_8", "Effects/FX order 8", Kind::Int, Flags::hidden_na},
    {171, "fx_x_1", "Effects/FX pad 1", Kind::Int, Flags::hidden_na},
    {172, "fx_y_1", "Effects/FX pad 1", Kind::Int, Flags::hidden_na},
    {173, "fx_x_2", "Effects/FX pad 2", Kind::Int, Flags::hidden_na},
    {174, "fx_y_2", "Effects/FX pad 2", Kind::Int, Flags::hidden_na},
    {175, "fx_x_3", "Effects/FX pad 3", Kind::Int, Flags::hidden_na},
    {176, "fx_y_3", "Effects/FX pad 3", Kind::Int, Flags::hidden_na},
    {177, "fx_x_4", "Effects/FX pad 4", Kind::Int, Flags::hidden_na},
    {178, "fx_y_4", "Effects/FX pad 4", Kind::Int, Flags::hidden_na},
    {179, "fx_x_5", "Effects/FX pad 5", Kind::Int, Flags::hidden_na},
    {180, "fx_y_5", "Effects/FX pad 5", Kind::Int, Flags::hidden_na},
    {181, "fx_x_6", "Effects/FX pad 6", Kind::Int, Flags::hidden_na},
    {182, "fx_y_6", "Effects/FX pad 6", Kind::Int, Flags::hidden_na},
    {183, "fx_x_7", "Effects/FX pad 7", Kind::Int, Flags::hidden_na},
    {184, "fx_y_7", "Effects/FX pad 7", Kind::Int, Flags::hidden_na},
    {185, "fx_x_8", "Effects/FX pad 8", Kind::Int, Flags::hidden_na},
    {186, "fx_y_8", "Effects/FX pad 8", Kind::Int, Flags::hidden_na},
    {187, "width", "", Kind::Float, Flags::none},
    {188, "gain", "", Kind::Float, Flags::none},
};

TEST(ParamMap, MatchesTheCompleteTable) {
    auto tree = KavriParams::make_shared_default();
    const auto map = tree->param_map();
    // Both sizes are fatal checks because the loop runs to the map's size and indexes the table
    // with it. With a longer map, it would otherwise read past the end of the table.
    ASSERT_EQ(map.size(), 188u);
    ASSERT_EQ(std::size(expected_map), 188u);
    for (std::size_t i = 0; i < map.size(); ++i) {
        const Row& r = expected_map[i];
        const auto& e = map[i];
        // Adds the row's id to each failure message in this pass, since the values alone wouldn't
        // tell which of the 188 rows went wrong.
        SCOPED_TRACE(r.id);
        EXPECT_EQ(static_cast<std::size_t>(r.index), i + 1);
        EXPECT_EQ(e.id, r.id);
        EXPECT_EQ(e.group, r.group);
        // The kind is held twice, once in the entry and once in its parameter pointer. Both are
        // checked, so they can't come to disagree.
        EXPECT_EQ(e.kind, r.kind);
        EXPECT_EQ(e.param.kind(), r.kind);
        // Three rows show the cases: "rise" has to be visible and automatable, "preset" visible
        // but not automatable, and "fx_kind_1" hidden and not automatable.
        const bool hidden = r.flags == Flags::hidden_na;
        EXPECT_EQ(e.param->is_hidden(), hidden);
        EXPECT_EQ(e.param->is_automatable(), r.flags == Flags::none);
    }
}

// Covers what the table can't: that the map is stable from call to call, and that two rows with
// different ids don't lead to the same parameter object.
TEST(ParamMap, EveryParameterOnceAndTwoCallsAgree) {
    auto tree = KavriParams::make_shared_default();
    const auto a = tree->param_map();
    const auto b = tree->param_map();
    // Entries are compared in order, parameter pointers included, so a second call has to describe
    // the same objects of the same tree.
    EXPECT_EQ(a, b);
    std::set<const framework::params::Param*> objects;
    // Collects the addresses of the objects themselves. If two ids shared one parameter, the set
    // would hold 187 addresses for 188 entries.
    for (const auto& e : a) objects.insert(&*e.param);
    EXPECT_EQ(objects.size(), a.size());
}

// Hosts refer to a parameter by its number in saved projects and automation, so a changed number
// would cut those links. The numbers come from the id text alone, which means that renaming an id
// changes its number as well.
TEST(ParamMap, HostNumbersAndLookups) {
    using framework::param_map::host_number;
    // The values agree with a base-31 hash of the characters with the top bit cleared. For "gain"
    // that is ((103 × 31 + 97) × 31 + 105) × 31 + 110 = 3165055. "preset" reaches 3314868959, and
    // taking off 2147483648 leaves 1167385311.
    EXPECT_EQ(host_number("preset"), 1167385311u);
    EXPECT_EQ(host_number("gain"), 3165055u);
    EXPECT_EQ(host_number("mod_src_1"), 2119901465u);
    EXPECT_EQ(host_number("fx_filter_cutoff"), 342281703u);

    auto tree = KavriParams::make_shared_default();
    std::string error;
    // Building can fail, so the reason is collected in a string and printed by the check below.
    // That check is fatal because the rest of the test reads through the result.
    const auto host = framework::param_map::HostParams::build(tree->param_map(), &error);
    ASSERT_TRUE(host) << error;
    ASSERT_EQ(host->size(), 188u);
    std::uint32_t largest = 0;
    std::string largest_id;
    for (const auto& info : host->infos()) {
        // Numbers from this limit up are kept for other uses, so no id may hash to one of them.
        EXPECT_LT(info.number, framework::param_map::first_reserved_host_number);
        // Number and id both have to lead back to the same index. If two parameters had the same
        // number, the lookup could return only one index and the check would fail for the other.
        EXPECT_EQ(host->index_of_number(info.number), info.index);
        EXPECT_EQ(host->index_of_id(info.id), info.index);
        // Keeps the id along with the number, so that a failure below names the parameter that now
        // comes highest.
        if (info.number > largest) {
            largest = info.number;
            largest_id = info.id;
        }
    }
    // Records how close the ids come to the top of the 31-bit range: this one is 2259504 below
    // 2147483648. A new or renamed id with a higher number has to be entered here.
    EXPECT_EQ(largest, 2145224144u);
    EXPECT_EQ(largest_id, "fx_chorus_mix");
    // An unknown id gives an empty result, and index 188, one past the last valid index of 187,
    // gives null. Neither is an error that stops the program.
    EXPECT_FALSE(host->index_of_id("nope"));
    EXPECT_EQ(host->info(188), nullptr);
}

// Takes one parameter of each sort and checks the facts a host is told: a choice, a hidden whole
// number, a continuous value and a switch.
TEST(ParamMap, HostFactsOfRepresentativeParameters) {
    auto tree = KavriParams::make_shared_default();
    const auto host = framework::param_map::HostParams::build(tree->param_map());
    ASSERT_TRUE(host);
    // The inner star opens the optional index and the outer one the info pointer, so the id has to
    // be in the map. The reference points into host, which therefore has to live as long as it is
    // used.
    const auto& preset = *host->info(*host->index_of_id("preset"));
    EXPECT_EQ(preset.name, "Preset");
    EXPECT_TRUE(preset.stepped);
    EXPECT_EQ(preset.step_count, 99);
    EXPECT_FALSE(preset.automatable);
    EXPECT_FALSE(preset.hidden);
    // Stepped parameters cover their steps on the CLAP side, so 99 steps give a maximum of 99,
    // while the continuous gain below ends at 1.
    EXPECT_EQ(preset.clap_max, 99.0);

    const auto& slot = *host->info(*host->index_of_id("fx_kind_3"));
    EXPECT_TRUE(slot.hidden);
    EXPECT_FALSE(slot.automatable);
    EXPECT_EQ(slot.name, "FX Slot 3");
    // Fifteen steps are sixteen values, more than the eight kinds that the default order uses.
    EXPECT_EQ(slot.step_count, 15);
    // The default is given in steps and not normalized. It is 3 because the default order puts
    // kind 3 in the third slot.
    EXPECT_DOUBLE_EQ(slot.clap_default, 3.0);

    const auto& pad = *host->info(*host->index_of_id("fx_y_8"));
    // The name carries no pad number, unlike the slot's name above. The 8 appears only in the id
    // and in the group, "Effects/FX pad 8".
    EXPECT_EQ(pad.name, "FX Pad Y");
    EXPECT_DOUBLE_EQ(pad.clap_default, 1.0);

    const auto& gain = *host->info(*host->index_of_id("gain"));
    EXPECT_FALSE(gain.stepped);
    EXPECT_EQ(gain.unit, " dB");
    // A continuous parameter is offered to CLAP on the normalized scale, so its maximum is 1
    // whatever its range in dB.
    EXPECT_EQ(gain.clap_max, 1.0);
    EXPECT_TRUE(gain.automatable);

    const auto& flip = *host->info(*host->index_of_id("mod_flip_8"));
    // A switch counts as one step between its two values.
    EXPECT_EQ(flip.step_count, 1);
    EXPECT_EQ(flip.name, "Mod 8 Flip");

    // VST3 units: "Mod matrix" is a unit of its own under the root, "Mod slot 8" under it.
    const auto& units = host->vst3_units();
    // Unit ids start at 1 because 0 stands for the root, which has no entry in the list. Unit 1 is
    // therefore at index 0.
    const auto unit = [&](std::int32_t id) -> const framework::param_map::Vst3Unit& {
        // An id of 0 would wrap to a huge index, and at() turns that into an exception that fails
        // the test, where plain indexing would read outside the list.
        return units.at(static_cast<std::size_t>(id - 1));
    };
    // Walks up from the parameter: its own unit is the innermost group, that unit's parent is "Mod
    // matrix", and the parent of that is the root, 0. The name holds the last part of the path
    // only, and path keeps the whole of it.
    EXPECT_EQ(unit(flip.vst3_unit).name, "Mod slot 8");
    EXPECT_EQ(unit(flip.vst3_unit).path, "Mod matrix/Mod slot 8");
    EXPECT_EQ(unit(unit(flip.vst3_unit).parent).name, "Mod matrix");
    EXPECT_EQ(unit(unit(flip.vst3_unit).parent).parent, 0);
    // An empty group puts the parameter directly in the root unit.
    EXPECT_EQ(preset.vst3_unit, 0);
    // Each unit has to come after its parent, so a parent's id is always the smaller one. This
    // also rules out cycles, and every walk upwards ends at the root.
    for (std::size_t i = 0; i < units.size(); ++i) EXPECT_LT(units[i].parent, units[i].id);
}

}  // namespace
}  // namespace kavri::params
