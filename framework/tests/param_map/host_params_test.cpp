/*
 * Builds parameter maps, turns them into the table a plug-in host sees, and checks the result. Ids
 * are hashed to host numbers, nesting rewrites ids and group paths, and HostParams::build either
 * yields the table or refuses the map with a reason. Entries keep their map order, so the tests
 * look them up by index.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/src/param_map/host_number.h"
#include "framework/src/param_map/host_params.h"

namespace framework::param_map {
namespace {

using params::BoolParam;
using params::FloatParam;
using params::FloatRange;
using params::IntParam;
using params::IntRange;

// One parameter per kind, plus two that separate the flags: h is hidden and not automatable, n is
// only not automatable. The range of i starts at 1 so that an offset from the minimum shows up in
// the host values.
struct Params {
    FloatParam f = FloatParam("F", 0.25f, FloatRange::linear(0.0f, 1.0f));
    IntParam i = IntParam("I", 3, IntRange{1, 5});
    BoolParam b = BoolParam("B", true);
    IntParam h = IntParam("H", 2, IntRange{0, 15}).hidden().non_automatable();
    IntParam n = IntParam("N", 0, IntRange{0, 3}).non_automatable();
};

ParamMap map_of(Params& p, std::initializer_list<std::string> ids) {
    const params::ParamRef refs[] = {p.f, p.i, p.b, p.h, p.n};
    ParamMap map;
    std::size_t k = 0;
    // Ids are handed out in the order f, i, b, h, n. A shorter list uses just the first
    // parameters, and a sixth id would wrap round to f.
    for (const auto& id : ids) map.push_back(param_entry(refs[k++ % 5], id));
    return map;
}

TEST(HostParams, NumbersFromIds) {
    EXPECT_EQ(host_number(""), 0u);
    EXPECT_EQ(host_number("a"), 97u);
    // In a hash that multiplies by 31 per byte, 65 * 31 + 97 and 66 * 31 + 66 both give 2112.
    EXPECT_EQ(host_number("Aa"), host_number("BB"));  // the hash can collide: the build checks
    // Bytes count unsigned and the top bit is cleared.
    EXPECT_EQ(host_number("\xff"), 255u);
    EXPECT_LT(host_number("zzzzzzzzzzzzzzzzzzzz"), 0x80000000u);
}

TEST(HostParams, FactsPerKindAndFlags) {
    Params p;
    ParamMap inner = map_of(p, {"f", "i", "b", "h", "n"});
    ParamMap map;
    nest_param_group(map, inner, "grp", "Group");
    const auto host = HostParams::build(map);
    ASSERT_TRUE(host);
    const auto& f = *host->info(0);
    EXPECT_EQ(f.id, "grp_f");
    EXPECT_EQ(f.group, "Group");
    EXPECT_FALSE(f.stepped);
    EXPECT_DOUBLE_EQ(f.clap_default, 0.25);
    EXPECT_TRUE(f.automatable);
    const auto& i = *host->info(1);
    EXPECT_TRUE(i.stepped);
    // The range 1 to 5 has four steps between its five values. The host scale starts at 0, so the
    // default 3 is reported as 3 - 1 = 2 and the maximum as 4.
    EXPECT_EQ(i.step_count, 4);
    EXPECT_EQ(i.clap_max, 4.0);
    EXPECT_EQ(i.clap_default, 2.0);
    const auto& b = *host->info(2);
    EXPECT_EQ(b.step_count, 1);
    EXPECT_EQ(b.clap_default, 1.0);
    const auto& h = *host->info(3);
    EXPECT_TRUE(h.hidden);
    EXPECT_FALSE(h.automatable);
    const auto& n = *host->info(4);
    EXPECT_FALSE(n.hidden);
    EXPECT_FALSE(n.automatable);
    EXPECT_EQ(host->vst3_units().size(), 1u);
    // Unit 0 is the root, so the first group gets 1.
    EXPECT_EQ(f.vst3_unit, 1);
}

TEST(HostParams, StartUpCheckRefusesCollisionsAndReservedNumbers) {
    Params p;
    std::string error;
    EXPECT_FALSE(HostParams::build(map_of(p, {"Aa", "BB"}), &error));
    EXPECT_NE(error.find("share a host number"), std::string::npos);
    EXPECT_FALSE(HostParams::build(map_of(p, {"same", "same"}), &error));
    // Makes sure the id really hashes into the reserved numbers; otherwise the refusal below would
    // prove nothing.
    ASSERT_GE(host_number("sfnqezzi"), first_reserved_host_number);
    EXPECT_FALSE(HostParams::build(map_of(p, {"ok", "sfnqezzi"}), &error));
    EXPECT_NE(error.find("reserved"), std::string::npos);
    // The same parameters pass under ordinary ids, so the refusals above came from the ids alone.
    EXPECT_TRUE(HostParams::build(map_of(p, {"a", "b", "c"}), &error));
}

TEST(HostParams, ArraysAndNestingComposeIdsAndGroups) {
    Params p;
    ParamMap matrix;
    // The element step appends the index and the nesting step then adds the prefix: "src" becomes
    // "src_3", then "mod_src_3". Group names grow outwards in the same way, joined by a slash.
    flatten_param_array_element(matrix, map_of(p, {"src", "dst"}), 3, "Mod slot");
    ParamMap top;
    nest_param_group(top, matrix, "mod", "Mod matrix");
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].id, "mod_src_3");
    EXPECT_EQ(top[0].group, "Mod matrix/Mod slot 3");
    EXPECT_EQ(top[1].id, "mod_dst_3");

    const auto host = HostParams::build(top);
    ASSERT_TRUE(host);
    // The two entries share one group path, which is split at the slash into two units, each made
    // once and the inner one pointing to the outer.
    ASSERT_EQ(host->vst3_units().size(), 2u);
    EXPECT_EQ(host->vst3_units()[0].name, "Mod matrix");
    EXPECT_EQ(host->vst3_units()[0].parent, 0);
    EXPECT_EQ(host->vst3_units()[1].name, "Mod slot 3");
    EXPECT_EQ(host->vst3_units()[1].parent, host->vst3_units()[0].id);
    EXPECT_EQ(host->info(0)->vst3_unit, host->vst3_units()[1].id);
    EXPECT_FALSE(host->param(2));
}

}  // namespace
}  // namespace framework::param_map
