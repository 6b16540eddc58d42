/*
 * Checks the translation of single CLAP events into the framework's note events, and the reading
 * of the tempo from a transport event. The helpers build complete events, but the translation gets
 * only the header and a block length of 64, and has to find the rest of the event from the
 * header's size, space and type. An empty result means that the event is not passed on.
 */
#include "framework/src/clap/event_translation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace framework::clap {
namespace {

// The size is that of the full struct, and channel 3 is fixed so that a test can see it carried
// over. Tests for bad input take such a valid event and spoil one field.
EventNote note(std::uint16_t type, std::uint32_t time, std::int16_t key, double velocity) {
    EventNote e{};
    e.header = {sizeof(EventNote), time, core_event_space, type, 0};
    e.note_id = -1;
    e.port_index = 0;
    e.channel = 3;
    e.key = key;
    e.velocity = velocity;
    return e;
}

EventMidi midi(std::uint32_t time, std::uint8_t status, std::uint8_t d1, std::uint8_t d2) {
    EventMidi e{};
    e.header = {sizeof(EventMidi), time, core_event_space, event_midi, 0};
    e.data[0] = status;
    e.data[1] = d1;
    e.data[2] = d2;
    return e;
}

TEST(ClapEventTranslation, NotesKeepKeyVelocityAndWildcards) {
    const auto on = translate_note_event(note(event_note_on, 5, 60, 0.75).header, 64);
    ASSERT_TRUE(on);
    EXPECT_EQ(on->kind, NoteEventKind::note_on);
    EXPECT_EQ(on->timing, 5u);
    EXPECT_EQ(on->note, 60);
    EXPECT_EQ(on->channel, 3);
    EXPECT_FLOAT_EQ(on->velocity, 0.75F);

    // In CLAP a key of -1 stands for every key, and the translation expresses this as an empty
    // note.
    const auto all_off = translate_note_event(note(event_note_off, 0, -1, 0.0).header, 64);
    ASSERT_TRUE(all_off);
    EXPECT_EQ(all_off->kind, NoteEventKind::note_off);
    EXPECT_FALSE(all_off->note);

    const auto choke = translate_note_event(note(event_note_choke, 0, 12, 0.0).header, 64);
    ASSERT_TRUE(choke);
    EXPECT_EQ(choke->kind, NoteEventKind::choke);
}

TEST(ClapEventTranslation, BadInputIsContained) {
    // A key beyond 127 must not become "every note"; velocity NaN becomes 0; late events land on
    // the block's last sample instead of being lost.
    EXPECT_FALSE(translate_note_event(note(event_note_off, 0, 300, 0.0).header, 64));
    const auto nan_velocity = translate_note_event(note(event_note_on, 0, 60, std::nan("")).header, 64);
    ASSERT_TRUE(nan_velocity);
    EXPECT_EQ(nan_velocity->velocity, 0.0F);
    const auto late = translate_note_event(note(event_note_on, 1000, 60, 1.0).header, 64);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->timing, 63u);

    auto truncated = note(event_note_on, 0, 60, 1.0);
    // Shorter than a full note event, so the fields behind that point must not be read, although
    // here they exist in memory.
    truncated.header.size = 20;
    EXPECT_FALSE(translate_note_event(truncated.header, 64));
    auto foreign = note(event_note_on, 0, 60, 1.0);
    // An event type has its meaning only within its space, so the same type number in another
    // space is not a note.
    foreign.header.space_id = 7;
    EXPECT_FALSE(translate_note_event(foreign.header, 64));
}

TEST(ClapEventTranslation, MidiMessages) {
    struct Case {
        EventMidi event;
        NoteEventKind kind;
        float value;
    };
    // Pitch bend joins two 7-bit halves, low one first: 0x00, 0x40 is 64 * 128 = 8192, and 0x7F,
    // 0x7F is 16383. The centre must give 0.5 and the top 1.0. Dividing by 16383 would put the
    // centre at 0.50003, and dividing by 16384 the top at 0.99994, so neither alone passes.
    const Case cases[] = {
        {midi(0, 0xB1, 1, 127), NoteEventKind::midi_cc, 1.0F},
        {midi(0, 0xB0, 64, 0), NoteEventKind::midi_cc, 0.0F},
        {midi(0, 0xD0, 64, 0), NoteEventKind::midi_channel_pressure, 64.0F / 127.0F},
        {midi(0, 0xE0, 0x00, 0x40), NoteEventKind::midi_pitch_bend, 0.5F},
        {midi(0, 0xE0, 0x00, 0x00), NoteEventKind::midi_pitch_bend, 0.0F},
        {midi(0, 0xE0, 0x7F, 0x7F), NoteEventKind::midi_pitch_bend, 1.0F},
    };
    for (const Case& c : cases) {
        const auto event = translate_note_event(c.event.header, 64);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->kind, c.kind);
        EXPECT_FLOAT_EQ(event->value, c.value);
    }
    // The low four bits of the status byte are the channel, counted from 0, so 0xB2 is a
    // controller on channel 2.
    const auto cc = translate_note_event(midi(0, 0xB2, 11, 64).header, 64);
    EXPECT_EQ(cc->cc, 11);
    EXPECT_EQ(cc->channel, 2);

    // MIDI uses a note-on with velocity 0 as a note-off. The translation does not apply that rule
    // and passes the event on as it came.
    const auto zero_velocity = translate_note_event(midi(0, 0x90, 60, 0).header, 64);
    EXPECT_EQ(zero_velocity->kind, NoteEventKind::note_on);
    EXPECT_EQ(zero_velocity->velocity, 0.0F);
    // 0xF8 is a system message without a channel or note, so it has no counterpart here.
    EXPECT_FALSE(translate_note_event(midi(0, 0xF8, 0, 0).header, 64));
}

TEST(ClapEventTranslation, TransportTempoOnlyWhenFlaggedAndFinite) {
    EventTransport transport{};
    transport.tempo = 140.0;
    // The tempo is filled in but not flagged as present, so it must be ignored.
    EXPECT_FALSE(transport_tempo(transport));
    transport.flags = transport_has_tempo;
    EXPECT_EQ(transport_tempo(transport), 140.0);
    transport.tempo = std::nan("");
    EXPECT_FALSE(transport_tempo(transport));
}

}  // namespace
}  // namespace framework::clap
