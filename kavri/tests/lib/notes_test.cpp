// Notes through the plug-in object: stealing, the pedal and its latch, the all-notes and
// all-sound messages, choke, held-note bits and event timing.
#include <gtest/gtest.h>

#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

// Plays notes and controller messages through a TestHost, then reads the voices, the MIDI state
// and the held-note bits that they leave. State carries over from one run to the next on the same
// host, so the order of the blocks within a test matters; where the exact moment counts, blocks of
// one sample step through it. The steal tests begin with fill_eight, which puts key 60 + i on
// voice i: voice 0 is then the oldest, and one more note has to steal. The controller test at the
// end needs no host and works on MidiState alone.
void fill_eight(TestHost& host) {
    std::vector<NoteEvent> events;
    for (std::uint8_t i = 0; i < 8; ++i) events.push_back(note_on(static_cast<std::uint8_t>(60 + i)));
    (void)host.run(16, events);
}

TEST(Steal, TheNinthNoteFadesTheOldestVoiceAndStartsOnThe133rdSample) {
    TestHost host;
    fill_eight(host);
    ASSERT_EQ(active_voices(host.plugin()), 8U);
    const auto& v0 = host.plugin().voices()[0];
    ASSERT_EQ(v0.serial, 1U);

    // One-sample blocks, so the moment of the restart is seen sample by sample.
    (void)host.run(1, {note_on(72)});
    ASSERT_TRUE(v0.pending.has_value());
    EXPECT_EQ(v0.pending->note, 72);
    // Starts at 1 because the block that brought note 72 has already run one sample of the fade.
    // The bound of 1000 ends the loop if the pending note never starts.
    std::size_t samples = 1;
    while (v0.pending && samples < 1000) {
        EXPECT_EQ(v0.note, 60);
        EXPECT_LT(v0.steal_gain, 1.0f);
        (void)host.run(1);
        ++samples;
    }
    EXPECT_EQ(samples, 133U);  // 132 samples of fade, the new note on the 133rd
    EXPECT_EQ(v0.note, 72);
    // The eight notes of the fill took serials 1 to 8, so the stolen voice now counts as the
    // newest.
    EXPECT_EQ(v0.serial, 9U);
    EXPECT_EQ(v0.steal_gain, 1.0f);
}

TEST(Steal, FadingVoicesAreSkippedUntilAllWaitThenTheOldestPendingIsReplaced) {
    TestHost host;
    fill_eight(host);
    std::vector<NoteEvent> events;
    for (std::uint8_t i = 0; i < 8; ++i) events.push_back(note_on(static_cast<std::uint8_t>(80 + i)));
    (void)host.run(10, events);
    // Each new note went to a voice that was not fading yet, oldest first: 80 waits on voice 0, 81
    // on voice 1, up to 87 on voice 7.
    for (std::size_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(host.plugin().voices()[i].pending.has_value());
        EXPECT_EQ(host.plugin().voices()[i].pending->note, 80 + i);
    }
    // All eight voices are fading 10 samples in, so note 100 finds none to steal and takes the
    // place of note 80, the oldest that waits.
    const float fade_before = host.plugin().voices()[0].steal_fade;
    (void)host.run(1, {note_on(100)});
    const auto& v0 = host.plugin().voices()[0];
    EXPECT_EQ(v0.pending->note, 100);
    // The fade goes on where it was rather than starting over.
    EXPECT_LT(v0.steal_fade, fade_before);
}

TEST(Steal, AReleasedVoiceIsTakenBeforeAnOlderHeldOneAndANoteReleasedWhileWaitingStartsReleased) {
    TestHost host;
    fill_eight(host);
    (void)host.run(8, {note_off(63)});
    (void)host.run(1, {note_on(90)});
    // Key 63 sits on voice 3. Voices 0 to 2 are older but still held, so the released one goes
    // first.
    const auto& v3 = host.plugin().voices()[3];
    ASSERT_TRUE(v3.pending.has_value());
    EXPECT_EQ(v3.pending->note, 90);
    (void)host.run(1, {note_off(90)});
    // The note-off comes one sample after the note-on, while voice 3 still fades out 63. The
    // release is kept with the waiting note; without that, 90 would start held with no note-off
    // left to end it.
    EXPECT_TRUE(v3.pending_released);
    (void)host.run(200);
    EXPECT_EQ(v3.note, 90);
    EXPECT_TRUE(v3.gate_off);
}

TEST(Pedal, DefersReleasesUntilPedalUpAndKeepsTheHeldBits) {
    TestHost host;
    (void)host.run(8, {note_on(60), note_on(64), cc(64, 1.0f)});
    (void)host.run(8, {note_off(60), note_off(64)});
    for (const auto& v : host.plugin().voices()) EXPECT_FALSE(v.active && v.gate_off);
    EXPECT_TRUE(host.plugin().note_queue().is_held(60));
    EXPECT_TRUE(host.plugin().note_queue().is_held(64));

    // Striking a deferred note again takes it out of the deferred set.
    (void)host.run(8, {note_on(64)});
    (void)host.run(8, {cc(64, 0.0f)});
    // Key 60 is on voice 0, the first 64 on voice 1 and the second 64 on voice 2. Pedal up
    // releases just the keys still in the deferred set, which is 60 alone.
    const auto& v = host.plugin().voices();
    EXPECT_TRUE(v[0].gate_off);   // 60
    EXPECT_FALSE(v[1].gate_off);  // the earlier 64
    EXPECT_FALSE(v[2].gate_off);  // the new 64
    EXPECT_FALSE(host.plugin().note_queue().is_held(60));
    EXPECT_TRUE(host.plugin().note_queue().is_held(64));
    (void)host.run(8, {note_off(64)});
    // One note-off releases both voices that play key 64, the one struck before the pedal came up
    // and the one struck again.
    EXPECT_TRUE(v[1].gate_off);
    EXPECT_TRUE(v[2].gate_off);
    EXPECT_FALSE(host.plugin().note_queue().is_held(64));
}

TEST(Pedal, EachPressTogglesTheLatchAndTheSmoothedSourcesFollow) {
    TestHost host;
    const auto watch = host.watch_displays();
    struct Step {
        float value;
        bool down;
        bool latch;
    };
    // The latch flips when the pedal goes from up to down, not on each high value: 0.9 sets it,
    // 0.7 changes nothing as the pedal is already down, 0.1 leaves it set, and 0.6 clears it.
    const Step steps[] = {{0.3f, false, false}, {0.9f, true, true},  {0.7f, true, true},
                          {0.1f, false, true},  {0.6f, true, false}, {0.2f, false, false}};
    for (const Step& s : steps) {
        (void)host.run(4, {cc(64, s.value)});
        EXPECT_EQ(host.plugin().midi().pedal_down, s.down) << s.value;
        EXPECT_EQ(host.plugin().midi().pedal_latch, s.latch) << s.value;
    }
    (void)host.run(4, {cc(64, 1.0f)});
    (void)host.run(4000);  // ~90 ms: the 5 ms smoother has arrived
    EXPECT_EQ(host.plugin().pedal_smoothed(), 1.0f);
    (void)host.run(4);  // with no voice the sources show the block-start values
    EXPECT_FLOAT_EQ(host.plugin().live_sources().load(11), 1.0f);
    // Reset drops the pedal sources at once but leaves the voices alone.
    (void)host.run(4, {note_on(60)});
    host.plugin().reset();
    EXPECT_EQ(host.plugin().pedal_smoothed(), 0.0f);
    EXPECT_FALSE(host.plugin().midi().pedal_down);
    EXPECT_EQ(active_voices(host.plugin()), 1U);
}

TEST(Messages, AllNotesOffReleasesThroughThePedalAndAllSoundOffChokesWithin3ms) {
    TestHost host;
    (void)host.run(8, {note_on(60), note_on(61), cc(64, 1.0f), note_off(60)});
    (void)host.run(8, {cc(123, 0.0f)});
    // Note 60 was waiting on the pedal and 61 was still held; both must be released. Voices that
    // never played pass through the first half of the condition.
    for (const auto& v : host.plugin().voices()) {
        EXPECT_TRUE(!v.active || v.gate_off);
    }
    EXPECT_EQ(host.plugin().midi().deferred, (NoteBits{0, 0}));
    EXPECT_TRUE(host.plugin().midi().pedal_down);

    TestHost choke_host;
    (void)choke_host.run(256, {note_on(60), note_on(67)});
    (void)choke_host.run(1, {cc(120, 0.0f)});
    // Counts the block that carried the message. A fade of 132.3 samples needs 133 whole ones, and
    // the limit of 134 leaves one to spare.
    std::size_t samples = 1;
    while (active_voices(choke_host.plugin()) > 0 && samples < 1000) {
        (void)choke_host.run(1);
        ++samples;
    }
    EXPECT_LE(samples, 134U);  // 3 ms at 44.1 kHz is 132.3 samples
    EXPECT_FALSE(choke_host.plugin().note_queue().is_held(60));
}

TEST(Messages, AChokeEndsTheNoteWithin3msAndASilentTailFollows) {
    TestHost host;
    (void)host.run(2048, {note_on(57)});
    const Stereo out = host.run(512, {choke(57, 0)});
    EXPECT_EQ(active_voices(host.plugin()), 0U);
    // Sample 140 lies past the 3 ms fade, so the rest must be exactly 0, while the first 60
    // samples still carry the fading note.
    EXPECT_EQ(peak(std::span(out.left).subspan(140)), 0.0f);
    EXPECT_GT(peak(std::span(out.left).first(60)), 0.0f);
}

TEST(Messages, AWildcardNoteOffReleasesEveryNoteAndVelocityZeroIsANoteOff) {
    TestHost host;
    (void)host.run(8, {note_on(40), note_on(90)});
    (void)host.run(8, {note_off(std::nullopt)});
    for (const auto& v : host.plugin().voices()) {
        EXPECT_TRUE(!v.active || v.gate_off);
    }
    TestHost host2;
    (void)host2.run(8, {note_on(50)});
    (void)host2.run(8, {note_on(50, 0.0f)});
    EXPECT_TRUE(host2.plugin().voices()[0].gate_off);
}

TEST(HeldNotes, OneBitPerNoteSetAtNoteOnAndClearedAtTheFirstRelease) {
    TestHost host;
    (void)host.run(8, {note_on(62), note_on(62), note_on(127), note_on(0)});
    auto flags = held_note_flags(host.plugin().note_queue());
    EXPECT_TRUE(flags[62]);
    EXPECT_TRUE(flags[127]);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[63]);
    (void)host.run(8, {note_off(62)});
    EXPECT_FALSE(host.plugin().note_queue().is_held(62));
    // Two voices share the single bit of key 62, so its first note-off clears the bit and must
    // release both, or the second would sound on with no key shown as held.
    EXPECT_TRUE(host.plugin().voices()[0].gate_off);
    EXPECT_TRUE(host.plugin().voices()[1].gate_off);
}

TEST(Timing, AnEventTakesEffectAtItsSampleAndOnePastTheBlockAtTheLastSample) {
    TestHost host;
    const Stereo out = host.run(64, {note_on(60, 1.0f, 5)});
    for (std::size_t s = 0; s < 5; ++s) EXPECT_EQ(out.left[s], 0.0f) << s;
    EXPECT_GT(peak(std::span(out.left).subspan(5, 8)), 0.0f);

    TestHost late;
    const Stereo late_out = late.run(64, {note_on(60, 1.0f, 1000)});
    EXPECT_EQ(active_voices(late.plugin()), 1U);
    // Time 1000 is pulled back to sample 63, the last of the block: samples 0 to 62 stay silent,
    // yet the voice is already active when the block ends.
    EXPECT_EQ(peak(std::span(late_out.left).first(63)), 0.0f);

    // A block of no frames has no last sample to pull an event back to, but its events must still
    // be taken.
    TestHost empty;
    (void)empty.run(0, {note_on(60, 1.0f, 0)});
    EXPECT_EQ(active_voices(empty.plugin()), 1U);
}

TEST(Glide, TheFirstNoteHasNoSourceAndTheNextGlidesFromIt) {
    TestHost host;
    host.set_now(host.params().glide, 0.5);
    (void)host.run(8, {note_on(60)});
    EXPECT_FLOAT_EQ(host.plugin().voices()[0].frequency, 261.6256f);
    (void)host.run(8, {note_on(72)});
    // Note 72 is heading for about 523 Hz. Below 300 Hz after 8 samples shows that it set out from
    // the 261.6 Hz of note 60.
    EXPECT_LT(host.plugin().voices()[1].frequency, 300.0f);
}

// What a host is told a controller stands at is a value that, sent back, changes nothing: at the
// start (expression full, bend centred, the rest at 0) and after the controllers moved.
TEST(Controllers, EachReportedValueSentBackLeavesTheStateAsItWas) {
    MidiState moved = MidiState::make();
    for (const NoteEvent& e : {cc(cc_mod_wheel, 0.3f), cc(cc_breath, 0.6f), cc(cc_expression, 0.25f),
                               cc(cc_sustain, 1.0f), pitch_bend(0.8f)}) {
        (void)note_event_dispatch(moved, e);
    }
    NoteEvent pressure;
    pressure.kind = NoteEventKind::midi_channel_pressure;
    pressure.value = 0.4f;
    (void)note_event_dispatch(moved, pressure);

    const MidiState start = MidiState::make();
    EXPECT_EQ(controller_value(start, NoteEventKind::midi_cc, cc_expression), 1.0f);
    EXPECT_EQ(controller_value(start, NoteEventKind::midi_pitch_bend, 0), 0.5f);
    for (const MidiState& state : {start, moved}) {
        // 0 to 127 are controller numbers; 128 and 129 stand in for channel pressure and pitch
        // bend, which have no number of their own.
        for (unsigned control = 0; control < 130; ++control) {
            if (control == cc_all_sound_off || control == cc_all_notes_off) continue;  // commands, not values
            NoteEvent e;
            e.kind = control == 128   ? NoteEventKind::midi_channel_pressure
                     : control == 129 ? NoteEventKind::midi_pitch_bend
                                      : NoteEventKind::midi_cc;
            e.cc = static_cast<std::uint8_t>(control < 128 ? control : 0);
            e.value = controller_value(state, e.kind, e.cc);
            // A fresh copy for each control, so that a change made by one cannot hide or cause a
            // change in the next.
            MidiState after = state;
            EXPECT_EQ(note_event_dispatch(after, e).kind(), NoteAction::Kind::none) << control;
            EXPECT_EQ(after.mod_wheel, state.mod_wheel) << control;
            EXPECT_EQ(after.breath, state.breath) << control;
            EXPECT_EQ(after.expression, state.expression) << control;
            EXPECT_EQ(after.aftertouch, state.aftertouch) << control;
            EXPECT_EQ(after.pitch_bend, state.pitch_bend) << control;
            EXPECT_EQ(after.pedal_down, state.pedal_down) << control;
            // The sensitive case is the sustain pedal in the moved state: its value arrives while
            // the pedal is already down, so it must not count as a new press and flip the latch.
            EXPECT_EQ(after.pedal_latch, state.pedal_latch) << control;
        }
    }
}

}  // namespace
}  // namespace kavri::lib::test
