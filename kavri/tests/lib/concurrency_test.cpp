// The audio thread runs blocks while the editor thread pushes notes, changes parameters and reads
// every shared display value. Meant to be run under ThreadSanitizer (KAVRI_TSAN).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "dorvik/src/presets/default_routes.h"
#include "framework/src/plugin/gui_context.h"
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

}  // namespace
}  // namespace kavri::lib::test
