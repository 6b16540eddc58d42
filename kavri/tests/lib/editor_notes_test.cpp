// Notes played in the editor reach the voices through the try-locked queue, and its held bits
// come back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "kavri/src/editor/editor_factory.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

TEST(EditorNotes, TwoNotesBetweenBlocksArriveInOrderAndBypassThePedal) {
    TestHost host;
    (void)host.run(8, {cc(64, 1.0f)});
    auto& queue = host.plugin().note_queue();
    queue.push(GuiNoteEvent::on(60, editor_note_velocity));
    queue.push(GuiNoteEvent::on(64, 0.0f));  // velocity 0 still starts an editor note
    (void)host.run(8);
    const auto& v = host.plugin().voices();
    EXPECT_EQ(v[0].note, 60);
    EXPECT_EQ(v[0].velocity, editor_note_velocity);
    EXPECT_EQ(v[1].note, 64);
    EXPECT_LT(v[0].serial, v[1].serial);
    queue.push(GuiNoteEvent::off(60));
    (void)host.run(8);
    EXPECT_TRUE(v[0].gate_off);  // the pedal does not hold editor notes
    EXPECT_FALSE(held_note_flags(queue)[60]);
    EXPECT_TRUE(held_note_flags(queue)[64]);
}

TEST(EditorNotes, AContendedLockDelaysTheNotesToALaterBlockWithoutLosingThem) {
    TestHost host;
    auto& queue = host.plugin().note_queue();
    queue.push(GuiNoteEvent::on(60, editor_note_velocity));
    std::atomic<bool> locked{false};
    std::atomic<bool> release{false};
    std::thread editor([&] {
        const std::lock_guard lock(queue.mutex_for_testing());
        locked = true;
        while (!release) std::this_thread::yield();
    });
    while (!locked) std::this_thread::yield();
    (void)host.run(64);
    EXPECT_EQ(active_voices(host.plugin()), 0U);
    release = true;
    editor.join();
    (void)host.run(64);
    EXPECT_EQ(active_voices(host.plugin()), 1U);
}

// An editor blocked in lock() marks the mutex contended (glibc keeps 2 in the mutex word), and
// the audio thread's unlock then enters the kernel to wake it. The editor must only retry.
TEST(EditorNotes, AnEditorWaitingForTheAudioThreadsLockNeverQueuesOnIt) {
    NoteQueue queue;
    std::mutex& mutex = queue.mutex_for_testing();
    const auto contended = [&] { return __atomic_load_n(&mutex.native_handle()->__data.__lock, __ATOMIC_RELAXED) > 1; };
    mutex.lock();  // a drain on the audio thread, stretched
    std::atomic<bool> pushed{false};
    std::thread editor([&] {
        queue.push(GuiNoteEvent::on(60, editor_note_velocity));
        queue.release_editor_notes();
        pushed = true;
    });
    bool seen_contended = false;
    for (int i = 0; i < 400 && !seen_contended; ++i) {
        seen_contended = contended();
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    EXPECT_FALSE(pushed.load());
    mutex.unlock();
    editor.join();
    EXPECT_FALSE(seen_contended);
    std::vector<GuiNoteEvent> drained;
    EXPECT_TRUE(queue.drain([&](const GuiNoteEvent& e) { drained.push_back(e); }));
    ASSERT_EQ(drained.size(), 2U);
    EXPECT_FALSE(drained[0].is_note_off());
    EXPECT_TRUE(drained[1].is_note_off());
}

TEST(EditorNotes, ClosingTheEditorReleasesTheNotesItStillHolds) {
    TestHost host;
    const EditorHandles handles = host.plugin().editor_handles();
    handles.note_queue->push(GuiNoteEvent::on(60, editor_note_velocity));
    handles.note_queue->push(GuiNoteEvent::on(62, editor_note_velocity));
    handles.note_queue->push(GuiNoteEvent::off(60));
    (void)host.run(8);
    release_editor_notes(handles);
    (void)host.run(8);
    EXPECT_TRUE(host.plugin().voices()[1].gate_off);
    EXPECT_FALSE(host.plugin().note_queue().is_held(62));
    // Nothing is left to release a second time.
    release_editor_notes(handles);
    (void)host.run(8);
}

TEST(EditorNotes, TheFactoryHookHandsOutTheSameHandlesEveryTime) {
    TestHost host;
    EXPECT_EQ(host.plugin().editor(), nullptr) << "no editor maker, no editor";
    EXPECT_NE(KavriPlugin(editor::create_editor).editor(), nullptr);
    const EditorHandles a = host.plugin().editor_handles();
    const EditorHandles b = host.plugin().editor_handles();
    EXPECT_EQ(a.params.get(), b.params.get());
    EXPECT_EQ(a.note_queue.get(), b.note_queue.get());
    EXPECT_EQ(a.voice_display->size(), 22U);
    EXPECT_EQ(a.live_sources->size(), 13U);
    EXPECT_EQ(a.live_destinations->size(), 64U);
}

}  // namespace
}  // namespace kavri::lib::test
