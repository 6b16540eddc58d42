// Rendering must never allocate; the counting allocation functions live in
// framework/tests/support/allocation_counter.cpp.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "kavri/src/dsp/interpolate_formants.h"
#include "kavri/src/dsp/mod_matrix.h"
#include "kavri/src/dsp/voice.h"
#include "framework/tests/support/allocation_counter.h"

using framework::testing::counted_allocations;
using framework::testing::CountingWindow;

namespace kavri::dsp {
namespace {

// Proves that the counter works; without this, a count of zero in the next test would mean
// nothing.
TEST(NoAllocation, TheCounterSeesAnAllocation) {
    static int* volatile escaped = nullptr;  // keeps the compiler from eliding the pair
    {
        // The inner scope closes the window before the delete, and the count is read afterwards.
        CountingWindow window;
        escaped = new int(3);
    }
    delete escaped;
    EXPECT_EQ(counted_allocations(), 1U);
}

// Settings, slots and LFO rates are prepared before the window opens, so the count covers only
// starting voices, modulation and rendering. Even voices render with `fof` and odd ones with
// `vosim`, so both paths run.
TEST(NoAllocation, StartingModulatingAndRenderingEightVoicesAllocatesNothing) {
    std::array<Voice, 8> voices{};
    VoiceSettings fof;
    fof.length = 0.2f;
    fof.jitter = 1.0f;
    fof.breath = 1.0f;
    VoiceSettings vosim = fof;
    vosim.vosim = true;
    ModSlots slots{};
    // Arguments are amount, destination, one-based via, source, flip, bypass. The last slot uses
    // via 7, which is source index 6, and flips its source, so those branches run too.
    slots[0] = make_mod_slot_record(1.0f, 3, 0, 0, false, false);
    slots[1] = make_mod_slot_record(0.3f, 5, 0, 2, false, false);
    slots[2] = make_mod_slot_record(0.2f, 1, 7, 3, true, false);
    const LfoRate lfo1 = lfo_rate(5.0f, 0, 0, 120.0f, true, 0.0f, false, 48000.0f);
    const LfoRate lfo2 = lfo_rate(1.0f, 5, 5, 120.0f, true, 0.5f, true, 48000.0f);
    const EnvelopeSettings env{0.01f, 0.2f, 0.7f, 0.3f};
    ControllerSources controllers{0.5f, 0.1f, 0.2f, 0.3f, 0.0f, 1.0f};

    CountingWindow window;
    float sink = 0.0f;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        // Alternating between 110 and an empty optional starts voices both ways.
        voices[i].start(NoteStart{i % 2 ? std::optional<float>(110.0f) : std::nullopt, i + 1, 0.7f, 0.9f,
                                  static_cast<std::uint8_t>(40 + 5 * i)});
    }
    // 9600 samples are 0.2 s at 48 kHz. The release flag turns on after 0.1 s, while the 0.2 s
    // decay is still running, so attack, decay and release are all exercised.
    for (int n = 0; n < 9600; ++n) {
        for (std::size_t i = 0; i < voices.size(); ++i) {
            Voice& v = voices[i];
            // The envelope and LFOs move first, then the sources are read and summed, so each
            // sample is rendered with that sample's modulation.
            envelope_step(v.env1, n > 4800, 48000.0f, env);
            v.advance_modulation(env, lfo1, lfo2, 48000.0f);
            ModSums sums{};
            matrix_sum(slots, v.source_values(controller_source_values(controllers)), sums);
            const VoiceModulation mod = make_voice_modulation(1.0f, sums);
            sink += v.render_sample(i % 2 ? vosim : fof, mod, 48000.0f, 0.998f);
        }
    }
    // Calls the interpolation directly as well, still inside the window. Collecting results in
    // `sink` keeps the work in use and lets the last check catch a non-finite sample.
    sink += interpolate_formants(fof, VoiceModulation{}).formants[0].frequency;
    EXPECT_EQ(counted_allocations(), 0U);
    EXPECT_TRUE(std::isfinite(sink));
}

}  // namespace
}  // namespace kavri::dsp
