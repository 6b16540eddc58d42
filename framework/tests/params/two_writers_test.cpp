// Two threads write one parameter at the same moment, as the editor (main thread) and the host's
// events (audio thread) do; once both are done, every reader must see one and the same value.
// Built with -DKAVRI_TSAN=ON this also proves the writers and readers free of data races.
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "framework/src/params/bool_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"

namespace framework::params {
namespace {

constexpr int kRounds = 3000;

using Write = std::function<void(Param&, int round)>;

struct WriterPair {
    const char* name;
    Write editor;
    Write host;
};

// Values a little different every round, far apart between the two writers.
float editor_value(int round) { return 0.1f + 0.001f * static_cast<float>(round % 100); }
float host_value(int round) { return 0.7f + 0.001f * static_cast<float>(round % 100); }

const WriterPair kPairs[] = {
    {"editor value against host value", [](Param& p, int r) { p.set_normalized_value(editor_value(r)); },
     [](Param& p, int r) { p.set_normalized_value(host_value(r)); }},
    {"editor value against host modulation",
     [](Param& p, int r) { p.set_normalized_value(r % 2 == 0 ? editor_value(r) : host_value(r)); },
     [](Param& p, int r) { p.set_modulation_offset(r % 3 == 0 ? 0.0f : (r % 3 == 1 ? 0.25f : -0.25f)); }},
    {"state restore against host value",
     [](Param& p, int r) {
         p.set_plain_value_from_double(p.preview_plain(editor_value(r)));
         p.snap_smoother();
     },
     [](Param& p, int r) { p.set_normalized_value(host_value(r)); }},
};

// What the effective plain value must be, given the unmodulated value and the offset readers see.
double expected_plain(const Param& p) {
    const float offset = p.modulation_offset();
    if (offset == 0.0f) return p.unmodulated_plain_value_as_double();
    return p.preview_plain(clamp_normalized(p.unmodulated_normalized_value() + offset));
}

void expect_consistent(const Param& p, const char* pair, int round) {
    SCOPED_TRACE(::testing::Message() << p.name() << ", " << pair << ", round " << round);
    const double plain = p.plain_value_as_double();
    ASSERT_NEAR(plain, expected_plain(p), 1e-5 * (1.0 + std::fabs(plain)));
    ASSERT_NEAR(p.normalized_value(), p.preview_normalized(plain), 1e-6);
    ASSERT_NEAR(p.unmodulated_normalized_value(), p.preview_normalized(p.unmodulated_plain_value_as_double()), 1e-6);
}

// Runs every round of one pair on two threads released together; the test thread checks between.
void race(Param& p, const WriterPair& pair, const std::function<void()>& check) {
    std::atomic<int> go{-1};
    std::atomic<int> done{0};
    const auto worker = [&](const Write& write) {
        for (int r = 0; r < kRounds; ++r) {
            while (go.load(std::memory_order_acquire) < r) std::this_thread::yield();
            write(p, r);
            done.fetch_add(1, std::memory_order_acq_rel);
        }
    };
    std::thread editor(worker, pair.editor);
    std::thread host(worker, pair.host);
    for (int r = 0; r < kRounds; ++r) {
        go.store(r, std::memory_order_release);
        while (done.load(std::memory_order_acquire) < 2 * (r + 1)) std::this_thread::yield();
        check();
        if (::testing::Test::HasFatalFailure()) break;
    }
    go.store(kRounds, std::memory_order_release);
    editor.join();
    host.join();
}

TEST(TwoWriters, FloatValueNormalisedValueAndSmootherTargetAgree) {
    for (const WriterPair& pair : kPairs) {
        FloatParam p = FloatParam("Rise", 3.0f, FloatRange::skewed(0.3f, 20.0f, 0.35355338f))
                           .with_smoother(SmoothingStyle::linear(20.0f));
        p.set_sample_rate(48000.0f);
        int round = 0;
        race(p, pair, [&] {
            expect_consistent(p, pair.name, round);
            // The audio thread's next step ramps towards the value every other reader sees.
            (void)p.next_smoothed();
            ASSERT_EQ(p.smoother().target(), p.value()) << pair.name << ", round " << round;
            ++round;
        });
    }
}

TEST(TwoWriters, SteppedValueAndNormalisedValueAgree) {
    for (const WriterPair& pair : kPairs) {
        IntParam bend("Bend Range", 2, IntRange{0, 24});
        BoolParam on("On", false);
        for (Param* p : {static_cast<Param*>(&bend), static_cast<Param*>(&on)}) {
            int round = 0;
            race(*p, pair, [&] { expect_consistent(*p, pair.name, round++); });
        }
    }
}

}  // namespace
}  // namespace framework::params
