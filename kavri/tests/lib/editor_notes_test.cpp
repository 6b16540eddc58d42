// Notes played in the editor reach the voices through the lock-free ring, and its held bits
// come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "kavri/src/editor/create_editor.h"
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

// The notes each note-on left sounding, replayed in order as the audio thread takes them.
struct Sounding {
    std::array<bool, 128> on{};
    void apply(const GuiNoteEvent& e) { on[e.note] = !e.is_note_off(); }
    [[nodiscard]] bool any() const { return std::find(on.begin(), on.end(), true) != on.end(); }
};

// An editor that keeps playing while the audio thread takes nothing: the ring fills, the
// note-ons are refused once only the note-offs' room is left, and every note that got on still
// gets its note-off, so no note sticks.
TEST(EditorNotes, AFullQueueRefusesNoteOnsButNeverTheNoteOffsOfHeldNotes) {
    struct Case {
        const char* name;
        std::function<GuiNoteEvent(std::size_t)> flood;
        std::size_t taken;  // of the flood, before the first refusal
    };
    const Case cases[] = {
        // 128 held notes keep 128 slots: nothing fits beside their note-offs.
        {"every note, then again",
         [](std::size_t i) { return GuiNoteEvent::on(static_cast<std::uint8_t>(i % 128), 0.7f); }, 128},
        // One held note keeps one slot; its repeats fill the rest.
        {"one note repeated", [](std::size_t) { return GuiNoteEvent::on(60, 0.7f); }, NoteQueue::capacity - 1},
        // Note-offs of notes not held are refused like note-ons, beside one held note.
        {"offs of unheld notes",
         [](std::size_t i) { return i == 0 ? GuiNoteEvent::on(60, 0.7f) : GuiNoteEvent::off(61); },
         NoteQueue::capacity - 1},
    };
    for (const Case& c : cases) {
        NoteQueue queue;
        std::size_t taken = 0;
        while (taken < 2 * NoteQueue::capacity && queue.push(c.flood(taken))) ++taken;
        EXPECT_EQ(taken, c.taken) << c.name;
        EXPECT_FALSE(queue.push(GuiNoteEvent::on(100, 0.7f))) << c.name;
        queue.release_editor_notes();
        Sounding sounding;
        const std::size_t drained = queue.drain([&](const GuiNoteEvent& e) { sounding.apply(e); });
        EXPECT_LE(drained, NoteQueue::capacity) << c.name;
        EXPECT_FALSE(sounding.any()) << c.name;
        // The audio thread made room: the editor plays again.
        EXPECT_TRUE(queue.push(GuiNoteEvent::on(100, 0.7f))) << c.name;
    }
}

// The editor thread plays (with floods the audio thread cannot keep up with) while the audio
// thread drains: what arrives is what the editor queued, in its order, and after the window's
// release nothing sounds. Meant to be run under ThreadSanitizer (KAVRI_TSAN).
TEST(EditorNotes, TheEditorAndTheAudioThreadMeetOnlyInTheRing) {
    NoteQueue queue;
    std::vector<GuiNoteEvent> queued;
    std::atomic<bool> done{false};
    std::thread editor([&] {
        std::uint32_t state = 12345;
        for (int i = 0; i < 20000; ++i) {
            state = state * 1664525U + 1013904223U;
            const auto note = static_cast<std::uint8_t>(40 + (state >> 24) % 32);
            const GuiNoteEvent e = (state >> 8) % 3 == 0 ? GuiNoteEvent::off(note) : GuiNoteEvent::on(note, 0.7f);
            if (queue.push(e)) queued.push_back(e);
            if (i % 4000 == 3999) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        queue.release_editor_notes();
        done = true;
    });
    std::vector<GuiNoteEvent> arrived;
    arrived.reserve(40000);
    const auto take = [&] { (void)queue.drain([&](const GuiNoteEvent& e) { arrived.push_back(e); }); };
    while (!done) {
        take();
        std::this_thread::yield();
    }
    editor.join();
    take();
    Sounding sounding;
    for (const GuiNoteEvent& e : arrived) sounding.apply(e);
    EXPECT_FALSE(sounding.any());
    // The editor's events, then the release's note-offs.
    ASSERT_GE(arrived.size(), queued.size());
    bool same = true;
    for (std::size_t i = 0; i < queued.size(); ++i) {
        same = same && arrived[i].note == queued[i].note && arrived[i].kind == queued[i].kind;
    }
    EXPECT_TRUE(same);
    for (std::size_t i = queued.size(); i < arrived.size(); ++i) EXPECT_TRUE(arrived[i].is_note_off()) << i;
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
