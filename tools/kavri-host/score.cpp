/*
 * Turns note texts, standard MIDI files and automation texts into items timed in seconds. A MIDI
 * file takes two passes: read_track() decodes each track into one shared list stamped with
 * absolute ticks, then the list is sorted and walked once to turn ticks into seconds. The sort has
 * to come first, because a tempo change in one track governs the notes of the others. On bad input
 * the parsers return nothing and explain in `error`, never a partial score.
 */
#include "tools/kavri-host/score.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace kavri_host {

// from_chars ignores the locale and skips no leading space or plus sign, so "1.5" passes while "",
// " 1", "+1" and "1.5s" fail. It does read "inf" and "nan", which the isfinite test turns away.
std::optional<double> number(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {

// An empty last field is dropped, as getline finds nothing after the final separator: "0:60:100:"
// gives three parts. An empty field in the middle is kept as an empty string.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, separator)) parts.push_back(part);
    return parts;
}

// Reads big-endian fields and variable-length quantities, refusing to run past the end.
class Reader {
public:
    Reader(const std::uint8_t* begin, const std::uint8_t* end) : at_(begin), end_(end) {}
    // Compares with the bytes left rather than computing at_ + n, which could run past the buffer
    // for a large length read from the file.
    [[nodiscard]] bool has(std::size_t n) const { return static_cast<std::size_t>(end_ - at_) >= n; }
    [[nodiscard]] bool done() const { return at_ >= end_; }
    // The bytes 0x01 0xE0 give 1 * 256 + 224 = 480. A failed read leaves the position where it
    // was; `bytes` must be at most 4 to fit the result.
    std::optional<std::uint32_t> fixed(int bytes) {
        if (!has(static_cast<std::size_t>(bytes))) return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value = value << 8 | *at_++;
        return value;
    }
    // Each byte carries seven bits, and its top bit says that another follows: 0x81 0x48 gives 1 *
    // 128 + 72 = 200. A fourth byte that still asks for more is refused.
    std::optional<std::uint32_t> variable() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (!has(1)) return std::nullopt;
            const std::uint8_t byte = *at_++;
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    bool skip(std::size_t n) {
        if (!has(n)) return false;
        at_ += n;
        return true;
    }
    [[nodiscard]] const std::uint8_t* at() const { return at_; }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
};

// Either a tempo change or a channel message; is_tempo tells which of the fields count.
struct TickEvent {
    std::uint64_t tick = 0;
    std::size_t order = 0;  // keeps file order among events at one tick
    bool is_tempo = false;
    std::uint32_t tempo = 500000;  // microseconds per quarter note
    std::uint8_t status = 0, data1 = 0, data2 = 0;
};

// The Reader is a copy bounded to this track's chunk, so a malformed event cannot read into the
// next one. Events are appended to `out`, after those of earlier tracks.
bool read_track(Reader track, std::vector<TickEvent>& out, std::string& error) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (!track.done()) {
        const auto delta = track.variable();
        if (!delta) {
            error = "truncated delta time";
            return false;
        }
        tick += *delta;
        const auto first = track.fixed(1);
        if (!first) {
            error = "truncated event";
            return false;
        }
        std::uint8_t status = static_cast<std::uint8_t>(*first);
        bool have_data1 = false;
        std::uint8_t data1 = 0;
        // Running status: a byte below 0x80 is already the first data byte of a message that
        // reuses the last channel status. After 0x90 0x3C 0x64, a delta and then 0x3E 0x64 make
        // another 0x90 message with data1 0x3E.
        if (status < 0x80) {
            if (running == 0) {
                error = "data byte without a status";
                return false;
            }
            data1 = status;
            have_data1 = true;
            status = running;
        }
        if (status == 0xFF) {
            const auto type = track.fixed(1);
            const auto length = track.variable();
            if (!type || !length || !track.has(*length)) {
                error = "truncated meta event";
                return false;
            }
            if (*type == 0x51 && *length == 3) {
                TickEvent tempo;
                tempo.tick = tick;
                tempo.order = out.size();
                tempo.is_tempo = true;
                // The length test above guarantees these three bytes, so the optional is never
                // empty; 0x07 0xA1 0x20 gives 500000. A separate Reader leaves `track` in place
                // for the skip below.
                tempo.tempo = *Reader(track.at(), track.at() + 3).fixed(3);
                // A tempo of zero would give ticks no duration and pile all later events onto one
                // instant.
                if (tempo.tempo > 0) out.push_back(tempo);
            }
            track.skip(*length);
            if (*type == 0x2F) break;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            const auto length = track.variable();
            if (!length || !track.skip(*length)) {
                error = "truncated sysex";
                return false;
            }
            continue;
        }
        if (status >= 0xF0) {
            error = "unexpected system message in a track";
            return false;
        }
        running = status;
        const std::uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the others two; a wrong count
        // would make the next delta time start at the wrong byte.
        const int data_bytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (!have_data1) {
            const auto byte = track.fixed(1);
            if (!byte) {
                error = "truncated channel message";
                return false;
            }
            data1 = static_cast<std::uint8_t>(*byte);
        }
        std::uint8_t data2 = 0;
        if (data_bytes == 2) {
            const auto byte = track.fixed(1);
            if (!byte) {
                error = "truncated channel message";
                return false;
            }
            data2 = static_cast<std::uint8_t>(*byte);
        }
        // Polyphonic key pressure (0xA0) and program change (0xC0) are read above to keep the
        // position right, but not passed on.
        if (kind == 0x80 || kind == 0x90 || kind == 0xB0 || kind == 0xD0 || kind == 0xE0) {
            TickEvent event;
            event.tick = tick;
            event.order = out.size();
            event.status = status;
            event.data1 = data1 & 0x7F;
            event.data2 = data2 & 0x7F;
            out.push_back(event);
        }
    }
    return true;
}

}  // namespace

// Gives a pair on channel 0: "0:60:100:0.5" becomes 0x90 60 100 at 0 s and 0x80 60 0 at 0.5 s.
// Fractions of key and velocity are cut off, so key 60.7 plays 60.
std::optional<std::vector<ScoreEvent>> parse_note(const std::string& text, std::string& error) {
    const auto parts = split(text, ':');
    if (parts.size() != 4) {
        error = "a note is START:KEY:VELOCITY:LENGTH, not \"" + text + "\"";
        return std::nullopt;
    }
    const auto start = number(parts[0]);
    const auto key = number(parts[1]);
    const auto velocity = number(parts[2]);
    const auto length = number(parts[3]);
    // Velocity starts at 1 because MIDI takes a note-on with velocity 0 as a note-off.
    if (!start || !key || !velocity || !length || *start < 0 || *length < 0 || *key < 0 || *key > 127 ||
        *velocity < 1 || *velocity > 127) {
        error = "bad note \"" + text + "\": start and length are seconds >= 0, key 0..127, velocity 1..127";
        return std::nullopt;
    }
    const auto k = static_cast<std::uint8_t>(*key);
    const auto v = static_cast<std::uint8_t>(*velocity);
    return std::vector<ScoreEvent>{{*start, 0x90, k, v}, {*start + *length, 0x80, k, 0}};
}

std::optional<std::vector<ScoreEvent>> read_midi_file(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open " + path;
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Reader reader(bytes.data(), bytes.data() + bytes.size());
    const auto magic = reader.fixed(4);
    const auto header_length = reader.fixed(4);
    if (!magic || *magic != 0x4D546864 || !header_length || *header_length < 6) {
        error = path + " is not a standard MIDI file";
        return std::nullopt;
    }
    const auto format = reader.fixed(2);
    const auto track_count = reader.fixed(2);
    const auto division = reader.fixed(2);
    // A header may be longer than the six bytes read here; a length of 8 skips 2 more. The earlier
    // test for at least 6 keeps the subtraction from wrapping.
    if (!format || !track_count || !division || !reader.skip(*header_length - 6)) {
        error = path + ": truncated header";
        return std::nullopt;
    }
    if (*format > 1) {
        error = path + ": only formats 0 and 1 are read";
        return std::nullopt;
    }
    // Zero is refused as well, since the division is a divisor below.
    if ((*division & 0x8000) != 0 || *division == 0) {
        error = path + ": SMPTE time division is not supported";
        return std::nullopt;
    }
    std::vector<TickEvent> events;
    for (std::uint32_t t = 0; t < *track_count; ++t) {
        const auto chunk = reader.fixed(4);
        const auto length = reader.fixed(4);
        if (!chunk || !length || !reader.has(*length)) {
            error = path + ": truncated track";
            return std::nullopt;
        }
        const std::uint8_t* start = reader.at();
        // Moves past the whole chunk before it is decoded, so the next one is found even where
        // read_track() stops early at an end-of-track event.
        reader.skip(*length);
        if (*chunk != 0x4D54726B) continue;  // unknown chunks are skipped, as the format allows
        if (!read_track(Reader(start, start + *length), events, error)) {
            error = path + ": track " + std::to_string(t + 1) + ": " + error;
            return std::nullopt;
        }
    }
    // Stability matters: at one tick, events keep their track and file order, so a note-off
    // written before a note-on of the same key stays before it.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    std::vector<ScoreEvent> out;
    double seconds = 0.0;
    std::uint64_t last_tick = 0;
    // Until a tempo event comes, a quarter note lasts 0.5 s, which is 120 BPM.
    double seconds_per_tick = 0.5 / static_cast<double>(*division);
    for (const TickEvent& event : events) {
        // The time since the last event is added at the old rate before a tempo event changes it.
        // With division 480 and a tempo of 250000 at tick 480, an event at tick 960 falls at 0.5 +
        // 0.25 = 0.75 s.
        seconds += static_cast<double>(event.tick - last_tick) * seconds_per_tick;
        last_tick = event.tick;
        if (event.is_tempo) {
            seconds_per_tick = static_cast<double>(event.tempo) * 1e-6 / static_cast<double>(*division);
        } else {
            out.push_back({seconds, event.status, event.data1, event.data2});
        }
    }
    return out;
}

std::optional<Automation> parse_automation(const std::string& text, std::string& error) {
    const auto at = text.find('@');
    const auto equals = text.find('=', at == std::string::npos ? 0 : at);
    if (at == std::string::npos || equals == std::string::npos || at == 0) {
        error = "automation is ID@SECONDS=VALUE, not \"" + text + "\"";
        return std::nullopt;
    }
    const auto seconds = number(text.substr(at + 1, equals - at - 1));
    if (!seconds || *seconds < 0) {
        error = "bad automation time in \"" + text + "\"";
        return std::nullopt;
    }
    return Automation{*seconds, text.substr(0, at), text.substr(equals + 1)};
}

}  // namespace kavri_host
