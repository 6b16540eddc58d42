/*
 * Saves a small set of parameters as JSON state and restores it, from plain text and through CLAP
 * and VST3 byte streams. Each test runs on a fresh fixture whose map reaches the fixture's own
 * parameters, so a test sets values directly, restores a text through the map and reads the same
 * objects back. The state's fields travel apart from the parameters, to a callback that counts its
 * calls and keeps what it was given. Refused input is checked for having no effect and for its log
 * record, and the hand-over option for enclosing the whole change.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <new>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "framework/src/log/capture_sink.h"
#include "framework/src/state/state_io.h"

namespace framework::state {
namespace {

using params::BoolParam;
using params::EnumParam;
using params::FloatParam;
using params::FloatRange;
using params::IntParam;
using params::IntRange;
using params::SmoothingStyle;

// The two lists differ in case, which shows which one a state uses: index 1 is saved as "two", and
// "One" is not taken as a value.
constexpr std::array<std::string_view, 3> names = {"One", "Two", "Three"};
constexpr std::array<std::string_view, 3> ids = {"one", "two", "three"};

struct StateIo : ::testing::Test {
    FloatParam f = FloatParam("F", 0.5f, FloatRange::linear(0.0f, 2.0f)).with_smoother(SmoothingStyle::linear(20.0f));
    IntParam i = IntParam("I", 3, IntRange{1, 5});
    BoolParam b = BoolParam("B", false);
    EnumParam e = EnumParam("E", 1, names, ids);
    EnumParam bare = EnumParam("Bare", 2, names, {});  // choices without ids
    // Built from the parameters above, so it has to stay declared after them: members are
    // initialised in order of declaration.
    param_map::ParamMap map = {param_map::param_entry(f, "f"), param_map::param_entry(i, "i"),
                               param_map::param_entry(b, "b"), param_map::param_entry(e, "e"),
                               param_map::param_entry(bare, "bare")};
    // Tells a restore that handed over no fields from one that did not call back at all.
    int field_calls = 0;
    FieldMap seen_fields;
    FieldsRestore restore_fields = [this](const FieldView& fields) {
        ++field_calls;
        // Views of the state's text, which goes with the restore.
        seen_fields.clear();
        for (const auto& [k, v] : fields) seen_fields.emplace(k, v);
    };

    std::string save() { return write_state_json(collect_state(map, "9.9", {})); }
};

TEST_F(StateIo, WritesEveryKindUnmodulated) {
    // If the offset leaked into the state, f would be saved as 0.75 instead of its own 0.5.
    f.set_modulation_offset(0.25f);
    // The text is compared whole, so order counts: ids come out sorted, not in map order, and
    // bare, having no ids, is written as its index.
    EXPECT_EQ(save(), R"({"version":"9.9","params":{"b":{"bool":false},"bare":{"i32":2},"e":{"string":"two"},)"
                      R"("f":{"f32":0.5},"i":{"i32":3}},"fields":{}})");
}

TEST_F(StateIo, RestoreAppliesByKindAndHandsOverTheFields) {
    ASSERT_TRUE(restore_state_json(R"({"params":{"f":{"f32":7},"i":{"i32":-4},"b":{"bool":true},)"
                                   R"("e":{"string":"three"},"bare":{"i32":0}},"fields":{"k":"v"}})",
                                   map, restore_fields));
    EXPECT_EQ(f.value(), 2.0f);  // clamped
    // -4 lies below the range 1 to 5 and lands on its lower end.
    EXPECT_EQ(i.value(), 1);
    EXPECT_TRUE(b.value());
    EXPECT_EQ(e.index(), 2);
    EXPECT_EQ(bare.index(), 0);
    EXPECT_EQ(field_calls, 1);
    EXPECT_EQ(seen_fields, (FieldMap{{"k", "v"}}));

    ASSERT_TRUE(restore_state_json(R"({"params":{"e":{"i32":0},"f":{"f32":1.25}},"fields":{}})", map, restore_fields));
    EXPECT_EQ(e.index(), 0);  // enumerations by index too
    EXPECT_EQ(f.value(), 1.25f);
}

// Each value set here differs from the fixture's default (1.5 against 0.5, 5 against 3, and so
// on), so a parameter that a restore leaves alone shows up.
void move_off_the_defaults(FloatParam& f, IntParam& i, BoolParam& b, EnumParam& e, EnumParam& bare) {
    f.set_value(1.5f);
    i.set_value(5);
    b.set_value(true);
    e.set_index(0);
    bare.set_index(0);
}

// A state is a whole sound: every parameter it gives no value for, whatever the reason, takes its
// default and keeps nothing of the sound before, and the ids it names that the map does not hold
// change nothing.
TEST_F(StateIo, WhatAStateGivesNoValueForTakesItsDefault) {
    // In turn: no parameters, an unknown id, a wrong kind for each parameter, malformed values,
    // and values that do not fit. The last differ from the clamped 7 above: -1e300 is beyond a
    // float and 4294967296 is 2^32, beyond 32 bits, so both give the default rather than a range
    // end. A missing "fields" member is accepted.
    const char* const states[] = {
        R"({"params":{},"fields":{}})",
        R"({"params":{"zz":{"i32":1}}})",
        R"({"params":{"f":{"i32":1},"i":{"f32":2.0},"b":{"string":"on"},"e":{"bool":true},"bare":{"f32":1}}})",
        R"({"params":{"f":{"f32":null},"e":{"string":"One"},"i":{"i64":2},"b":{"bool":1},"bare":{"i32":[1]}}})",
        R"({"params":{"f":{"f32":-1e300},"i":{"i32":4294967296},"e":{"string":"seven"}}})",
    };
    for (const char* text : states) {
        // Needed on every pass, since the restore before has left the defaults in place.
        move_off_the_defaults(f, i, b, e, bare);
        ASSERT_TRUE(restore_state_json(text, map, restore_fields)) << text;
        EXPECT_EQ(f.value(), 0.5f) << text;
        EXPECT_EQ(i.value(), 3) << text;
        EXPECT_FALSE(b.value()) << text;
        EXPECT_EQ(e.index(), 1) << text;
        EXPECT_EQ(bare.index(), 2) << text;
    }
    // What it does give lands beside the defaults.
    move_off_the_defaults(f, i, b, e, bare);
    // f64 is not a kind that f takes, so f falls back to 0.5 while i, in the same state, gets its
    // 4.
    ASSERT_TRUE(restore_state_json(R"({"params":{"i":{"i32":4},"f":{"f64":1.0}}})", map, restore_fields));
    EXPECT_EQ(i.value(), 4);
    EXPECT_EQ(f.value(), 0.5f);
    EXPECT_EQ(e.index(), 1);
}

// A text that is no state is refused, changes nothing, hands nothing over, and says why: in
// `error` and in the log, since hosts show their users no reason.
TEST_F(StateIo, ATextThatIsNoStateChangesNothingAndIsLogged) {
    // Some of these hold a complete, valid value for f, so refusal has to cover the whole text.
    // None names i, which an applied state would therefore move from 5 back to 3.
    const char* const texts[] = {
        "",
        "not json",
        R"({"params":{"f":{"f32":1.5}},"fields":)",
        R"([{"params":{"f":{"f32":1.5}}}])",
        R"({"version":"0.1.0","fields":{}})",
        R"({"params":[{"f":{"f32":1.5}}]})",
        R"({"params":{"f":{"f32":1.5}}} trailing)",
    };
    RestoreOptions options;
    int handed_over = 0;
    // Only counts and does not run what it is given; the count must still be zero after all the
    // texts.
    options.hand_over = [&](const std::function<void()>&) { ++handed_over; };
    for (const char* text : texts) {
        move_off_the_defaults(f, i, b, e, bare);
        framework::log::ScopedCapture capture;
        std::string error;
        EXPECT_FALSE(restore_state_json(text, map, restore_fields, options, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // Exactly one record per text, carrying the same reason that the caller gets in `error`.
        EXPECT_EQ(capture.records(),
                  (std::vector<framework::log::CapturedRecord>{
                      {framework::log::Level::Warn, "framework::state", "state not loaded: " + error}}))
            << text;
        EXPECT_EQ(f.value(), 1.5f) << text;
        EXPECT_EQ(i.value(), 5) << text;
    }
    EXPECT_EQ(handed_over, 0);
    EXPECT_EQ(field_calls, 0);

    // A stream that holds no whole state is logged alike.
    framework::log::ScopedCapture capture;
    // One byte of the eight the count needs.
    const StreamRead read = [done = false](void* buf, std::uint64_t) mutable -> std::int64_t {
        // Zero bytes means the end of the stream, here reached inside the count.
        if (done) return 0;
        done = true;
        *static_cast<unsigned char*>(buf) = 5;
        return 1;
    };
    EXPECT_FALSE(restore_clap_state(read, map, restore_fields));
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].target, "framework::state");
}

// The values and the fields move inside the plug-in's hand-over and only there, once the text
// parsed; the hand-over closes when applying them throws, and the exception goes on to the caller.
TEST_F(StateIo, ValuesMoveOnlyInsideTheHandOver) {
    std::string seen;
    RestoreOptions options;
    options.hand_over = [&](const std::function<void()>& apply) {
        // The destructor runs on a normal return and also while an exception unwinds, so "landed"
        // is noted either way, with the value f has by then.
        struct Close {
            std::string& seen;
            const FloatParam& f;
            ~Close() { seen += "landed " + std::to_string(f.value()); }
        } close{seen, f};
        seen += "moving " + std::to_string(f.value()) + " ";
        apply();
    };
    ASSERT_TRUE(restore_state_json(R"({"params":{"f":{"f32":1.5}},"fields":{}})", map, restore_fields, options));
    EXPECT_EQ(seen, "moving 0.500000 landed 1.500000");
    EXPECT_EQ(field_calls, 1);

    seen.clear();
    const FieldsRestore throwing = [](const FieldView&) { throw std::bad_alloc(); };
    EXPECT_THROW((void)restore_state_json(R"({"params":{"f":{"f32":1.0}},"fields":{}})", map, throwing, options),
                 std::bad_alloc);
    // f already reads 1.0 although the fields callback threw: parameters are applied before the
    // fields and are not rolled back.
    EXPECT_EQ(seen, "moving 1.500000 landed 1.000000");
}

RestoreOptions snapping(bool snap) {
    RestoreOptions options;
    options.snap_smoothers = snap;
    return options;
}

TEST_F(StateIo, SmoothersJumpOnlyWhenAsked) {
    // At 1000 Hz the 20 ms ramp spans 20 samples, so the first smoothed value is still far from
    // the target.
    f.set_sample_rate(1000.0f);
    ASSERT_TRUE(
        restore_state_json(R"({"params":{"f":{"f32":1.5}},"fields":{}})", map, restore_fields, snapping(false)));
    EXPECT_LT(f.next_smoothed(), 1.5f);  // a 20 ms ramp towards the new value
    ASSERT_TRUE(
        restore_state_json(R"({"params":{"f":{"f32":1.0}},"fields":{}})", map, restore_fields, snapping(true)));
    EXPECT_EQ(f.next_smoothed(), 1.0f);
}

TEST_F(StateIo, ClapAndVst3RoundTrips) {
    // Neither the default 1 nor the 0 set before each restore, so a 2 read back can only come from
    // the state.
    e.set_index(2);
    std::string clap;
    std::string vst3;
    // Takes all bytes offered in one call. The returned writer refers to the string, which must
    // outlive it.
    const auto sink = [](std::string& out) {
        return [&out](const void* buf, std::uint64_t size) -> std::int64_t {
            out.append(static_cast<const char*>(buf), size);
            return static_cast<std::int64_t>(size);
        };
    };
    ASSERT_TRUE(save_clap_state(sink(clap), map, "1", {}));
    ASSERT_TRUE(save_vst3_state(sink(vst3), map, "1", {}));
    // A CLAP state is an eight-byte count followed by the very text that VST3 stores bare.
    EXPECT_EQ(clap.substr(8), vst3);
    e.set_index(0);
    // Each call makes a reader with its own position, starting at the first byte; once the bytes
    // are used up it returns 0.
    const auto source = [](const std::string& bytes) {
        return [&bytes, pos = std::size_t{0}](void* buf, std::uint64_t size) mutable -> std::int64_t {
            const auto n = std::min<std::size_t>(static_cast<std::size_t>(size), bytes.size() - pos);
            std::copy_n(bytes.data() + pos, n, static_cast<char*>(buf));
            pos += n;
            return static_cast<std::int64_t>(n);
        };
    };
    ASSERT_TRUE(restore_clap_state(source(clap), map, restore_fields));
    EXPECT_EQ(e.index(), 2);
    e.set_index(0);
    ASSERT_TRUE(restore_vst3_state(source(vst3), map, restore_fields));
    EXPECT_EQ(e.index(), 2);
    std::string error;
    // Without a count in front, the text's first eight bytes, {"versio, are read as one, which
    // comes out far above the size cap.
    EXPECT_FALSE(restore_clap_state(source(vst3), map, restore_fields, {}, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace framework::state
