/*
 * Exercises the JSON form of a saved state: writing a parameter tree, reading it back, and what a
 * restore does with text that is partial, foreign, damaged or random. The tests work through Tree,
 * and the saved text doubles as a way to compare all saved parameters of two trees at once.
 * Captured log records show the other result of a restore: one warning when it refuses the text,
 * traces for field names that nothing claims. The last test goes through the CLAP stream reader
 * instead of the string entry point, so it also covers the length prefix and split reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "framework/src/log/capture_sink.h"
#include "framework/src/state/state_io.h"
#include "framework/src/state/state_stream.h"
#include "kavri/src/params/kavri_state.h"
#include "kavri/tests/params/golden_state.h"

namespace kavri::params {
namespace {

using framework::log::CapturedRecord;
using framework::log::Level;

// A parameter tree with the map that addresses it. A copy would share the same parameters through
// the shared_ptr, so tests that need two sounds build two Trees.
struct Tree {
    std::shared_ptr<KavriParams> params = KavriParams::make_shared_default();
    // Built from params, so it must stay declared after it: members are initialised in declaration
    // order.
    framework::param_map::ParamMap map = params->param_map();

    [[nodiscard]] std::string save() const { return save_state_json(*params, map); }
    // True means the text was accepted as a state, even if single entries in it were skipped;
    // false means no value changed.
    [[nodiscard]] bool restore(std::string_view json, bool activated = true) const {
        return restore_state_json(*params, map, std::string(json), activated);
    }
};

// Both arguments are the insides of JSON objects, without the outer braces or a trailing comma.
// Two empty ones give {"version":"0.1.0","params":{},"fields":{}}.
std::string state_with(std::string_view params_members, std::string_view fields = "") {
    return std::string(R"({"version":"0.1.0","params":{)") + std::string(params_members) + R"(},"fields":{)" +
           std::string(fields) + "}}";
}

TEST(SavedState, FreshTreeMatchesTheGoldenText) {
    Tree t;
    EXPECT_EQ(t.save(), testing::fresh_state_json);
    // Spelling out both ends keeps the member order fixed even if the golden text is regenerated.
    EXPECT_TRUE(t.save().starts_with(R"({"version":"0.1.0","params":{"bend":{"i32":2},)"));
    EXPECT_TRUE(t.save().ends_with(R"("width":{"f32":1.0}},"fields":{}})"));
}

TEST(SavedState, WriteReadWriteIsByteIdentical) {
    Tree a;
    a.params->gain.set_value(0.5f);
    a.params->rise.set_value(7.123456f);
    a.params->model.set_index(1);
    a.params->mod.slots[6].dst.set_index(37);
    a.params->mod.slots[2].flip.set_value(true);
    a.params->fx.order[0].kind.set_value(5);
    a.params->fx.delay.sync.set_index(7);
    a.params->formants[3].db.set_value(-23.75f);
    const std::string first = a.save();

    Tree b;
    ASSERT_TRUE(b.restore(first));
    EXPECT_EQ(b.save(), first);
    EXPECT_EQ(b.params->mod.slots[6].dst.index(), 37);
    // Guards against a save that ignores the edits: both texts would then equal the golden one and
    // their comparison would prove nothing.
    EXPECT_NE(first, testing::fresh_state_json);

    ASSERT_TRUE(b.restore(testing::fresh_state_json));
    EXPECT_EQ(b.save(), testing::fresh_state_json);
}

TEST(SavedState, RestoreSkipsWhatDoesNotFitAndClampsTheRest) {
    Tree t;
    // One text can carry all the cases because an entry that does not fit is skipped by itself:
    // the restore still succeeds, and vx loads although it comes after an unknown id.
    ASSERT_TRUE(t.restore(state_with(R"("bend":{"f32":5.0},)"             // wrong kind: the default
                                     R"("fx_chorus_voices":{"i32":9},)"   // clamped to 4
                                     R"("gain":{"f32":100.0},)"           // clamped to +12 dB
                                     R"("lfo1_shape":{"string":"Tri"},)"  // display name, not an id
                                     R"("lfo2_shape":{"i32":4},)"         // an index selects
                                     R"("mod_amt_1":{"f32":null},)"       // no value: the default
                                     R"("mod_flip_2":{"bool":true},)"
                                     R"("model":{"string":"Fof"},)"  // ids are case-sensitive
                                     R"("table":{"string":"soprano"},)"
                                     R"("unknown_id":{"f32":1.0},)"
                                     R"("vx":{"f32":0.25},)"
                                     R"("width":{"string":"wide"})")));  // wrong kind: the default
    const auto& p = *t.params;
    EXPECT_EQ(p.bend.value(), 2);
    EXPECT_EQ(p.fx.chorus.voices.value(), 4);
    // The value is linear, so 100 is cut to about 10^(12/20) = 3.98.
    EXPECT_FLOAT_EQ(p.gain.value(), p.gain.range().max());
    EXPECT_EQ(p.lfo1.shape.index(), 0);
    EXPECT_EQ(p.lfo2.shape.index(), 4);
    // Ids count slots from 1 and the array from 0: mod_amt_1 is slots[0], mod_flip_2 is slots[1].
    EXPECT_EQ(p.mod.slots[0].amt.value(), 1.0f);
    EXPECT_TRUE(p.mod.slots[1].flip.value());
    EXPECT_EQ(p.model.index(), 0);
    EXPECT_EQ(p.table.index(), 3);
    EXPECT_EQ(p.vx.value(), 0.25f);
    EXPECT_EQ(p.width.value(), 1.0f);
    EXPECT_EQ(p.rise.value(), 3.0f);  // not named: the default

    // The reference p stays good, since a restore writes into the existing tree.
    ASSERT_TRUE(t.restore(state_with(R"("model":{"i32":1})")));
    EXPECT_EQ(p.model.index(), 1);
}

// Another sound, far from the defaults.
void move_far_from_the_defaults(KavriParams& p) {
    p.gain.set_value(-20.0f);
    p.rise.set_value(9.5f);
    p.model.set_index(1);
    p.table.set_index(2);
    p.formants[2].db.set_value(-30.0f);
    // This is mod_dst_5, which the older text below drops together with rise and env2_atk; all
    // three are moved here so that a leftover would show.
    p.mod.slots[4].dst.set_index(21);
    p.mod.slots[4].amt.set_value(-0.75f);
    p.fx.delay.on.set_value(true);
    p.fx.order[1].kind.set_value(6);
    p.env2.atk.set_value(2.5f);
}

// A state from another version, which names only some of the parameters, or names some in a shape
// this version does not read, is a whole sound all the same: the values it loads are the same
// whatever sound was there before, the parameters it gives nothing for at their defaults.
TEST(SavedState, AStateFromAnotherVersionLoadsAloneWhateverSoundWasThere) {
    Tree source;
    source.params->vx.set_value(0.8f);
    source.params->formants[0].hz.set_value(700.0f);
    source.params->fx.chorus.on.set_value(true);
    std::string full = source.save();
    // Cuts from the member's opening quote through the next "},". The member must exist, or erase
    // throws, and must not be the last in params: there the cut would take the closing brace of
    // params too.
    const auto drop = [](std::string text, std::string_view member) {
        const auto at = text.find("\"" + std::string(member) + "\":");
        const auto end = text.find("},", at);
        text.erase(at, end + 2 - at);
        return text;
    };
    std::string later = full;
    // The lengths 12 and 11 are those of the literals searched for, so vy keeps its number and
    // changes only its kind, and an unknown top-level member follows fields.
    later.replace(later.find(R"("vy":{"f32":)"), 12, R"("vy":{"f64":)");
    later.replace(later.find(R"("fields":{})"), 11, R"("fields":{},"layers":[{"gain":1}])");
    const std::string older = drop(drop(drop(full, "rise"), "env2_atk"), "mod_dst_5");
    // Cuts away the end of the text from the comma before fields, then puts back the brace that
    // closes the whole object.
    const std::string no_fields = full.substr(0, full.rfind(R"(,"fields":{})")) + "}";
    for (const std::string& text : {later, older, no_fields}) {
        Tree fresh, moved;
        move_far_from_the_defaults(*moved.params);
        ASSERT_TRUE(fresh.restore(text)) << text;
        ASSERT_TRUE(moved.restore(text)) << text;
        EXPECT_EQ(moved.save(), fresh.save()) << text;
        EXPECT_EQ(moved.params->vx.value(), 0.8f) << text;
        EXPECT_TRUE(moved.params->fx.chorus.on.value()) << text;
    }
    // Two trees agreeing does not show which value they agree on, so the dropped members are
    // checked against the defaults and a named one against its saved 700.
    Tree moved;
    move_far_from_the_defaults(*moved.params);
    ASSERT_TRUE(moved.restore(older));
    EXPECT_EQ(moved.params->rise.value(), 3.0f);
    EXPECT_EQ(moved.params->mod.slots[4].dst.index(), Tree().params->mod.slots[4].dst.index());
    EXPECT_EQ(moved.params->env2.atk.value(), Tree().params->env2.atk.value());
    EXPECT_EQ(moved.params->formants[0].hz.value(), 700.0f);
}

TEST(SavedState, ATextThatIsNoStateChangesNothingAndIsLoggedWithItsReason) {
    Tree t;
    t.params->vx.set_value(0.5f);
    const std::string before = t.save();
    // Three of these carry a readable vx of 0.1 while the tree holds 0.5, so a reader that wrote
    // values before it had accepted the whole text would be caught. The third lacks only its last
    // brace.
    const std::string failing[] = {
        R"({"version":"0.1.0","fields":{}})",
        R"({"version":"0.1.0","params":[{"vx":{"f32":0.1}}],"fields":{}})",
        R"({"params":{"vx":{"f32":0.1}},"fields":{})",
        R"([{"params":{"vx":{"f32":0.1}}}])",
        "Kavri preset text",
        "",
    };
    for (const auto& text : failing) {
        // A new capture for each text, so the count of one below belongs to that text alone.
        framework::log::ScopedCapture capture;
        EXPECT_FALSE(t.restore(text)) << text;
        EXPECT_EQ(t.save(), before) << text;
        const auto records = capture.records();
        ASSERT_EQ(records.size(), 1u) << text;
        EXPECT_EQ(records[0].level, Level::Warn);
        EXPECT_TRUE(records[0].message.starts_with("state not loaded: the state ")) << records[0].message;
    }
    EXPECT_TRUE(t.restore(R"({"params":{"vx":{"f32":0.1}}})"));  // neither version nor fields is needed
    EXPECT_EQ(t.params->vx.value(), 0.1f);
}

TEST(SavedState, RestoredValuesJumpWithoutGliding) {
    Tree t;
    for (const auto& e : t.map) e.param->set_sample_rate(48000.0f);
    (void)t.params->gain.next_smoothed();
    ASSERT_TRUE(t.restore(state_with(R"("gain":{"f32":0.5},"vib_r":{"f32":9.0})")));
    // The very first smoothed sample has to be the target; a glide would give something between
    // the old gain and 0.5.
    EXPECT_EQ(t.params->gain.next_smoothed(), 0.5f);
    EXPECT_EQ(t.params->vib_r.next_smoothed(), 9.0f);
    EXPECT_FALSE(t.params->gain.is_smoothing());
}

std::vector<CapturedRecord> traces_for(const std::string& fields) {
    Tree t;
    // Starts after the tree is built, so only what the restore logs is returned.
    framework::log::ScopedCapture capture;
    EXPECT_TRUE(t.restore(state_with("", fields)));
    return capture.records();
}

CapturedRecord trace(std::string_view target, std::string_view key) {
    return {Level::Trace, std::string(target),
            "Unknown serialized field name: " + std::string(key) +
                " (this may not be accurate when using nested param structs)"};
}

TEST(SavedState, UnclaimedFieldsAreTracedAtEveryLevelThatSeesThem) {
    const std::string root = "kavri::params";
    const std::string fx = "dorvik::params::fx";
    EXPECT_TRUE(traces_for("").empty());
    // Each level logs the name as it sees it: the root the whole name and the one without _2, fx
    // what remains after fx_. Order and repeats count, so delay_time is expected twice.
    EXPECT_EQ(traces_for(R"("fx_delay_time_2":"v")"),
              (std::vector<CapturedRecord>{trace(root, "fx_delay_time_2"), trace(root, "fx_delay_time"),
                                           trace(fx, "delay_time_2"), trace(fx, "time_2"), trace(fx, "delay_time"),
                                           trace(fx, "delay_time")}));
    // Taking the prefix away leaves an empty name, which is traced all the same.
    EXPECT_EQ(traces_for(R"("env1_":"")"),
              (std::vector<CapturedRecord>{trace(root, "env1_"), trace("dorvik::params::env", "")}));
    EXPECT_EQ(traces_for(R"("mod_src_3":"")"),
              (std::vector<CapturedRecord>{trace(root, "mod_src_3"), trace(root, "mod_src"),
                                           trace("dorvik::params::matrix", "src_3"),
                                           trace("dorvik::params::matrix", "src")}));
    // Unlike _3 above, _9 is not taken off at either level and stays part of the name.
    EXPECT_EQ(traces_for(R"("mod_src_9":"")"),
              (std::vector<CapturedRecord>{trace(root, "mod_src_9"), trace("dorvik::params::matrix", "src_9")}));
    // Whole names come sorted by byte, not as written, so Z (90) precedes a (97); the shortened
    // alpha follows after all of them.
    EXPECT_EQ(traces_for(R"("beta":"","alpha_5":"","Zed":"")"),
              (std::vector<CapturedRecord>{trace(root, "Zed"), trace(root, "alpha_5"), trace(root, "beta"),
                                           trace(root, "alpha")}));
    EXPECT_EQ(traces_for(R"("lfo2_x":"","vel_y":"")"),
              (std::vector<CapturedRecord>{trace(root, "lfo2_x"), trace(root, "vel_y"),
                                           trace("dorvik::params::lfo", "x"), trace("dorvik::params::velocity", "y")}));
    // Keys are outside input: control characters reach the log escaped.
    EXPECT_EQ(traces_for(R"("a\nb\u001b":"")"), (std::vector<CapturedRecord>{trace(root, "a\\x0ab\\x1b")}));
}

TEST(SavedState, AFieldNamedLikeAParameterIsOnlyTraced) {
    Tree t;
    framework::log::ScopedCapture capture;
    ASSERT_TRUE(t.restore(state_with("", R"("hz_1":"500")")));
    EXPECT_EQ(t.params->formants[0].hz.value(), 0.0f);
    EXPECT_EQ(capture.records(),
              (std::vector<CapturedRecord>{trace("kavri::params", "hz_1"), trace("kavri::params", "hz")}));
}

// Arbitrary bytes and damaged copies of a real state go through the CLAP reader: the restore
// either applies or leaves every value as it was and logs why, and never crashes.
TEST(SavedState, RandomInputNeverCrashesOrHalfApplies) {
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(1234);
    Tree t;
    t.params->fx.eq.mix.set_value(0.3f);
    const std::string base = t.save();
    std::string modified = base;
    for (int round = 0; round < 1500; ++round) {
        std::string json;
        switch (round % 4) {
        case 0: {  // random bytes
            json.resize(rng() % 64);
            for (auto& c : json) c = static_cast<char>(rng());
            break;
        }
        case 1: {  // a few bytes of the real text changed
            json = base;
            // The bound is drawn again at each check, so one to four bytes are overwritten.
            for (int k = 0; k < 1 + static_cast<int>(rng() % 4); ++k) {
                json[rng() % json.size()] = static_cast<char>(rng());
            }
            break;
        }
        case 2:  // cut short
            json = base.substr(0, rng() % base.size());
            break;
        default: {  // a valid text with a value swapped for another kind
            // Includes a number beyond float range (-1e39), both extremes for an index, a missing
            // value, wrong kinds, and an array where an object belongs.
            const char* values[] = {"{\"f32\":-1e39}",
                                    "{\"i32\":-7}",
                                    "{\"bool\":true}",
                                    "{\"string\":\"x\"}",
                                    "{\"f32\":null}",
                                    "{\"i32\":2147483647}",
                                    "[]"};
            json = base;
            const auto pos = json.find("{\"", 1 + rng() % (json.size() - 40));
            const auto end = json.find('}', pos);
            if (pos != std::string::npos && end != std::string::npos) {
                json.replace(pos, end - pos + 1, values[rng() % std::size(values)]);
            }
        }
        }
        std::string framed(8, '\0');
        // Every seventh round announces a random length, which may be far more or less than what
        // follows.
        const std::uint64_t count = (round % 7 == 0) ? rng() : json.size();
        // Lowest byte first: a length of 300 becomes 44, 1 and six zeros.
        for (int i = 0; i < 8; ++i) framed[static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
        framed += json;

        const std::string before = t.save();
        framework::log::ScopedCapture capture;
        std::size_t pos = 0;
        const framework::state::StreamRead read = [&](void* buf, std::uint64_t size) -> std::int64_t {
            // Hands out at most 512 bytes a call, often fewer than asked for, and 0 at the end, so
            // the reader has to keep asking and cope with an early end.
            const auto n = std::min<std::uint64_t>({size, 1 + rng() % 512, framed.size() - pos});
            std::memcpy(buf, framed.data() + pos, static_cast<std::size_t>(n));
            pos += static_cast<std::size_t>(n);
            return static_cast<std::int64_t>(n);
        };
        const bool ok = framework::state::restore_clap_state(
            read, t.map, [&](const framework::state::FieldView& f) { t.params->deserialize_fields(f); });
        if (!ok) {
            ASSERT_EQ(t.save(), before) << json;
            // And says why, once.
            const auto records = capture.records();
            ASSERT_EQ(records.size(), 1u) << json;
            EXPECT_EQ(records[0].level, Level::Warn) << json;
        }
        // Whatever was applied, every value stays in range and finite.
        for (const auto& e : t.map) {
            const float n = e.param->unmodulated_normalized_value();
            // NaN fails this too, since its comparisons are false.
            ASSERT_TRUE(n >= 0.0f && n <= 1.0f) << e.id;
        }
        // Back to the known sound, so that damage does not build up from round to round.
        ASSERT_TRUE(t.restore(base));
    }
}

}  // namespace
}  // namespace kavri::params
