/*
 * Exercises logging from the call site to the sink: placeholder filling, the record a sink
 * receives, the level threshold and filtering by target. The sink and the maximum level are shared
 * by the whole program, so a test that changes them affects whatever logs afterwards. Tests
 * therefore work inside a ScopedCapture or put the earlier sink and level back by hand.
 */
#include "framework/src/log/log.h"

#include <gtest/gtest.h>

#include "framework/src/log/capture_sink.h"

namespace framework::log {
namespace {

// Counts how often it is turned into text, to show that disabled records format nothing.
struct Counted {
    // A pointer, so that the const conversion can still count and copies add to the same total.
    int* conversions;
    operator std::string_view() const {  // NOLINT: implicit, as the formatter takes it
        ++*conversions;
        return "counted";
    }
};

TEST(Log, FormatsPlaceholdersInOrder) {
    EXPECT_EQ(format_message("Unknown serialized field name: {} (x)", std::string("env1_")),
              "Unknown serialized field name: env1_ (x)");
    EXPECT_EQ(format_message("Unknown serialized field name: {} (x)", ""), "Unknown serialized field name:  (x)");
    EXPECT_EQ(format_message("{} of {} at {}, {}", 3, 8u, 0.5, true), "3 of 8 at 0.5, true");
    // Doubled braces become literal ones, the next placeholder takes "one", and the last has no
    // argument left and stays as written.
    EXPECT_EQ(format_message("{{}} {} {}", "one"), "{} one {}");
}

TEST(Log, CapturesTargetLevelAndMessage) {
    ScopedCapture capture;
    trace("kavri::params", "Unknown serialized field name: {}", "beta");
    warn("dorvik::params::fx", "plain");
    const std::vector<CapturedRecord> expected = {
        {Level::Trace, "kavri::params", "Unknown serialized field name: beta"},
        {Level::Warn, "dorvik::params::fx", "plain"},
    };
    EXPECT_EQ(capture.records(), expected);
}

TEST(Log, DisabledLevelsFormatNothing) {
    ScopedCapture capture;
    set_max_level(Level::Info);
    int conversions = 0;
    trace("kavri::params", "{}", Counted{&conversions});
    debug("kavri::params", "{}", Counted{&conversions});
    EXPECT_EQ(conversions, 0);
    // The threshold is inclusive: a record at exactly Info passes, and its argument is converted
    // once.
    info("kavri::params", "{}", Counted{&conversions});
    EXPECT_EQ(conversions, 1);
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST(Log, SinkCanFilterByTarget) {
    struct OnlyFx final : Sink {
        std::vector<std::string> seen;
        bool enabled(Level, std::string_view target) const noexcept override {
            return target.starts_with("dorvik::params::fx");
        }
        void write(const Record& r) override { seen.emplace_back(r.message); }
    };
    // Kept so that the sink and level in force before the test can be put back at its end.
    const auto previous = sink();
    const Level previous_level = max_level();
    auto only_fx = std::make_shared<OnlyFx>();
    set_sink(only_fx);
    set_max_level(Level::Trace);
    trace("kavri::params", "root");
    trace("dorvik::params::fx", "fx");
    // A null sink is accepted and drops the record. The local shared_ptr keeps the old sink alive,
    // so its list can still be read below.
    set_sink(nullptr);
    trace("dorvik::params::fx", "silenced");
    set_sink(previous);
    set_max_level(previous_level);
    EXPECT_EQ(only_fx->seen, std::vector<std::string>{"fx"});
}

}  // namespace
}  // namespace framework::log
