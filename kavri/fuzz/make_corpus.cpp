// Writes the fuzz targets' seed corpora and dictionaries below the folder it is given
// (kavri/fuzz): the hundred factory sounds as preset text and as saved states in CLAP's and
// VST3's stream forms, a few event lists for the process target, and the words each reader
// knows. Run it again after the parameters or the formats change:
//   build/asan/kavri/fuzz/kavri_fuzz_corpus kavri/fuzz
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_text_lines.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "framework/src/clap/abi.h"
#include "framework/src/state/state_stream.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/params/sound_param_changes.h"

namespace {

namespace fs = std::filesystem;
using dorvik::params::FactoryPreset;
namespace clap = framework::clap;

// Produces the inputs and word lists that fuzzing starts from. For each factory preset, main
// writes its text, splits that text into dictionary words, loads the sound into a new plugin and
// wraps one saved state in two stream forms, each behind a short header from read_header. Events
// then packs the hand-made event lists into raw bytes. The word sets grow during the preset loop,
// so the dictionaries are written last. A write found to have failed ends the program with status
// 1.
void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

fs::path fresh_folder(const fs::path& path) {
    // Everything below the path goes, including inputs a fuzzing run has added there, so seeds
    // under an old preset name do not linger. A path that does not exist yet is no error.
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// A dictionary entry: the word quoted, with libFuzzer's escapes.
std::string dict_entry(std::string_view word) {
    std::string out = "\"";
    for (const char c : word) {
        // The unsigned copy matters for bytes from 0x80 up: where char is signed, 0xFF would reach
        // snprintf as a negative int, print as FFFFFFFF and be cut short by the buffer.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u >= 0x7F) {
            // Room for a backslash, the x, two digits and the closing zero; a newline becomes
            // \x0A.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void write_dict(const fs::path& path, const std::set<std::string>& words) {
    std::string text;
    // The set is sorted and free of duplicates, so the same words give the same file in whatever
    // order they were found. Each entry takes one line; a word that is itself a newline stays on
    // its line because dict_entry escapes it.
    for (const std::string& w : words) text += dict_entry(w) + "\n";
    write_file(path, text);
}

// The read-size header of ChunkedBytes: preset i reads whole, or in sizes that vary with i, so
// that the seeds start from short reads too. Bit 2 (VST3: the stream can tell its size) as
// given.
std::string read_header(std::size_t i, bool seekable) {
    // The low two bits of the first byte equal the number of bytes that follow it in the header.
    // For i = 6 with seekable set, i % 4 is 2, so the header is 6, 7, 0; for i = 4 without it, the
    // header is a single zero byte.
    const std::uint8_t tell = seekable ? 4 : 0;
    switch (i % 4) {
    case 0: return std::string(1, static_cast<char>(tell));
    case 1: return {static_cast<char>(tell | 1), 1};
    case 2: return {static_cast<char>(tell | 2), 7, 0};
    // 200 does not fit a signed char, and a braced list refuses a narrowing constant, hence the
    // cast.
    default: return {static_cast<char>(tell | 3), static_cast<char>(200), 3, 64};
    }
}

// The process target's input, written field by field.
class Events {
public:
    // The flags byte comes first and holds for the whole input. With bit 0 set, every block has to
    // be followed by a transport call after its events.
    explicit Events(std::uint8_t flags) { bytes_.push_back(static_cast<char>(flags)); }
    // The count has to equal the number of events chained after this call, since nothing here
    // checks it. A transport call does not count as an event.
    Events& block(std::uint16_t frames, std::uint8_t count) {
        put(frames);
        put(count);
        return *this;
    }
    Events& note(std::uint16_t type, std::uint8_t time, std::int8_t key, std::uint8_t velocity = 200) {
        // The type is cut to one byte, and so is the time, so an event written this way can sit no
        // later than frame 255; late_note_off goes further.
        put(static_cast<std::uint8_t>(type));
        put(time);
        put(std::int8_t{-1});  // note id
        put(std::int8_t{0});   // port
        put(std::int8_t{-1});  // channel
        put(key);
        put(velocity);
        return *this;
    }
    Events& param(std::uint16_t type, std::uint8_t time, std::uint8_t index, std::uint8_t value) {
        put(static_cast<std::uint8_t>(type));
        put(time);
        put(index);
        put(value);
        return *this;
    }
    Events& param_double(std::uint8_t time, std::uint8_t index, double value) {
        put(static_cast<std::uint8_t>(clap::event_param_value));
        put(time);
        put(index);
        // 0xFF stands where param puts its value byte and announces the eight raw bytes of a
        // double. A value of 255 given to param would write the same marker with no double behind
        // it.
        put(std::uint8_t{0xFF});
        put(value);
        return *this;
    }
    Events& midi(std::uint8_t time, std::uint8_t status, std::uint8_t d1, std::uint8_t d2) {
        put(static_cast<std::uint8_t>(clap::event_midi));
        put(time);
        put(std::uint8_t{0});
        put(status);
        put(d1);
        put(d2);
        return *this;
    }
    Events& late_note_off(std::uint32_t time, std::int8_t key) {
        // Bit 0x40 in the type byte marks the wide form, in which the time takes four bytes
        // instead of one.
        put(static_cast<std::uint8_t>(clap::event_note_off | 0x40));
        put(time);
        put(std::int8_t{-1});
        put(std::int8_t{0});
        put(std::int8_t{-1});
        put(key);
        put(std::uint8_t{0});
        return *this;
    }
    Events& transport_tempo(std::uint8_t time, std::uint8_t tempo) {
        put(static_cast<std::uint8_t>(clap::event_transport));
        put(time);
        put(std::uint8_t{clap::transport_has_tempo | clap::transport_is_playing});
        put(tempo);
        return *this;
    }
    // The block's own transport, after its events (flags bit 0).
    Events& transport(std::uint8_t flags, std::uint8_t tempo) {
        put(flags);
        put(tempo);
        return *this;
    }
    [[nodiscard]] const std::string& bytes() const noexcept { return bytes_; }

private:
    // The argument's type decides how many bytes are written, which is why constants are passed as
    // std::uint8_t{0} or std::int8_t{-1}: a bare 0 would be an int and shift every later field.
    // Bytes go in the machine's own order, so on a little-endian one 256 frames become 00 01.
    template <typename T>
    void put(T value) {
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    std::string bytes_;
};

std::vector<std::pair<std::string, std::string>> event_seeds() {
    // These three share param's value byte with ordinary settings; the 239 used below is the last
    // value before them.
    constexpr std::uint8_t nan = 0xF0;
    constexpr std::uint8_t inf = 0xF1;
    constexpr std::uint8_t minus_inf = 0xF2;
    std::vector<std::pair<std::string, std::string>> seeds;
    // The notes end in three ways: a release by key, a release with key -1, which is CLAP's
    // wildcard and so covers whatever still sounds, and a choke. The empty block between lets the
    // chord run on with no events.
    seeds.emplace_back("chord", Events(0)
                                    .block(256, 4)
                                    .note(clap::event_note_on, 0, 48)
                                    .note(clap::event_note_on, 10, 55)
                                    .note(clap::event_note_on, 20, 60)
                                    .note(clap::event_note_on, 30, 64)
                                    .block(512, 0)
                                    .block(256, 3)
                                    .note(clap::event_note_off, 0, 48)
                                    .note(clap::event_note_off, 100, -1)
                                    .note(clap::event_note_choke, 200, 64)
                                    .bytes());
    // Flag bit 0 is set, so both blocks close with a transport that their counts leave out: the
    // first block's 5 is one note and four parameter events. 1e300 is finite as a double but
    // beyond the range of a float.
    seeds.emplace_back("values", Events(1)
                                     .block(128, 5)
                                     .note(clap::event_note_on, 0, 69)
                                     .param(clap::event_param_value, 1, 0, 239)
                                     .param(clap::event_param_value, 2, 1, nan)
                                     .param(clap::event_param_value, 3, 2, inf)
                                     .param(clap::event_param_mod, 4, 3, minus_inf)
                                     .transport(clap::transport_has_tempo | clap::transport_is_playing, 28)
                                     .block(128, 2)
                                     .param_double(0, 4, 1e300)
                                     .param_double(5, 250, 0.5)
                                     .transport(clap::transport_has_tempo, nan)
                                     .bytes());
    // Controller 64 is the sustain pedal, pressed before the note-off at 200, so the release
    // arrives with the pedal down; controller 123, all notes off, follows at 250.
    seeds.emplace_back("midi", Events(0)
                                   .block(300, 6)
                                   .midi(0, 0x90, 60, 100)
                                   .midi(5, 0xB0, 1, 127)
                                   .midi(6, 0xE0, 0, 127)
                                   .midi(7, 0xB0, 64, 127)
                                   .midi(200, 0x80, 60, 0)
                                   .midi(250, 0xB0, 123, 0)
                                   .bytes());
    // Times that break the usual rules: 200 in a block of 64 frames, then 3 after it, then the
    // largest 32-bit time. A block of no frames still carries a note, and 70000 lies far past the
    // end of a block of 2048.
    seeds.emplace_back("times", Events(0)
                                    .block(64, 4)
                                    .note(clap::event_note_on, 200, 72)
                                    .note(clap::event_note_on, 3, 40)
                                    .late_note_off(0xFFFFFFFFU, 72)
                                    .transport_tempo(1, 100)
                                    .block(0, 1)
                                    .note(clap::event_note_on, 0, 50)
                                    .block(2048, 1)
                                    .late_note_off(70000, -1)
                                    .bytes());
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s KAVRI_FUZZ_FOLDER\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path text_dir = fresh_folder(root / "corpus" / "preset_text");
    const fs::path clap_dir = fresh_folder(root / "corpus" / "clap_state");
    const fs::path vst3_dir = fresh_folder(root / "corpus" / "vst3_state");
    const fs::path process_dir = fresh_folder(root / "corpus" / "clap_process");

    std::set<std::string> text_words{std::string(dorvik::presets::kPresetTextHeader), " = ", "\n", "\r\n", "#",
                                     "true", "false", "nan", "inf", "-inf", "1e38", "-0", "0.0000001"};
    std::set<std::string> state_words{"{", "}", "[", "]", ":", ",", "\"", "null", "true", "false", "\"params\"",
                                      "\"fields\"", "\"version\"", "\"0.1.0\"", "1e39", "-1e39", "NaN", "\\u0000",
                                      "\\ud800"};

    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; ++i) {
        const auto preset = static_cast<FactoryPreset>(i);
        const auto record = dorvik::presets::factory_preset_with_default_mods(preset);
        const std::string text = dorvik::presets::preset_text(record);
        char name[64];
        // The index leads the name, so names stay distinct even if snprintf has to cut a long id
        // at 63 characters.
        std::snprintf(name, sizeof name, "%02zu_%s", i,
                      std::string(dorvik::params::EnumTraits<FactoryPreset>::ids[i]).c_str());
        write_file(text_dir / (std::string(name) + ".txt"), text);
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = text.find('\n', start);
            // On a last line without a newline, end is npos and the length is huge; substr cuts it
            // to what is left.
            const std::string_view line = std::string_view(text).substr(start, end - start);
            // The first separator splits the line, so a value may contain another one. The line "x
            // = 1" yields the words x and 1; a line without the separator adds nothing.
            if (const std::size_t eq = line.find(" = "); eq != std::string_view::npos) {
                text_words.insert(std::string(line.substr(0, eq)));
                text_words.insert(std::string(line.substr(eq + 3)));
            }
            // This has to come before the step forward: npos + 1 wraps to 0 and the loop would
            // start over for ever.
            if (end == std::string::npos) break;
            start = end + 1;
        }

        // The sound as the editor loads it, saved as a host saves it.
        kavri::lib::KavriPlugin plugin;
        // The plugin is new for each preset, so no value carries over from the sound before. The
        // index goes in as one byte, enough for 256 presets.
        for (const auto& change : kavri::params::sound_param_changes(plugin.kavri_params(), record,
                                                                     static_cast<std::uint8_t>(i))) {
            change.param->set_plain_value_from_double(change.plain);
        }
        const std::string json = plugin.save_state();
        std::string clap_bytes = read_header(i, false);
        // Even presets get the tell bit. For them i % 4 is 0 or 2, so it goes with the headers of
        // one and three bytes, while the other two forms come without it.
        std::string vst3_bytes = read_header(i, i % 2 == 0);
        // Each callback appends behind the header already in its string and reports all n bytes as
        // taken. If the CLAP form fails, the VST3 form is not tried.
        if (!framework::state::write_clap_state(json, [&](const void* b, std::uint64_t n) {
                clap_bytes.append(static_cast<const char*>(b), n);
                return static_cast<std::int64_t>(n);
            }) ||
            !framework::state::write_vst3_state(json, [&](const void* b, std::uint64_t n) {
                vst3_bytes.append(static_cast<const char*>(b), n);
                return static_cast<std::int64_t>(n);
            })) {
            std::fprintf(stderr, "a state did not write\n");
            return 1;
        }
        write_file(clap_dir / name, clap_bytes);
        write_file(vst3_dir / name, vst3_bytes);
        if (i == 0) {
            // One plugin is enough, since the ids belong to the parameters and not to the sound.
            // They go in with their quotes, as they stand in JSON.
            for (const auto& entry : plugin.params().entries()) state_words.insert("\"" + std::string(entry.id) + "\"");
        }
    }
    for (const auto& [name, bytes] : event_seeds()) write_file(process_dir / name, bytes);

    write_dict(root / "preset_text.dict", text_words);
    write_dict(root / "state.dict", state_words);
    return 0;
}
