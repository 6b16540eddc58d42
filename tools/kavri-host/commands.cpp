/*
 * Implements a command-line plug-in host with the subcommands info, render, state and gui.
 * run_command parses the arguments into Options and picks the subcommand, which opens the plug-in,
 * works on it and normally ends in report, where recorded problems become part of the exit status.
 * Rendering is a pipeline: the command line becomes the lists of a RenderScore, the instance is
 * activated, and render_blocks cuts the lists into HostEvents for each block while it gathers the
 * audio that write_render saves. In a render, --state, --preset and --set act before activation,
 * --load between blocks.
 */
#include "tools/kavri-host/commands.h"

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_type.h"
#include "framework/src/param_map/host_number.h"
#include "kavri/src/params/sound_param_changes.h"
#include "tools/kavri-host/gui_command.h"
#include "tools/kavri-host/plugin_instance.h"
#include "tools/kavri-host/score.h"
#include "tools/kavri-host/wav_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

namespace kavri_host {
namespace {

// exit_usage also covers input files that cannot be read. exit_plugin covers a plug-in that cannot
// be loaded or activated, and an otherwise good run that ends with recorded problems.
constexpr int exit_ok = 0;
constexpr int exit_usage = 1;
constexpr int exit_plugin = 2;

// The parsed command line. Keys keep their leading dashes, so a lookup reads one("--out").
// Repeatable options such as --set and --note keep each of their values in the multimap.
struct Options {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> values;
    std::vector<std::string> flags;

    [[nodiscard]] std::optional<std::string> one(const std::string& key) const {
        const auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    // A multimap keeps equal keys in insertion order, so the result follows the command line.
    [[nodiscard]] std::vector<std::string> all(const std::string& key) const {
        std::vector<std::string> out;
        for (auto [it, end] = values.equal_range(key); it != end; ++it) out.push_back(it->second);
        return out;
    }
    [[nodiscard]] bool flag(const std::string& key) const {
        return std::find(flags.begin(), flags.end(), key) != flags.end();
    }
};

// Sorts the arguments from index `first` on into positionals, flags and valued options. Only a
// leading "--" marks an option, so "-1" counts as positional. The two tables serve all
// subcommands: an option that the chosen one does not read is accepted and has no effect.
bool parse_options(const std::vector<std::string>& args, std::size_t first, Options& out, std::string& error) {
    static const char* const valued[] = {"--out",    "--rate",   "--block",      "--seconds",  "--tempo",
                                         "--note",   "--midi",   "--set",        "--automate", "--state",
                                         "--chunk",  "--resave", "--id",         "--event",    "--raw-set",
                                         "--preset", "--size",   "--screenshot", "--after",    "--load"};
    static const char* const boolean[] = {"--json", "--audio-thread"};
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) {
            out.positional.push_back(arg);
            continue;
        }
        if (std::any_of(std::begin(boolean), std::end(boolean), [&](const char* b) { return arg == b; })) {
            out.flags.push_back(arg);
            continue;
        }
        if (std::none_of(std::begin(valued), std::end(valued), [&](const char* v) { return arg == v; })) {
            error = "unknown option " + arg;
            return false;
        }
        if (i + 1 >= args.size()) {
            error = arg + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like, so a value may itself begin with
        // dashes. The increment keeps the loop from reading it a second time.
        out.values.emplace(arg, args[++i]);
    }
    return true;
}

// Accepts a parameter's string id through its hash, its name as the plug-in reports it, or its
// number. The tests run together for each parameter, so the first entry in the plug-in's list that
// matches in any of these ways wins.
std::optional<std::uint32_t> find_param(const std::vector<ParamName>& params, const std::string& name) {
    const std::uint32_t hashed = framework::param_map::host_number(name);
    const auto numeric = number(name);
    for (const ParamName& p : params) {
        if (p.id == hashed || name == p.name) return p.id;
        if (numeric && static_cast<double>(p.id) == *numeric) return p.id;
    }
    return std::nullopt;
}

std::unique_ptr<PluginInstance> load(const std::string& path, const Options& options, std::string& error) {
    return open_plugin(path, options.one("--id"), error);
}

// A factory preset by its name ("Whisper Choir"), its id ("whisper_choir") or its index.
std::optional<dorvik::params::FactoryPreset> factory_preset_named(const std::string& name) {
    using dorvik::params::FactoryPreset;
    // The display name is tried before the id, and the id before the index, so a name that looks
    // like a number is still found as a name.
    if (const auto p = dorvik::params::enum_from_display_name<FactoryPreset>(name)) return p;
    if (const auto p = dorvik::params::enum_from_id<FactoryPreset>(name)) return p;
    // Range first: rounding an infinity to an integer is undefined.
    const auto index = number(name);
    // Accepts whole numbers from 0 to factory_preset_count - 1. The comparison with floor rejects
    // 2.5, and NaN too: NaN passes the range tests but is unequal to itself.
    if (!index || *index < 0 || *index >= static_cast<double>(dorvik::params::factory_preset_count) ||
        *index != std::floor(*index))
        return std::nullopt;
    return dorvik::params::enum_from_index<FactoryPreset>(std::llround(*index));
}

// --preset: the factory sound with its default routes, through the same conversion into
// parameter changes that the editor applies, sent as the standard's values. The sound is this
// host's build of the bank: a plug-in offers no way to load its own by index from outside.
bool apply_preset(PluginInstance& instance, const Options& options, std::string& error) {
    const auto name = options.one("--preset");
    if (!name) return true;
    const auto preset = factory_preset_named(*name);
    if (!preset) {
        error = "no factory preset \"" + *name + "\"";
        return false;
    }
    // A tree of our own only to turn the record's plain values into normalised ones, in double
    // precision so that they arrive exactly, and their ids.
    auto tree = kavri::params::KavriParams::make_default();
    const auto map = tree.param_map();
    const auto changes = kavri::params::sound_param_changes(
        tree, dorvik::presets::factory_preset_with_default_mods(*preset), static_cast<std::uint8_t>(*preset));
    const auto params = instance.param_names();
    std::vector<std::pair<std::uint32_t, double>> values;
    for (const auto& change : changes) {
        // Entries are matched by the address of the parameter, which works because map and changes
        // come from the same tree. The entry's string id then leads to the plug-in's own number
        // for it.
        const auto entry = std::find_if(map.begin(), map.end(), [&](const auto& e) { return e.param == change.param; });
        const auto id = entry == map.end() ? std::nullopt : find_param(params, entry->id);
        // One missing parameter fails the preset before set_values is reached, so the plug-in is
        // not left with part of a sound.
        if (!id) {
            error = "the plug-in has no parameter " + (entry == map.end() ? std::string("?") : entry->id);
            return false;
        }
        // Two conversions: the parameter normalises the plain value, then the instance turns that
        // into the number its standard uses for this parameter.
        values.emplace_back(*id, instance.value_of_normalized(*id, change.param->exact_normalized(change.plain)));
    }
    instance.set_values(values);
    std::printf("preset %zu \"%s\" (%s)\n", dorvik::params::enum_index(*preset),
                std::string(dorvik::presets::preset_name(*preset)).c_str(),
                std::string(dorvik::presets::preset_type_name(dorvik::presets::preset_type_of(*preset))).c_str());
    return true;
}

// Applies --preset, then the --set values on top of it, as a host does before activation.
bool apply_settings(PluginInstance& instance, const Options& options, std::string& error) {
    if (!apply_preset(instance, options, error)) return false;
    const std::vector<std::string> settings = options.all("--set");
    if (settings.empty()) return true;
    const auto params = instance.param_names();
    std::vector<std::pair<std::uint32_t, double>> values;
    for (const std::string& setting : settings) {
        // Only the first '=' splits, so "A=b=c" gives parameter A the text "b=c".
        const auto equals = setting.find('=');
        if (equals == std::string::npos) {
            error = "--set takes PARAM=VALUE, not \"" + setting + "\"";
            return false;
        }
        const std::string name = setting.substr(0, equals);
        const std::string text = setting.substr(equals + 1);
        const auto id = find_param(params, name);
        if (!id) {
            error = "no parameter " + name;
            return false;
        }
        // The text goes to the plug-in's own parser, so the plug-in decides what is valid. Values
        // are gathered and sent in one call: a bad --set leaves the other --set values unsent,
        // though a --preset has already been applied by then.
        const auto value = instance.text_value(*id, text);
        if (!value) {
            error = "the plug-in rejects \"" + text + "\" for " + name;
            return false;
        }
        values.emplace_back(*id, *value);
    }
    instance.set_values(values);
    return true;
}

// Prints the recorded problems and folds them into the status: exit_ok becomes exit_plugin, while
// a status that already tells of a failure is kept. It has to come last, since a problem recorded
// later would be neither printed nor counted.
int report(const PluginInstance& instance, int status) {
    for (const std::string& problem : instance.problems()) std::fprintf(stderr, "problem: %s\n", problem.c_str());
    if (!instance.problems().empty() && status == exit_ok) return exit_plugin;
    return status;
}

// An empty file gives an empty vector, which is not the same as the nullopt for a file that cannot
// be opened. The stream buffer iterators copy raw bytes and skip no whitespace.
std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

// A --chunk that is missing, not a number or below 1 gives 0, which the state calls take as no
// limit. A fraction is cut, so 2.9 means 2.
std::size_t chunk_option(const Options& options) {
    const auto chunk = options.one("--chunk");
    const auto value = chunk ? number(*chunk) : std::nullopt;
    return value && *value >= 1 ? static_cast<std::size_t>(*value) : 0;
}

// ---- info ----------------------------------------------------------------------------------

int command_info(const std::string& path, const Options& options) {
    std::string error;
    auto instance = load(path, options, error);
    if (!instance) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exit_plugin;
    }
    // Both output forms are made from this one description, so the printed text and --json start
    // from the same data.
    const nlohmann::ordered_json out = instance->describe();
    if (options.flag("--json")) {
        std::cout << out.dump(2) << '\n';
    } else {
        instance->print_description(out);
    }
    return report(*instance, exit_ok);
}

// ---- render --------------------------------------------------------------------------------

struct TimedParam {
    std::int64_t frame = 0;
    std::uint32_t id = 0;
    double value = 0.0;
};

// Events as a careless host might send them, for robustness tests: "on|off|choke@SECONDS:KEY:VELOCITY"
// with any key (-1 is CLAP's wildcard) and any velocity text ("nan" included).
struct RawNote {
    std::int64_t frame = 0;
    HostEvent::Kind type = HostEvent::Kind::note_on;
    std::int16_t key = 0;
    double velocity = 0.0;
};

std::optional<RawNote> parse_raw_note(const std::string& text, double rate) {
    const auto at = text.find('@');
    const auto colon1 = text.find(':', at == std::string::npos ? 0 : at);
    const auto colon2 = colon1 == std::string::npos ? std::string::npos : text.find(':', colon1 + 1);
    if (at == std::string::npos || colon2 == std::string::npos) return std::nullopt;
    const std::string kind = text.substr(0, at);
    RawNote note;
    if (kind == "on")
        note.type = HostEvent::Kind::note_on;
    else if (kind == "off")
        note.type = HostEvent::Kind::note_off;
    else if (kind == "choke")
        note.type = HostEvent::Kind::note_choke;
    else
        return std::nullopt;
    const auto seconds = number(text.substr(at + 1, colon1 - at - 1));
    const auto key = number(text.substr(colon1 + 1, colon2 - colon1 - 1));
    const std::string velocity = text.substr(colon2 + 1);
    // The key limits are those of int16_t, not MIDI's 0..127, so odd keys still reach the plug-in.
    // The check must stay ahead of the cast below.
    if (!seconds || *seconds < 0 || !key || *key < -32768 || *key > 32767) return std::nullopt;
    note.frame = std::llround(*seconds * rate);
    note.key = static_cast<std::int16_t>(*key);
    // Velocity is the one field that cannot fail: text that is not a number is sent as NaN.
    note.velocity = number(velocity).value_or(std::nan(""));
    return note;
}

// "PARAM@SECONDS=NUMBER" sent as the standard's raw value, unparsed ("nan", "inf" and any size pass).
std::optional<TimedParam> parse_raw_set(const std::vector<ParamName>& params, const std::string& text, double rate) {
    // parse_automation serves only to split the text here. Its message is dropped, because the
    // caller prints its own.
    std::string error;
    const auto point = parse_automation(text, error);
    if (!point) return std::nullopt;
    const auto id = find_param(params, point->param);
    if (!id) return std::nullopt;
    double value = 0.0;
    // The non-finite spellings are matched before number sees the text, so they get through
    // whatever number makes of them. Other text that is not a number fails the option.
    if (point->value == "nan")
        value = std::nan("");
    else if (point->value == "inf")
        value = INFINITY;
    else if (point->value == "-inf")
        value = -INFINITY;
    else if (const auto n = number(point->value))
        value = *n;
    else
        return std::nullopt;
    // Times become absolute frames here: 1.5 seconds at 48000 Hz is frame 72000.
    return TimedParam{std::llround(point->seconds * rate), *id, value};
}

// What render takes from the command line before any plug-in is loaded.
struct RenderSettings {
    std::string out_path;
    double rate = 48000.0;
    std::uint32_t block = 256;
    std::optional<double> tempo;
};

// Everything the blocks send, in time order; the raw events in the order given.
// A host's load of a saved state between two blocks, before the block that starts at `frame` or
// after it.
struct TimedState {
    std::int64_t frame = 0;
    std::vector<std::uint8_t> bytes;
};

// The notes keep their time in seconds, the other lists in frames, so notes are converted when
// they are placed in a block. Notes, automation and loads are walked with indexes that only move
// forward, which needs them sorted. raw_notes is scanned in full for each block and needs no
// order.
struct RenderScore {
    std::vector<ScoreEvent> notes;
    std::vector<TimedParam> automation;
    std::vector<RawNote> raw_notes;
    std::vector<TimedState> loads;
};

// How far the blocks have got through the notes and the automation.
struct ScoreCursor {
    std::size_t next_note = 0;
    std::size_t next_param = 0;
};

// Both channels grow together, one block at a time. bad_samples counts the channels separately, so
// one damaged frame can add two.
struct RenderedAudio {
    std::vector<float> left;
    std::vector<float> right;
    std::size_t bad_samples = 0;
};

// --out, --rate, --block and --tempo; false once it has said what is wrong.
bool read_render_settings(const Options& options, RenderSettings& out) {
    const auto out_path = options.one("--out");
    if (!out_path) {
        std::fprintf(stderr, "render needs --out FILE.wav\n");
        return false;
    }
    out.out_path = *out_path;
    // Text that is not a number becomes -1, so the range check below rejects it with the same
    // message as a value out of range.
    const double rate = number(options.one("--rate").value_or("48000")).value_or(-1);
    const double block_option = number(options.one("--block").value_or("256")).value_or(-1);
    if (rate < 8000 || rate > 768000 || block_option < 1 || block_option > 65536) {
        std::fprintf(stderr, "--rate takes 8000..768000 and --block 1..65536\n");
        return false;
    }
    out.rate = rate;
    // A fractional block size is cut: 256.7 runs as 256.
    out.block = static_cast<std::uint32_t>(block_option);
    if (const auto t = options.one("--tempo")) {
        out.tempo = number(*t);
        if (!out.tempo || *out.tempo <= 0) {
            std::fprintf(stderr, "--tempo takes a positive number\n");
            return false;
        }
    }
    return true;
}

// The --note and --midi events merged into one time-ordered score.
bool read_score(const Options& options, std::vector<ScoreEvent>& score) {
    std::string error;
    for (const std::string& note : options.all("--note")) {
        const auto events = parse_note(note, error);
        if (!events) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        score.insert(score.end(), events->begin(), events->end());
    }
    if (const auto midi = options.one("--midi")) {
        const auto events = read_midi_file(*midi, error);
        if (!events) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        score.insert(score.end(), events->begin(), events->end());
    }
    // The sort must be stable: events at one time keep the order they were read in, the --note
    // options first and the MIDI file after them. render_length relies on the last element being
    // the latest.
    std::stable_sort(score.begin(), score.end(),
                     [](const ScoreEvent& a, const ScoreEvent& b) { return a.seconds < b.seconds; });
    return true;
}

// The thread the blocks run on, --state, then the settings, as a host prepares an instance
// before activation. False after a usage error; a refused state only sets `status`.
bool prepare_instance(PluginInstance& instance, const Options& options, int& status) {
    // Offline there is no deadline, so the blocks need no thread of their own; --audio-thread keeps
    // the hand-off a real-time host makes, whose thread rules the host then checks.
    if (!options.flag("--audio-thread")) instance.process_on_main_thread();
    // A refused state fails the run, but the instance renders on as it was: that is what a host
    // relies on when a project's state is damaged.
    if (const auto state = options.one("--state")) {
        const auto bytes = read_file(*state);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", state->c_str());
            return false;
        }
        std::string why;
        // The 0 means no limit on stream calls; --chunk is read by the state command only.
        if (!instance.load_state(*bytes, 0, why)) {
            std::fprintf(stderr, "the plug-in rejected the state in %s: %s\n", state->c_str(), why.c_str());
            status = exit_plugin;
        }
    }
    std::string error;
    // The settings follow the state so that --preset and --set change the loaded sound instead of
    // being overwritten by it.
    if (!apply_settings(instance, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

// --automate through the plug-in's own text parsing and --raw-set as given, in time order.
bool read_automation(PluginInstance& instance, const Options& options, double rate,
                     std::vector<TimedParam>& automation) {
    const auto params = instance.param_names();
    std::string error;
    for (const std::string& text : options.all("--automate")) {
        // Each step runs only if the one before it succeeded, so `value` is empty for bad syntax,
        // an unknown parameter and text the plug-in rejects. Only the first step can fill `error`;
        // the other two failures print without a reason.
        const auto point = parse_automation(text, error);
        const auto id = point ? find_param(params, point->param) : std::nullopt;
        const auto value = id ? instance.text_value(*id, point->value) : std::nullopt;
        if (!value) {
            std::fprintf(stderr, "bad automation \"%s\"%s%s\n", text.c_str(), error.empty() ? "" : ": ", error.c_str());
            return false;
        }
        automation.push_back({std::llround(point->seconds * rate), *id, *value});
    }
    for (const std::string& text : options.all("--raw-set")) {
        const auto point = parse_raw_set(params, text, rate);
        if (!point) {
            std::fprintf(stderr, "bad --raw-set \"%s\"\n", text.c_str());
            return false;
        }
        automation.push_back(*point);
    }
    // Raw values were appended after the parsed ones and the stable sort keeps that, so at one
    // frame a --raw-set is sent after an --automate and has the last word.
    std::stable_sort(automation.begin(), automation.end(),
                     [](const TimedParam& a, const TimedParam& b) { return a.frame < b.frame; });
    return true;
}

// --load FILE@SECONDS, in time order.
bool read_loads(const Options& options, double rate, std::vector<TimedState>& loads) {
    for (const std::string& text : options.all("--load")) {
        const auto at = text.rfind('@');
        const auto seconds = at == std::string::npos ? std::nullopt : number(text.substr(at + 1));
        if (!seconds || *seconds < 0) {
            std::fprintf(stderr, "bad --load \"%s\": FILE@SECONDS\n", text.c_str());
            return false;
        }
        // Files are read before the first block, so an unreadable one ends the run as a usage
        // error and not halfway through the audio.
        auto bytes = read_file(text.substr(0, at));
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", text.substr(0, at).c_str());
            return false;
        }
        loads.push_back({std::llround(*seconds * rate), std::move(*bytes)});
    }
    std::stable_sort(loads.begin(), loads.end(),
                     [](const TimedState& a, const TimedState& b) { return a.frame < b.frame; });
    return true;
}

// The list is deliberately left unsorted: within a block, events go out in command-line order even
// if their times run backwards.
bool read_raw_notes(const PluginInstance& instance, const Options& options, double rate,
                    std::vector<RawNote>& raw_notes) {
    for (const std::string& text : options.all("--event")) {
        const auto note = parse_raw_note(text, rate);
        if (!note) {
            std::fprintf(stderr, "bad --event \"%s\": on|off|choke@SECONDS:KEY:VELOCITY\n", text.c_str());
            return false;
        }
        if (note->type == HostEvent::Kind::note_choke && !instance.has_choke()) {
            std::fprintf(stderr, "--event \"%s\": this plug-in standard has no choke event\n", text.c_str());
            return false;
        }
        raw_notes.push_back(*note);
    }
    return true;
}

// In frames: two seconds past the last score event and one past the last raw event, unless
// --seconds says otherwise.
std::optional<std::int64_t> render_length(const Options& options, const RenderScore& score, double rate) {
    // Without notes and raw events the render lasts 2 seconds. A last note event at 3 s makes it
    // 5, and a raw event at 4.5 s then raises it to 5.5. Automation and --load do not lengthen it,
    // so entries past the end go unused.
    double seconds = 2.0;
    if (!score.notes.empty()) seconds = score.notes.back().seconds + 2.0;
    for (const RawNote& raw : score.raw_notes) seconds = std::max(seconds, static_cast<double>(raw.frame) / rate + 1.0);
    if (const auto s = options.one("--seconds")) {
        const auto value = number(*s);
        if (!value || *value <= 0 || *value > 3600) {
            std::fprintf(stderr, "--seconds takes 0..3600\n");
            return std::nullopt;
        }
        // An explicit length replaces the computed one even when it is shorter; later events are
        // then not sent.
        seconds = *value;
    }
    return static_cast<std::int64_t>(std::llround(seconds * rate));
}

// Event times count from the first frame of the block: frame 480 in a block that starts at 256
// gets 224. The clamp keeps a frame before the block from wrapping to a huge unsigned offset.
HostEvent param_event(const TimedParam& p, std::int64_t start) {
    HostEvent event;
    event.kind = HostEvent::Kind::param;
    event.time = static_cast<std::uint32_t>(std::max<std::int64_t>(p.frame - start, 0));
    event.param = p.id;
    event.value = p.value;
    return event;
}

// Note on and off as the standard's notes, any other channel message as MIDI.
HostEvent score_event(const ScoreEvent& e, std::int64_t frame, std::int64_t start) {
    HostEvent event;
    event.time = static_cast<std::uint32_t>(std::max<std::int64_t>(frame - start, 0));
    // The high four bits are the message kind, the low four the channel. Status 0x93 with data 60
    // and 100 becomes a note on for key 60, channel 3, with velocity 100/127, about 0.787.
    const std::uint8_t kind = e.status & 0xF0;
    if (kind == 0x80 || kind == 0x90) {
        // In MIDI a note on with velocity 0 means note off, so it is sent as one.
        event.kind = kind == 0x90 && e.data2 > 0 ? HostEvent::Kind::note_on : HostEvent::Kind::note_off;
        event.key = e.data1;
        event.velocity = e.data2 / 127.0;
        event.channel = static_cast<std::int16_t>(e.status & 0x0F);
    } else {
        event.kind = HostEvent::Kind::midi;
        event.status = e.status;
        event.data1 = e.data1;
        event.data2 = e.data2;
    }
    return event;
}

// The subtraction needs no clamp because block_events passes only raw notes at or after `start`.
// Channel -1 is the wildcard, so the event is not tied to one channel.
HostEvent raw_event(const RawNote& raw, std::int64_t start) {
    HostEvent event;
    event.kind = raw.type;
    event.time = static_cast<std::uint32_t>(raw.frame - start);
    event.key = raw.key;
    event.velocity = raw.velocity;
    event.channel = -1;
    return event;
}

// The events that fall in the block [start, end), the raw ones last.
void block_events(const RenderScore& score, ScoreCursor& cursor, double rate, std::int64_t start, std::int64_t end,
                  std::vector<HostEvent>& events) {
    const auto& automation = score.automation;
    const auto& notes = score.notes;
    events.clear();
    // Events go in time order, parameter changes before notes at one time.
    while (true) {
        // Only the upper bound is tested, since earlier blocks have used up what lies before
        // `start`. At 48000 Hz a note at 0.01 s is frame 480: the block [0, 256) leaves it, and
        // [256, 512) takes it.
        const bool have_param = cursor.next_param < automation.size() && automation[cursor.next_param].frame < end;
        const bool have_note =
            cursor.next_note < notes.size() && std::llround(notes[cursor.next_note].seconds * rate) < end;
        if (!have_param && !have_note) break;
        // A list with nothing more for this block stands at `end`, later than any candidate of the
        // other list, so the comparison below picks the other one.
        const std::int64_t param_frame = have_param ? automation[cursor.next_param].frame : end;
        const std::int64_t note_frame = have_note ? std::llround(notes[cursor.next_note].seconds * rate) : end;
        if (have_param && param_frame <= note_frame) {
            events.push_back(param_event(automation[cursor.next_param++], start));
        } else {
            events.push_back(score_event(notes[cursor.next_note++], note_frame, start));
        }
    }
    // Raw notes have no cursor. The half-open range is what keeps a note on a block border from
    // being sent twice.
    for (const RawNote& raw : score.raw_notes) {
        if (raw.frame >= start && raw.frame < end) events.push_back(raw_event(raw, start));
    }
}

// Every block of the activated instance, counting damaged samples and following latency
// restarts between blocks; false when a re-activation fails.
bool render_blocks(PluginInstance& instance, const RenderSettings& settings, const RenderScore& score,
                   std::int64_t total, RenderedAudio& out) {
    std::uint32_t latency = instance.latency();
    std::printf("latency %u\n", latency);
    out.left.reserve(static_cast<std::size_t>(total));
    out.right.reserve(static_cast<std::size_t>(total));
    std::vector<float> left;
    std::vector<float> right;
    // Lives across the whole loop, so each block resumes where the one before it stopped.
    ScoreCursor cursor;
    std::vector<HostEvent> events;
    std::size_t next_load = 0;
    for (std::int64_t start = 0; start < total; start += settings.block) {
        // A load takes effect at the first block start at or after its frame: with blocks of 256,
        // frame 480 waits until 512. Several due loads run in turn. A refusal is printed and
        // rendering goes on, without setting the exit status as a refused --state does.
        for (; next_load < score.loads.size() && score.loads[next_load].frame <= start; ++next_load) {
            std::string why;
            const bool taken = instance.load_state(score.loads[next_load].bytes, 0, why);
            std::printf("load at %.6f s: %s\n", static_cast<double>(start) / settings.rate,
                        taken ? "taken" : ("refused: " + why).c_str());
        }
        // The last block is cut to what is left: 1000 frames in blocks of 256 end with one that
        // starts at 768 and has 232.
        const auto frames = static_cast<std::uint32_t>(std::min<std::int64_t>(settings.block, total - start));
        const std::int64_t end = start + frames;
        block_events(score, cursor, settings.rate, start, end, events);
        // An error is recorded and the loop goes on, so the run fails later, through report. The
        // call must leave at least `frames` samples in both vectors, because the loop below
        // indexes them that far.
        if (!instance.process(events, frames, settings.tempo, left, right))
            instance.problem("process returned an error");
        for (std::uint32_t i = 0; i < frames; ++i) {
            for (const float x : {left[i], right[i]}) {
                // The finite test is needed for NaN, for which the comparison with the limit is
                // false. A sample of exactly 4 still passes.
                if (!std::isfinite(x) || std::fabs(x) > 4.0F) ++out.bad_samples;
            }
        }
        out.left.insert(out.left.end(), left.begin(), left.end());
        out.right.insert(out.right.end(), right.begin(), right.end());
        bool failed = false;
        // No block is running at this point, so the plug-in can be restarted. The time printed is
        // `end`, where the next block begins, and `failed` is looked at only after a change has
        // been printed.
        if (const auto change = instance.between_blocks(failed)) {
            std::printf("restart at %.6f s: latency %u -> %u%s%s\n", static_cast<double>(end) / settings.rate, latency,
                        change->to, change->via.empty() ? "" : ", told by ", change->via.c_str());
            latency = change->to;
        }
        if (failed) return false;
    }
    return true;
}

// Writes the file and says what was rendered; the run's exit status.
int write_render(PluginInstance& instance, const RenderSettings& settings, const RenderedAudio& audio,
                 std::int64_t total, int status) {
    // Must come before report, so that damaged samples are printed with the other problems and
    // turn a good status into exit_plugin. The file is written all the same.
    if (audio.bad_samples != 0) {
        instance.problem(std::to_string(audio.bad_samples) + " output samples not finite or beyond 4");
    }
    float peak = 0.0F;
    for (std::size_t i = 0; i < audio.left.size(); ++i) {
        peak = std::max({peak, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    }
    // write_wav returns a message on failure and an empty string on success.
    const std::string written = write_wav(settings.out_path, static_cast<int>(settings.rate), audio.left, audio.right);
    if (!written.empty()) {
        std::fprintf(stderr, "%s\n", written.c_str());
        return report(instance, exit_usage);
    }
    std::printf("rendered %lld frames at %g Hz, peak %.6f\n", static_cast<long long>(total), settings.rate,
                static_cast<double>(peak));
    return report(instance, status);
}

int command_render(const std::string& path, const Options& options) {
    RenderSettings settings;
    RenderScore score;
    // Neither step needs a plug-in, so mistakes in these options are reported before one is
    // loaded.
    if (!read_render_settings(options, settings) || !read_score(options, score.notes)) return exit_usage;

    std::string error;
    auto loaded = load(path, options, error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exit_plugin;
    }
    PluginInstance& instance = *loaded;
    int status = exit_ok;
    // Automation and raw events need the loaded instance, for its parameters and its has_choke,
    // and the lists must be complete before render_length measures them. The chain stops at the
    // first failure, which has already printed its message.
    if (!prepare_instance(instance, options, status) ||
        !read_automation(instance, options, settings.rate, score.automation) ||
        !read_raw_notes(instance, options, settings.rate, score.raw_notes) ||
        !read_loads(options, settings.rate, score.loads)) {
        return report(instance, exit_usage);
    }
    const auto total = render_length(options, score, settings.rate);
    if (!total) return report(instance, exit_usage);

    if (!instance.activate(settings.rate, settings.block)) {
        std::fprintf(stderr, "activate failed\n");
        return report(instance, exit_plugin);
    }
    RenderedAudio audio;
    if (!render_blocks(instance, settings, score, *total, audio)) {
        std::fprintf(stderr, "re-activation failed\n");
        return report(instance, exit_plugin);
    }
    // status may already be exit_plugin because of a refused --state; the audio is still saved,
    // and the failure shows in the exit status.
    return write_render(instance, settings, audio, *total, status);
}

// ---- state ---------------------------------------------------------------------------------

int command_state(const std::vector<std::string>& positional, const Options& options) {
    // The positionals are the action, the plug-in and the file, in that order. run_command leaves
    // their count to this check.
    if (positional.size() != 3 || (positional[0] != "save" && positional[0] != "load")) {
        std::fprintf(stderr, "usage: kavri-host state save|load PLUGIN FILE\n");
        return exit_usage;
    }
    std::string error;
    auto loaded = load(positional[1], options, error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exit_plugin;
    }
    PluginInstance& instance = *loaded;
    const std::size_t chunk = chunk_option(options);
    // Only saving applies --preset and --set; the load path below ignores them, so that its result
    // depends on the file alone.
    if (positional[0] == "save") {
        if (!apply_settings(instance, options, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return report(instance, exit_usage);
        }
        const auto bytes = instance.save_state(chunk);
        if (!bytes) {
            std::fprintf(stderr, "state.save failed\n");
            return report(instance, exit_plugin);
        }
        if (!write_file(positional[2], *bytes)) {
            std::fprintf(stderr, "cannot write %s\n", positional[2].c_str());
            return report(instance, exit_usage);
        }
        return report(instance, exit_ok);
    }
    const auto bytes = read_file(positional[2]);
    if (!bytes) {
        std::fprintf(stderr, "cannot read %s\n", positional[2].c_str());
        return report(instance, exit_usage);
    }
    std::string why;
    if (!instance.load_state(*bytes, chunk, why)) {
        std::fprintf(stderr, "the plug-in rejected the state in %s: %s\n", positional[2].c_str(), why.c_str());
        return report(instance, exit_plugin);
    }
    // Saves what the plug-in holds after the load, with the same chunk limit, so the two files
    // show what a round trip keeps.
    if (const auto resave = options.one("--resave")) {
        const auto again = instance.save_state(chunk);
        if (!again || !write_file(*resave, *again)) {
            std::fprintf(stderr, "cannot save the loaded state to %s\n", resave->c_str());
            return report(instance, exit_plugin);
        }
    }
    return report(instance, exit_ok);
}

// ---- gui -----------------------------------------------------------------------------------

int command_gui(const std::string& path, const Options& options) {
    GuiOptions gui;
    if (const auto size = options.one("--size")) {
        int w = 0, h = 0;
        char x = 0;
        std::istringstream in(*size);
        // "800x600" reads as 800, 'x' and 600. The eof test works because reading the last number
        // runs to the end of the text; "800x600px" stops early and is refused.
        if (!(in >> w >> x >> h) || x != 'x' || w <= 0 || h <= 0 || w > 16384 || h > 16384 || !in.eof()) {
            std::fprintf(stderr, "--size takes WIDTHxHEIGHT\n");
            return exit_usage;
        }
        gui.size = std::make_pair(w, h);
    }
    gui.screenshot = options.one("--screenshot");
    if (const auto after = options.one("--after")) {
        const auto ms = number(*after);
        if (!ms || *ms < 0 || *ms > 3600000) {
            std::fprintf(stderr, "--after takes milliseconds\n");
            return exit_usage;
        }
        gui.after_ms = static_cast<int>(*ms);
    }
    std::string error;
    auto loaded = load(path, options, error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exit_plugin;
    }
    if (!apply_settings(*loaded, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return report(*loaded, exit_usage);
    }
    // run_gui is an argument, so it finishes before report starts and problems recorded while it
    // ran are counted.
    return report(*loaded, run_gui(*loaded, gui));
}

// Goes to standard error after a mistake and to standard output for --help, where it is the
// requested result.
void usage(std::FILE* to = stderr) {
    std::fprintf(
        to,
        "usage:\n"
        "  kavri-host info PLUGIN [--json]          (PLUGIN: a .clap module or a .vst3 bundle)\n"
        "  kavri-host render PLUGIN --out FILE.wav [--rate HZ] [--block N] [--seconds S] [--tempo BPM]\n"
        "                    [--note START:KEY:VEL:LEN]... [--midi FILE] [--set PARAM=VALUE]...\n"
        "                    [--automate PARAM@SECONDS=VALUE]... [--state FILE] [--preset NAME]\n"
        "                    [--event on|off|choke@SECONDS:KEY:VELOCITY]... [--raw-set PARAM@SECONDS=NUMBER]...\n"
        "                    [--load FILE@SECONDS]... [--audio-thread]\n"
        "  kavri-host state save PLUGIN FILE [--preset NAME] [--set PARAM=VALUE]... [--chunk N]\n"
        "  kavri-host state load PLUGIN FILE [--chunk N] [--resave FILE]\n"
        "  kavri-host gui PLUGIN [--size WxH] [--screenshot FILE [--after MS]] [--preset NAME] [--set PARAM=VALUE]...\n"
        "                    (standard input takes: size W H, screenshot FILE, settle, wait MS, close, open, cycle N,\n"
        "                    level, quit; each answered with \"done\" and the line. settle returns once the editor\n"
        "                    has taken all the X server had for it and drawn what it changed; screenshot settles first)\n"
        "  kavri-host --help\n"
        "\n"
        "--preset NAME (a factory sound's name, id or index) applies the sound as the editor does, taken from\n"
        "the factory bank compiled into this kavri-host, not from the plug-in's: a plug-in of another build\n"
        "renders this build's voicing of it. --set values go on top. --load FILE@SECONDS loads a saved state\n"
        "as a host does while it plays, between the blocks, before the first block at or after SECONDS.\n");
}

}  // namespace

int run_command(const std::vector<std::string>& args) {
    if (args.empty()) {
        usage();
        return exit_usage;
    }
    Options options;
    std::string error;
    // Parsing starts at 1 because args[0] is the command, which is also why --help is not refused
    // there as an unknown option.
    if (!parse_options(args, 1, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        usage();
        return exit_usage;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        usage(stdout);
        return 0;
    }
    // A wrong number of positionals falls through to the usage text, just as an unknown command
    // does.
    if (command == "info" && options.positional.size() == 1) return command_info(options.positional[0], options);
    if (command == "render" && options.positional.size() == 1) return command_render(options.positional[0], options);
    if (command == "state") return command_state(options.positional, options);
    if (command == "gui" && options.positional.size() == 1) return command_gui(options.positional[0], options);
    usage();
    return exit_usage;
}

}  // namespace kavri_host
