// What kavri-host plays: timed note and controller messages from a note list or a standard MIDI
// file, and parameter automation points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavri_host {

struct ScoreEvent {
    double seconds = 0.0;
    std::uint8_t status = 0;  // a MIDI channel message: 0x80, 0x90, 0xB0, 0xD0 or 0xE0 with channel
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

struct Automation {
    double seconds = 0.0;
    std::string param;  // as given on the command line: an id, a host number or a name
    std::string value;  // a value text, parsed by the plug-in
};

// A whole text as a finite number, or nothing.
[[nodiscard]] std::optional<double> number(const std::string& text);

// "START:KEY:VELOCITY:LENGTH" in seconds, MIDI key and velocity 1..127, e.g. "0:60:100:0.5".
[[nodiscard]] std::optional<std::vector<ScoreEvent>> parse_note(const std::string& text, std::string& error);

// Note and controller messages of a format 0 or 1 standard MIDI file, merged in time order, with
// its tempo map applied. Sysex and meta events other than tempo are skipped.
[[nodiscard]] std::optional<std::vector<ScoreEvent>> read_midi_file(const std::string& path, std::string& error);

// "ID@SECONDS=VALUE", e.g. "fx_filter_cutoff@0.5=800 Hz".
[[nodiscard]] std::optional<Automation> parse_automation(const std::string& text, std::string& error);

}  // namespace kavri_host
