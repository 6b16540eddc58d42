#include "tools/kavri-host/commands.h"

#include "framework/src/param_map/host_number.h"
#include "tools/kavri-host/clap_instance.h"
#include "tools/kavri-host/clap_module.h"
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

namespace kavri_host {
namespace {

namespace clap = framework::clap;

constexpr int exit_ok = 0;
constexpr int exit_usage = 1;
constexpr int exit_plugin = 2;

struct Options {
    std::vector<std::string> positional;
    std::multimap<std::string, std::string> values;
    std::vector<std::string> flags;

    [[nodiscard]] std::optional<std::string> one(const std::string& key) const {
        const auto found = values.find(key);
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    [[nodiscard]] std::vector<std::string> all(const std::string& key) const {
        std::vector<std::string> out;
        for (auto [it, end] = values.equal_range(key); it != end; ++it) out.push_back(it->second);
        return out;
    }
    [[nodiscard]] bool flag(const std::string& key) const {
        return std::find(flags.begin(), flags.end(), key) != flags.end();
    }
};

bool parse_options(const std::vector<std::string>& args, std::size_t first, Options& out, std::string& error) {
    static const char* const valued[] = {"--out",   "--rate",   "--block", "--seconds",  "--tempo",
                                         "--note",  "--midi",   "--set",   "--automate", "--state",
                                         "--chunk", "--resave", "--id",    "--event",    "--raw-set"};
    static const char* const boolean[] = {"--json"};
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
        out.values.emplace(arg, args[++i]);
    }
    return true;
}

std::optional<double> number(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<clap::clap_id> find_param(const std::vector<ParamDescription>& params, const std::string& name) {
    const std::uint32_t hashed = framework::param_map::host_number(name);
    const auto numeric = number(name);
    for (const ParamDescription& p : params) {
        if (p.info.id == hashed || name == p.info.name) return p.info.id;
        if (numeric && static_cast<double>(p.info.id) == *numeric) return p.info.id;
    }
    return std::nullopt;
}

std::string flag_names(std::uint32_t flags) {
    static const std::pair<std::uint32_t, const char*> names[] = {
        {clap::param_is_stepped, "stepped"},
        {clap::param_is_periodic, "periodic"},
        {clap::param_is_hidden, "hidden"},
        {clap::param_is_readonly, "readonly"},
        {clap::param_is_bypass, "bypass"},
        {clap::param_is_automatable, "automatable"},
        {clap::param_is_modulatable, "modulatable"},
        {clap::param_requires_process, "requires_process"},
        {clap::param_is_enum, "enum"},
    };
    std::string out;
    for (const auto& [bit, name] : names) {
        if ((flags & bit) == 0) continue;
        if (!out.empty()) out += ',';
        out += name;
    }
    return out;
}

struct Loaded {
    std::unique_ptr<ClapModule> module;
    const clap::PluginDescriptor* descriptor = nullptr;
    std::unique_ptr<ClapInstance> instance;
};

std::optional<Loaded> load(const std::string& path, const Options& options, std::string& error) {
    Loaded loaded;
    loaded.module = ClapModule::open(path, error);
    if (!loaded.module) return std::nullopt;
    const clap::PluginFactory& factory = *loaded.module->factory();
    const std::uint32_t count = factory.get_plugin_count(&factory);
    const std::optional<std::string> wanted = options.one("--id");
    for (std::uint32_t i = 0; i < count; ++i) {
        const clap::PluginDescriptor* d = factory.get_plugin_descriptor(&factory, i);
        if (d != nullptr && (!wanted || *wanted == d->id)) {
            loaded.descriptor = d;
            break;
        }
    }
    if (loaded.descriptor == nullptr) {
        error = path + ": no matching plug-in in the factory";
        return std::nullopt;
    }
    loaded.instance = std::make_unique<ClapInstance>(factory, loaded.descriptor->id);
    if (!loaded.instance->ok()) {
        error = path + ": the factory did not create " + std::string(loaded.descriptor->id);
        return std::nullopt;
    }
    return loaded;
}

// Applies --set values through params.flush, as a host does before activation.
bool apply_settings(ClapInstance& instance, const Options& options, std::string& error) {
    const std::vector<std::string> settings = options.all("--set");
    if (settings.empty()) return true;
    const auto params = instance.params();
    EventList events;
    for (const std::string& setting : settings) {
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
        const auto value = instance.text_value(*id, text);
        if (!value) {
            error = "the plug-in rejects \"" + text + "\" for " + name;
            return false;
        }
        events.add_param_value(0, *id, *value);
    }
    instance.flush(events);
    return true;
}

int report(const ClapInstance& instance, int status) {
    for (const std::string& problem : instance.problems()) std::fprintf(stderr, "problem: %s\n", problem.c_str());
    if (!instance.problems().empty() && status == exit_ok) return exit_plugin;
    return status;
}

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

std::size_t chunk_option(const Options& options) {
    const auto chunk = options.one("--chunk");
    const auto value = chunk ? number(*chunk) : std::nullopt;
    return value && *value >= 1 ? static_cast<std::size_t>(*value) : 0;
}

// ---- info ----------------------------------------------------------------------------------

int command_info(const std::string& path, const Options& options) {
    std::string error;
    auto loaded = load(path, options, error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exit_plugin;
    }
    ClapInstance& instance = *loaded->instance;
    const clap::PluginDescriptor& d = *loaded->descriptor;
    nlohmann::ordered_json out;
    out["id"] = d.id;
    out["name"] = d.name;
    out["vendor"] = d.vendor;
    out["version"] = d.version;
    out["description"] = d.description != nullptr ? d.description : "";
    out["url"] = d.url != nullptr ? d.url : "";
    out["manual_url"] = d.manual_url != nullptr ? d.manual_url : "";
    out["support_url"] = d.support_url != nullptr ? d.support_url : "";
    nlohmann::json features = nlohmann::json::array();
    for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f) features.push_back(*f);
    out["features"] = features;

    nlohmann::json audio_ports = nlohmann::json::array();
    if (const auto* ports = instance.extension<clap::PluginAudioPorts>(clap::ext_audio_ports)) {
        for (const bool input : {true, false}) {
            const std::uint32_t count = ports->count(&instance.plugin(), input);
            for (std::uint32_t i = 0; i < count; ++i) {
                clap::AudioPortInfo info{};
                if (!ports->get(&instance.plugin(), i, input, &info)) continue;
                info.name[clap::name_size - 1] = '\0';
                audio_ports.push_back({{"input", input},
                                       {"id", info.id},
                                       {"name", info.name},
                                       {"channels", info.channel_count},
                                       {"flags", info.flags},
                                       {"type", info.port_type != nullptr ? info.port_type : ""}});
            }
        }
    }
    out["audio_ports"] = audio_ports;
    nlohmann::json note_ports = nlohmann::json::array();
    if (const auto* ports = instance.extension<clap::PluginNotePorts>(clap::ext_note_ports)) {
        for (const bool input : {true, false}) {
            const std::uint32_t count = ports->count(&instance.plugin(), input);
            for (std::uint32_t i = 0; i < count; ++i) {
                clap::NotePortInfo info{};
                if (!ports->get(&instance.plugin(), i, input, &info)) continue;
                info.name[clap::name_size - 1] = '\0';
                note_ports.push_back({{"input", input},
                                      {"id", info.id},
                                      {"name", info.name},
                                      {"dialects", info.supported_dialects},
                                      {"preferred", info.preferred_dialect}});
            }
        }
    }
    out["note_ports"] = note_ports;
    out["latency"] = instance.latency();

    nlohmann::json params = nlohmann::json::array();
    for (const ParamDescription& p : instance.params()) {
        params.push_back({{"id", p.info.id},
                          {"name", p.info.name},
                          {"module", p.info.module},
                          {"flags", flag_names(p.info.flags)},
                          {"min", p.info.min_value},
                          {"max", p.info.max_value},
                          {"default", p.info.default_value},
                          {"value", p.value},
                          {"text", instance.value_text(p.info.id, p.value).value_or("")}});
    }
    out["params"] = params;

    if (options.flag("--json")) {
        std::cout << out.dump(2) << '\n';
    } else {
        std::cout << d.name << ' ' << d.version << " (" << d.id << ") by " << d.vendor << '\n';
        std::cout << out["description"].get<std::string>() << '\n';
        std::cout << "features: " << features.dump() << "\naudio ports: " << audio_ports.dump()
                  << "\nnote ports: " << note_ports.dump() << '\n';
        std::printf("%-5s %-11s %-24s %-32s %-36s %9s %9s %9s  %s\n", "#", "number", "name", "module", "flags", "min",
                    "max", "default", "text");
        std::size_t index = 0;
        for (const auto& p : params) {
            std::printf("%-5zu %-11u %-24s %-32s %-36s %9g %9g %9g  %s\n", index++, p["id"].get<std::uint32_t>(),
                        p["name"].get<std::string>().c_str(), p["module"].get<std::string>().c_str(),
                        p["flags"].get<std::string>().c_str(), p["min"].get<double>(), p["max"].get<double>(),
                        p["default"].get<double>(), p["text"].get<std::string>().c_str());
        }
    }
    return report(instance, exit_ok);
}

// ---- render --------------------------------------------------------------------------------

struct TimedParam {
    std::int64_t frame = 0;
    clap::clap_id id = 0;
    double value = 0.0;
};

// Events as a careless host might send them, for robustness tests: "on|off|choke@SECONDS:KEY:VELOCITY"
// with any key (-1 is CLAP's wildcard) and any velocity text ("nan" included).
struct RawNote {
    std::int64_t frame = 0;
    std::uint16_t type = 0;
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
        note.type = clap::event_note_on;
    else if (kind == "off")
        note.type = clap::event_note_off;
    else if (kind == "choke")
        note.type = clap::event_note_choke;
    else
        return std::nullopt;
    const auto seconds = number(text.substr(at + 1, colon1 - at - 1));
    const auto key = number(text.substr(colon1 + 1, colon2 - colon1 - 1));
    const std::string velocity = text.substr(colon2 + 1);
    if (!seconds || *seconds < 0 || !key || *key < -32768 || *key > 32767) return std::nullopt;
    note.frame = std::llround(*seconds * rate);
    note.key = static_cast<std::int16_t>(*key);
    note.velocity = velocity == "nan" ? std::nan("") : number(velocity).value_or(std::nan(""));
    return note;
}

// "PARAM@SECONDS=NUMBER" sent as the raw CLAP value, unparsed ("nan", "inf" and any size pass).
std::optional<TimedParam> parse_raw_set(const std::vector<ParamDescription>& params, const std::string& text,
                                        double rate) {
    std::string error;
    const auto point = parse_automation(text, error);
    if (!point) return std::nullopt;
    const auto id = find_param(params, point->param);
    if (!id) return std::nullopt;
    double value = 0.0;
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
    return TimedParam{std::llround(point->seconds * rate), *id, value};
}

int command_render(const std::string& path, const Options& options) {
    const auto out_path = options.one("--out");
    if (!out_path) {
        std::fprintf(stderr, "render needs --out FILE.wav\n");
        return exit_usage;
    }
    const double rate = number(options.one("--rate").value_or("48000")).value_or(-1);
    const double block_option = number(options.one("--block").value_or("256")).value_or(-1);
    if (rate < 8000 || rate > 768000 || block_option < 1 || block_option > 65536) {
        std::fprintf(stderr, "--rate takes 8000..768000 and --block 1..65536\n");
        return exit_usage;
    }
    const auto block = static_cast<std::uint32_t>(block_option);
    std::optional<double> tempo;
    if (const auto t = options.one("--tempo")) {
        tempo = number(*t);
        if (!tempo || *tempo <= 0) {
            std::fprintf(stderr, "--tempo takes a positive number\n");
            return exit_usage;
        }
    }

    std::string error;
    std::vector<ScoreEvent> score;
    for (const std::string& note : options.all("--note")) {
        const auto events = parse_note(note, error);
        if (!events) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return exit_usage;
        }
        score.insert(score.end(), events->begin(), events->end());
    }
    if (const auto midi = options.one("--midi")) {
        const auto events = read_midi_file(*midi, error);
        if (!events) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return exit_usage;
        }
        score.insert(score.end(), events->begin(), events->end());
    }
    std::stable_sort(score.begin(), score.end(),
                     [](const ScoreEvent& a, const ScoreEvent& b) { return a.seconds < b.seconds; });

    auto loaded = load(path, options, error);
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return exit_plugin;
    }
    ClapInstance& instance = *loaded->instance;
    if (const auto state = options.one("--state")) {
        const auto bytes = read_file(*state);
        if (!bytes || !instance.load_state(*bytes, 0)) {
            std::fprintf(stderr, "cannot load the state in %s\n", state->c_str());
            return report(instance, exit_plugin);
        }
    }
    if (!apply_settings(instance, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return report(instance, exit_usage);
    }

    const auto params = instance.params();
    std::vector<TimedParam> automation;
    for (const std::string& text : options.all("--automate")) {
        const auto point = parse_automation(text, error);
        const auto id = point ? find_param(params, point->param) : std::nullopt;
        const auto value = id ? instance.text_value(*id, point->value) : std::nullopt;
        if (!value) {
            std::fprintf(stderr, "bad automation \"%s\"%s%s\n", text.c_str(), error.empty() ? "" : ": ", error.c_str());
            return report(instance, exit_usage);
        }
        automation.push_back({std::llround(point->seconds * rate), *id, *value});
    }
    for (const std::string& text : options.all("--raw-set")) {
        const auto point = parse_raw_set(params, text, rate);
        if (!point) {
            std::fprintf(stderr, "bad --raw-set \"%s\"\n", text.c_str());
            return report(instance, exit_usage);
        }
        automation.push_back(*point);
    }
    std::stable_sort(automation.begin(), automation.end(),
                     [](const TimedParam& a, const TimedParam& b) { return a.frame < b.frame; });
    std::vector<RawNote> raw_notes;
    for (const std::string& text : options.all("--event")) {
        const auto note = parse_raw_note(text, rate);
        if (!note) {
            std::fprintf(stderr, "bad --event \"%s\": on|off|choke@SECONDS:KEY:VELOCITY\n", text.c_str());
            return report(instance, exit_usage);
        }
        raw_notes.push_back(*note);
    }

    double seconds = 2.0;
    if (!score.empty()) seconds = score.back().seconds + 2.0;
    for (const RawNote& raw : raw_notes) seconds = std::max(seconds, static_cast<double>(raw.frame) / rate + 1.0);
    if (const auto s = options.one("--seconds")) {
        const auto value = number(*s);
        if (!value || *value <= 0 || *value > 3600) {
            std::fprintf(stderr, "--seconds takes 0..3600\n");
            return report(instance, exit_usage);
        }
        seconds = *value;
    }
    const auto total = static_cast<std::int64_t>(std::llround(seconds * rate));

    if (!instance.activate(rate, block)) {
        std::fprintf(stderr, "activate failed\n");
        return report(instance, exit_plugin);
    }
    std::uint32_t latency = instance.latency();
    std::printf("latency %u\n", latency);

    std::vector<float> left_out;
    std::vector<float> right_out;
    left_out.reserve(static_cast<std::size_t>(total));
    right_out.reserve(static_cast<std::size_t>(total));
    std::vector<float> left;
    std::vector<float> right;
    std::size_t next_note = 0;
    std::size_t next_param = 0;
    EventList events;
    std::size_t bad_samples = 0;
    for (std::int64_t start = 0; start < total; start += block) {
        const auto frames = static_cast<std::uint32_t>(std::min<std::int64_t>(block, total - start));
        const std::int64_t end = start + frames;
        events.clear();
        // Events go in time order, parameter changes before notes at one time.
        while (true) {
            const bool have_param = next_param < automation.size() && automation[next_param].frame < end;
            const bool have_note = next_note < score.size() && std::llround(score[next_note].seconds * rate) < end;
            if (!have_param && !have_note) break;
            const std::int64_t param_frame = have_param ? automation[next_param].frame : end;
            const std::int64_t note_frame = have_note ? std::llround(score[next_note].seconds * rate) : end;
            if (have_param && param_frame <= note_frame) {
                const TimedParam& p = automation[next_param++];
                events.add_param_value(static_cast<std::uint32_t>(std::max<std::int64_t>(p.frame - start, 0)), p.id,
                                       p.value);
            } else {
                const ScoreEvent& e = score[next_note++];
                const auto time = static_cast<std::uint32_t>(std::max<std::int64_t>(note_frame - start, 0));
                const std::uint8_t kind = e.status & 0xF0;
                if (kind == 0x90 && e.data2 > 0) {
                    events.add_note(clap::event_note_on, time, e.data1, e.data2 / 127.0, e.status & 0x0F);
                } else if (kind == 0x80 || kind == 0x90) {
                    events.add_note(clap::event_note_off, time, e.data1, e.data2 / 127.0, e.status & 0x0F);
                } else {
                    events.add_midi(time, e.status, e.data1, e.data2);
                }
            }
        }
        for (const RawNote& raw : raw_notes) {
            if (raw.frame >= start && raw.frame < end) {
                events.add_note(raw.type, static_cast<std::uint32_t>(raw.frame - start), raw.key, raw.velocity, -1);
            }
        }
        const std::int32_t status = instance.process(events, frames, tempo, left, right);
        if (status == clap::process_error) instance.problem("process returned an error");
        for (std::uint32_t i = 0; i < frames; ++i) {
            for (const float x : {left[i], right[i]}) {
                if (!std::isfinite(x) || std::fabs(x) > 4.0F) ++bad_samples;
            }
        }
        left_out.insert(left_out.end(), left.begin(), left.end());
        right_out.insert(right_out.end(), right.begin(), right.end());
        instance.pump_main_thread();
        if (instance.take_restart_request()) {
            instance.deactivate();
            if (!instance.activate(rate, block)) {
                std::fprintf(stderr, "re-activation failed\n");
                return report(instance, exit_plugin);
            }
            const std::uint32_t now = instance.latency();
            std::printf("restart at %.6f s: latency %u -> %u\n", static_cast<double>(end) / rate, latency, now);
            latency = now;
        }
    }
    if (bad_samples != 0) {
        instance.problem(std::to_string(bad_samples) + " output samples not finite or beyond 4");
    }
    float peak = 0.0F;
    for (std::size_t i = 0; i < left_out.size(); ++i) {
        peak = std::max({peak, std::fabs(left_out[i]), std::fabs(right_out[i])});
    }
    const std::string written = write_wav(*out_path, static_cast<int>(rate), left_out, right_out);
    if (!written.empty()) {
        std::fprintf(stderr, "%s\n", written.c_str());
        return report(instance, exit_usage);
    }
    std::printf("rendered %lld frames at %g Hz, peak %.6f\n", static_cast<long long>(total), rate,
                static_cast<double>(peak));
    return report(instance, exit_ok);
}

// ---- state ---------------------------------------------------------------------------------

int command_state(const std::vector<std::string>& positional, const Options& options) {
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
    ClapInstance& instance = *loaded->instance;
    const std::size_t chunk = chunk_option(options);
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
    if (!instance.load_state(*bytes, chunk)) {
        std::fprintf(stderr, "state.load rejected %s\n", positional[2].c_str());
        return report(instance, exit_plugin);
    }
    if (const auto resave = options.one("--resave")) {
        const auto again = instance.save_state(chunk);
        if (!again || !write_file(*resave, *again)) {
            std::fprintf(stderr, "cannot save the loaded state to %s\n", resave->c_str());
            return report(instance, exit_plugin);
        }
    }
    return report(instance, exit_ok);
}

void usage() {
    std::fprintf(
        stderr,
        "usage:\n"
        "  kavri-host info PLUGIN [--json]\n"
        "  kavri-host render PLUGIN --out FILE.wav [--rate HZ] [--block N] [--seconds S] [--tempo BPM]\n"
        "                    [--note START:KEY:VEL:LEN]... [--midi FILE] [--set PARAM=VALUE]...\n"
        "                    [--automate PARAM@SECONDS=VALUE]... [--state FILE]\n"
        "                    [--event on|off|choke@SECONDS:KEY:VELOCITY]... [--raw-set PARAM@SECONDS=NUMBER]...\n"
        "  kavri-host state save PLUGIN FILE [--set PARAM=VALUE]... [--chunk N]\n"
        "  kavri-host state load PLUGIN FILE [--chunk N] [--resave FILE]\n");
}

}  // namespace

int run_command(const std::vector<std::string>& args) {
    if (args.empty()) {
        usage();
        return exit_usage;
    }
    Options options;
    std::string error;
    if (!parse_options(args, 1, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        usage();
        return exit_usage;
    }
    const std::string& command = args[0];
    if (command == "info" && options.positional.size() == 1) return command_info(options.positional[0], options);
    if (command == "render" && options.positional.size() == 1) return command_render(options.positional[0], options);
    if (command == "state") return command_state(options.positional, options);
    usage();
    return exit_usage;
}

}  // namespace kavri_host
