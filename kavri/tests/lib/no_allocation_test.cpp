// The audio road allocates nothing: thousands of blocks with notes, steals, controllers,
// editor notes, parameter changes and a whole sound's arrival, counted by the test program's allocation functions.
#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "framework/tests/support/allocation_counter.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

TEST(PluginNoAllocation, ThousandsOfBlocksWithNotesControllersAndParameterChanges) {
    TestHost host;
    auto& p = host.params();
    // Everything that can run: all effects on, VOSIM half the time, breath and jitter.
    for (auto* on : {&p.fx.filter.on, &p.fx.dist.on, &p.fx.chorus.on, &p.fx.flanger.on, &p.fx.delay.on, &p.fx.reverb.on,
                     &p.fx.eq.on, &p.fx.rotary.on}) {
        host.set_now(*on, 1);
    }
    host.route(8, dorvik::params::ModSource::Lfo1, dorvik::params::ModDestination::FxFilterCutoff, 0.5f);

    std::array<float, 256> left{};
    std::array<float, 256> right{};
    float* channels[2] = {left.data(), right.data()};
    std::array<NoteEvent, 6> events{};
    auto& queue = host.plugin().note_queue();

    std::size_t allocations = 0;
    std::optional<params::SoundArrival::Arrival> arrival;
    for (int block = 0; block < 3000; ++block) {
        const auto n = static_cast<std::uint8_t>(36 + (block * 7) % 60);
        events = {note_on(n, 0.9f, 3),
                  note_off(static_cast<std::uint8_t>(36 + ((block + 50) * 7) % 60), 10),
                  cc(1, static_cast<float>(block % 128) / 127.0f, 20),
                  cc(64, block % 40 < 20 ? 1.0f : 0.0f, 30),
                  pitch_bend(static_cast<float>(block % 64) / 63.0f, 40),
                  block % 500 == 0 ? cc(120, 0.0f, 50) : cc(11, 0.8f, 50)};
        if (block % 17 == 0) queue.push(GuiNoteEvent::on(n, editor_note_velocity));  // editor side
        if (block % 19 == 0) queue.push(GuiNoteEvent::off(n));
        const std::uint32_t frames = block % 3 == 0 ? 256 : 64;
        {
            framework::testing::CountingWindow window;
            // Parameter writes as a wrapper makes them on the audio thread between sub-blocks.
            p.vx.set_normalized_value(static_cast<float>(block % 100) / 100.0f);
            p.model.set_normalized_value(block % 200 < 100 ? 0.0f : 1.0f);
            p.fx.dist.on.set_normalized_value(block % 300 < 150 ? 1.0f : 0.0f);
            p.mod.slots[7].amt.set_normalized_value(static_cast<float>(block % 10) / 10.0f);
            if (block == 1500) p.sound_changed.store(true);
            // A whole sound on its way from the editor: a few blocks hold, then it arrives.
            if (block == 2000) arrival.emplace(p.sound_arrival);
            if (block == 2004) arrival.reset();
            host.run_into(std::span<float* const>(channels, 2), frames, events);
            allocations += framework::testing::counted_allocations();
        }
    }
    EXPECT_EQ(allocations, 0U);
}

}  // namespace
}  // namespace kavri::lib::test
