// The audio thread runs blocks while the editor thread pushes notes, changes parameters and reads
// every shared display value, and while the host loads states. Meant to be run under
// ThreadSanitizer (KAVRI_TSAN).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dorvik/src/presets/default_routes.h"
#include "framework/src/plugin/gui_context.h"
#include "kavri/src/dsp/velocity_gain.h"
#include "kavri/src/editor/sound_changes.h"
#include "kavri/src/params/sound_param_changes.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

TEST(Concurrency, ProcessAgainstEditorNotesParameterChangesAndDisplayReads) {
    TestHost host;
    const EditorHandles handles = host.plugin().editor_handles();
    const DisplayFeed::Watch watch(handles.display_feed);
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> rounds{0};
    std::atomic<float> sink{0.0f};  // keeps the editor's reads from being optimised away

    std::thread editor([&] {
        std::uint32_t i = 0;
        float checksum = 0.0f;
        while (!done.load()) {
            const auto note = static_cast<std::uint8_t>(48 + i % 24);
            handles.note_queue->push(i % 2 == 0 ? GuiNoteEvent::on(note, editor_note_velocity)
                                                : GuiNoteEvent::off(note));
            handles.params->vx.set_normalized_value(static_cast<float>(i % 50) / 50.0f);
            handles.params->fx.dist.on.set_normalized_value(i % 64 < 32 ? 1.0f : 0.0f);
            if (i % 97 == 0) handles.params->sound_changed.store(true);
            for (std::size_t k = 0; k < handles.voice_display->size(); ++k) checksum += handles.voice_display->load(k);
            for (std::size_t k = 0; k < handles.live_sources->size(); ++k) checksum += handles.live_sources->load(k);
            for (std::size_t k = 0; k < handles.live_destinations->size(); ++k) {
                checksum += handles.live_destinations->load(k);
            }
            checksum += handles.osc_buffer->read()[0];
            const auto flags = held_note_flags(*handles.note_queue);
            checksum += flags[60] ? 1.0f : 0.0f;
            ++i;
            rounds.store(i);
            std::this_thread::yield();
        }
        sink.store(checksum);
    });

    // The output guard keeps every sample finite and within the limit whatever happens, so the
    // oracle is a sound that goes on: a note starts every block, and each stretch of eight
    // blocks must be audible and stay clear of the clamp that a blown-up state would hit.
    constexpr int stretch = 8;
    float loudest = 0.0f;
    std::vector<float> stretch_peaks;
    float stretch_peak = 0.0f;
    for (int block = 0; block < 400; ++block) {
        const auto n = static_cast<std::uint8_t>(60 + block % 12);
        const Stereo out =
            host.run(64, {note_on(n, 0.7f, 1), note_off(static_cast<std::uint8_t>(60 + (block + 6) % 12), 30)});
        stretch_peak = std::max({stretch_peak, peak(out.left), peak(out.right)});
        if (block % stretch == stretch - 1) {
            stretch_peaks.push_back(stretch_peak);
            loudest = std::max(loudest, stretch_peak);
            stretch_peak = 0.0f;
        }
        (void)host.plugin().redraw_flag().exchange(false);
    }
    done = true;
    editor.join();
    EXPECT_GT(rounds.load(), 0U);
    EXPECT_LT(loudest, 0.5f * output_limit);
    for (std::size_t k = 0; k < stretch_peaks.size(); ++k) EXPECT_GT(stretch_peaks[k], 1e-3f) << "stretch " << k;
}

// The editor thread loads whole sounds, one after another, while the audio thread renders: the
// handshake's sequence and every parameter cross between them, and the sound goes on between
// the loads.
TEST(Concurrency, WholeSoundsArriveWhileTheAudioThreadRenders) {
    TestHost host;
    params::KavriParams& p = host.params();
    framework::GuiContext gui(host.plugin().params(), {});
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> loads{0};
    std::thread editor([&] {
        const std::uint8_t sounds[] = {0, 40, 12, 88};
        for (std::uint32_t i = 0; !done.load(); ++i) {
            const std::uint8_t preset = sounds[i % std::size(sounds)];
            kavri::editor::apply_sound(
                gui, p,
                params::sound_param_changes(p,
                                            dorvik::presets::factory_preset_with_default_mods(
                                                static_cast<dorvik::params::FactoryPreset>(preset)),
                                            preset));
            loads.store(i + 1);
            while (gui.next_event()) {
            }
            std::this_thread::yield();
        }
    });
    std::size_t sounding = 0;
    for (int block = 0; block < 600; ++block) {
        const Stereo out = host.run(64, {note_on(static_cast<std::uint8_t>(60 + block % 5), 0.8f, 0)});
        const float level = std::max(peak(out.left), peak(out.right));
        ASSERT_LT(level, output_limit);
        if (level > 0.0f) ++sounding;
    }
    done = true;
    editor.join();
    EXPECT_GT(loads.load(), 1U);
    EXPECT_GT(sounding, 0U);
}

// Two saved states that differ in two values, one written early in a restore and one late.
struct TwoStates {
    float gain_a = 0.5f, level_a = -6.0f, gain_b = 0.25f, level_b = 6.0f;
    std::string a, b;

    explicit TwoStates(TestHost& host) {
        params::KavriParams& p = host.params();
        a = with(host, p, gain_a, level_a);
        b = with(host, p, gain_b, level_b);
    }
    static std::string with(TestHost& host, params::KavriParams& p, float gain, float level) {
        p.gain.set_value(gain);
        p.formants[0].db.set_value(level);
        return host.plugin().save_state();
    }
};

// The editor's gestures, with a hook run once, as the first value of a whole sound has moved.
class FirstValueHook final : public framework::ParamGestures {
public:
    FirstValueHook(framework::ParamGestures& gestures, std::function<void()> hook)
        : gestures_(gestures), hook_(std::move(hook)) {}
    void begin_set_parameter(const framework::params::Param& param) override { gestures_.begin_set_parameter(param); }
    void set_parameter_normalized(framework::params::Param& param, float normalized) override {
        gestures_.set_parameter_normalized(param, normalized);
        if (hook_) std::exchange(hook_, {})();
    }
    void set_parameter_plain(framework::params::Param& param, double plain) override {
        gestures_.set_parameter_plain(param, plain);
        if (hook_) std::exchange(hook_, {})();
    }
    void end_set_parameter(const framework::params::Param& param) override { gestures_.end_set_parameter(param); }

private:
    framework::ParamGestures& gestures_;
    std::function<void()> hook_;
};

std::vector<framework::param_map::ParamChange> paste_of(params::KavriParams& p, float gain, float level) {
    using framework::param_map::ParamChange;
    return {ParamChange::of(p.gain, gain), ParamChange::of(p.formants[0].db, level)};
}

// Some hosts load a state off the main thread while the editor pastes. The load waits for its
// turn: the paste lands whole, blocks read neither meanwhile, and what stays is the load, whole.
TEST(Concurrency, AHostsLoadOffTheMainThreadWaitsUntilTheEditorsPasteHasLanded) {
    TestHost host;
    params::KavriParams& p = host.params();
    const TwoStates states(host);
    framework::GuiContext gui(host.plugin().params(), {});
    std::atomic<bool> loaded{false};
    std::thread host_thread;
    bool loaded_during_paste = true;
    bool read_during_paste = true;
    FirstValueHook gestures(gui, [&] {
        host_thread = std::thread([&] {
            EXPECT_TRUE(host.plugin().restore_state(states.b));
            loaded = true;
        });
        // Until the load is waiting for its turn, or (were there no turns) has run.
        while (p.sound_arrival.writers() < 2 && !loaded.load()) std::this_thread::yield();
        loaded_during_paste = loaded.load();
        const params::SoundArrival::Reading reading(p.sound_arrival);
        read_during_paste = reading.whole();
    });
    kavri::editor::apply_sound(gestures, p, paste_of(p, states.gain_a, states.level_a));
    ASSERT_TRUE(host_thread.joinable());
    host_thread.join();
    EXPECT_FALSE(loaded_during_paste);
    EXPECT_FALSE(read_during_paste);
    EXPECT_FALSE(p.sound_arrival.on_its_way());
    EXPECT_EQ(p.gain.unmodulated_value(), states.gain_b);
    EXPECT_EQ(p.formants[0].db.unmodulated_value(), states.level_b);
    EXPECT_TRUE(p.sound_changed.load()) << "the paste still silences the voices";
}

// The editor pastes one sound on its thread while the host loads another on a thread of its own
// and the audio thread reads: every whole reading is one sound or the other.
TEST(Concurrency, ThePastesAndTheLoadsOfTwoThreadsReachTheAudioThreadWhole) {
    TestHost host;
    params::KavriParams& p = host.params();
    const TwoStates states(host);
    framework::GuiContext gui(host.plugin().params(), {});
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> pastes{0}, loads{0};
    std::thread editor([&] {
        const auto paste = paste_of(p, states.gain_a, states.level_a);
        for (std::uint32_t i = 1; !done.load(); ++i) {
            kavri::editor::apply_sound(gui, p, paste);
            while (gui.next_event()) {
            }
            pastes.store(i);
        }
    });
    std::thread host_thread([&] {
        for (std::uint32_t i = 1; !done.load(); ++i) {
            EXPECT_TRUE(host.plugin().restore_state(states.b));
            loads.store(i);
        }
    });
    std::uint64_t reads = 0, mixed = 0;
    while (reads < 20000 || pastes.load() < 100 || loads.load() < 100) {
        const params::SoundArrival::Reading reading(p.sound_arrival);
        ++reads;
        if (!reading.whole()) continue;
        const float gain = p.gain.unmodulated_value();
        const float level = p.formants[0].db.unmodulated_value();
        if (!((gain == states.gain_a && level == states.level_a) ||
              (gain == states.gain_b && level == states.level_b))) {
            ++mixed;
        }
    }
    done = true;
    editor.join();
    host_thread.join();
    EXPECT_EQ(mixed, 0U) << "of " << reads << " reads";
}

// The host loads states on its main thread while the audio thread runs, as CLAP and VST3 allow.
// A block reads the values inside a whole reading, as the plug-in does: what it reads is one
// state or the other, never a mixture.
TEST(Concurrency, AHostsStateLoadReachesTheAudioThreadWhole) {
    TestHost host;
    params::KavriParams& p = host.params();
    const TwoStates states(host);
    std::atomic<bool> done{false};
    std::atomic<std::uint64_t> reads{0}, flagged{0}, mixed{0};
    std::thread audio([&] {
        std::uint64_t n = 0, f = 0, m = 0;
        while (!done.load(std::memory_order_relaxed)) {
            const params::SoundArrival::Reading reading(p.sound_arrival);
            if (reading.whole()) {
                const float gain = p.gain.unmodulated_value();
                const float level = p.formants[0].db.unmodulated_value();
                const bool whole = (gain == states.gain_a && level == states.level_a) ||
                                   (gain == states.gain_b && level == states.level_b);
                if (!whole) ++m;
            } else {
                ++f;
            }
            ++n;
        }
        reads = n;
        flagged = f;
        mixed = m;
    });
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(host.plugin().restore_state(i % 2 == 0 ? states.a : states.b));
    done = true;
    audio.join();
    EXPECT_GT(reads.load(), 0U);
    EXPECT_EQ(mixed.load(), 0U) << "of " << reads.load() << " reads, " << flagged.load() << " flagged";
}

// A host's state load moves the sound, but a held note goes on: only a whole new sound from the
// editor silences the voices.
TEST(Concurrency, AHeldNoteSoundsOnThroughTheHostsStateLoads) {
    TestHost host;
    const TwoStates states(host);
    std::atomic<bool> done{false};
    std::thread host_main([&] {
        for (std::uint32_t i = 0; !done.load(); ++i) {
            EXPECT_TRUE(host.plugin().restore_state(i % 2 == 0 ? states.a : states.b));
            std::this_thread::yield();
        }
    });
    (void)host.run(64, {note_on(60, 0.8f, 0)});
    for (int block = 0; block < 400; ++block) {
        const Stereo out = host.run(64);
        ASSERT_LT(std::max(peak(out.left), peak(out.right)), output_limit);
    }
    done = true;
    host_main.join();
    const Stereo after = host.run(64);
    EXPECT_GT(std::max(peak(after.left), peak(after.right)), 1e-3f);
}

// The host alternates two states that differ in what a note takes at its start while a note starts
// in every block: each note's velocity response is one sound's, never one value of each.
TEST(Concurrency, NotesStartedDuringHostLoadsTakeTheirStartValuesFromOneSound) {
    TestHost host;
    params::KavriParams& p = host.params();
    const float velocity = 0.4f;
    struct Start {
        float sens, curve;
    };
    const Start starts[] = {{0.1f, -1.0f}, {1.0f, 1.0f}};
    std::string states[2];
    for (int i = 0; i < 2; ++i) {
        p.vel.sens.set_value(starts[i].sens);
        p.vel.curve.set_value(starts[i].curve);
        states[i] = host.plugin().save_state();
    }
    const float gains[] = {dsp::velocity_gain(starts[0].sens, starts[0].curve, velocity),
                           dsp::velocity_gain(starts[1].sens, starts[1].curve, velocity)};
    // One block reads the values set above, so that a note in a block that finds the first load
    // on its way takes the second state's start values, not those of the sound before.
    (void)host.run(64);
    std::atomic<bool> done{false};
    std::atomic<std::uint32_t> loads{0};
    std::thread host_main([&] {
        for (std::uint32_t i = 0; !done.load(); ++i) {
            EXPECT_TRUE(host.plugin().restore_state(states[i % 2]));
            loads.store(i + 1);
        }
    });
    std::size_t mixed = 0;
    for (int block = 0; block < 3000 || loads.load() < 2; ++block) {
        (void)host.run(64, {note_on(static_cast<std::uint8_t>(48 + block % 24), velocity)});
        const auto& voices = host.plugin().voices();
        const dsp::Voice& newest = *std::max_element(
            voices.begin(), voices.end(), [](const dsp::Voice& a, const dsp::Voice& b) {
                const auto serial = [](const dsp::Voice& v) { return v.pending ? v.pending->serial : v.serial; };
                return serial(a) < serial(b);
            });
        const float gain = newest.pending ? newest.pending->velocity_gain : newest.velocity_gain;
        if (gain != gains[0] && gain != gains[1]) ++mixed;
    }
    done = true;
    host_main.join();
    EXPECT_EQ(mixed, 0U) << "over " << loads.load() << " loads";
}

}  // namespace
}  // namespace kavri::lib::test
