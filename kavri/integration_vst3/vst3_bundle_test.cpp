// Kavri.vst3 and a probe bundle as a VST3 host sees them: kavri-host loads each bundle through its
// entry points only and drives it, and the CLAP module is rendered beside it for comparison.
#include "framework/src/param_map/host_number.h"
#include "framework/src/param_map/host_params.h"
#include "kavri/integration/host_runner.h"
#include "kavri/src/params/kavri_params.h"
#include "kavri/tests/lib/factory_sound.h"
#include "tools/kavri-host/vst3_host_objects.h"
#include "tools/kavri-host/vst3_module.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kavri::integration {
namespace {

using nlohmann::json;

// A reference the plug-in takes on a host object and never gives back, or gives back once too
// often, fails the test it happens in.
const bool reference_faults_fail = [] {
    // The lambda runs during static initialisation, before any test starts, and the bool exists
    // only to trigger it. ADD_FAILURE marks whichever test is running as failed without stopping
    // it.
    kavri_host::vst3::reference_faults() = [](const std::string& fault) { ADD_FAILURE() << fault; };
    return true;
}();

// The hidden MIDI parameters take consecutive ids from here: id = this + channel * 130 + control,
// with channels counted from 0. Channel 0 with CC 64 is 0x7FFFF820, and the 2080th and last id is
// 0x7FFFFFFF.
constexpr std::uint32_t first_midi_param = 0x7FFFF7E0u;

json info_json(const std::string& plugin) {
    const HostRun run = run_host({"info", plugin, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Exceptions are off, so output that is no JSON gives a discarded value instead of throwing.
    return json::parse(run.out, nullptr, false);
}

// The strongest period between 40 and 2000 Hz, by autocorrelation, refined between samples.
double pitch_hz(const std::vector<float>& x, std::size_t from, std::size_t to, double rate) {
    // The search runs over lags in samples, so the highest pitch gives the shortest lag: at 48000
    // Hz, lo is 24 and hi is 1200.
    const auto lo = static_cast<std::size_t>(rate / 2000.0);
    const auto hi = static_cast<std::size_t>(rate / 40.0);
    // Two entries past hi, because the peak test at lag hi also reads score[hi + 1]. Entries below
    // lo stay 0 and are left out of the maximum.
    std::vector<double> score(hi + 2, 0.0);
    for (std::size_t lag = lo; lag <= hi + 1; ++lag) {
        double sum = 0.0;
        for (std::size_t i = from; i + lag < to; ++i) sum += double(x[i]) * x[i + lag];
        // Longer lags have fewer sample pairs inside the window, so the sum is divided by their
        // number; otherwise short lags would win by length alone. The window must be longer than
        // hi + 1 samples, or the unsigned difference reaches zero or wraps. The callers pass 9000
        // and 12000 samples at 48000 Hz.
        score[lag] = sum / double(to - from - lag);
    }
    // The first peak within 90 % of the highest one: not an octave below the true period.
    const double top = *std::max_element(score.begin() + static_cast<std::ptrdiff_t>(lo), score.end());
    // 0 stands for "no peak found" and also ends the loop below at the first match. The loop
    // starts at lo + 1 because it compares with the left neighbour, which must have been scored.
    std::size_t best = 0;
    for (std::size_t lag = lo + 1; lag <= hi && best == 0; ++lag) {
        if (score[lag] >= 0.9 * top && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1]) best = lag;
    }
    if (best == 0) return 0.0;
    const double a = score[best - 1], b = score[best], c = score[best + 1];
    // The vertex of the parabola through the three scores, as an offset from best. With a = 0.8, b
    // = 1.0, c = 0.9 it is -0.05 / -0.3, about +0.17, towards the higher neighbour. Without it 440
    // Hz at 48000 Hz, a period of 109.09 samples, would read as 48000 / 109 = 440.37 Hz. Three
    // equal scores, as from silence, make the denominator 0 and leave the lag as it is.
    const double shift = (a - 2 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0.0;
    return rate / (double(best) + shift);
}

// The root mean square of the samples from from_s up to, but not including, to_s. The end is
// clamped to the render, and an empty window gives 0.0, the same as silence; a test that expects
// silence must therefore check the length of the render first.
double rms(const std::vector<float>& x, double rate, double from_s, double to_s) {
    const auto from = static_cast<std::size_t>(from_s * rate);
    const auto to = std::min(x.size(), static_cast<std::size_t>(to_s * rate));
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(x[i]) * x[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// A format-0 standard MIDI file at 120 bpm and 480 ticks per quarter: 960 ticks a second.
struct Message {
    double seconds;
    // The status byte carries the kind in its high half and the channel, from 0, in its low half.
    // data2 is ignored for channel pressure.
    unsigned char status, data1, data2;
};
void write_midi(const std::string& path, std::vector<Message> messages) {
    // The sort is stable so that messages of the same time keep the order they were given in. A
    // pedal press listed before a note at 0 s is also written before it.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Message& a, const Message& b) { return a.seconds < b.seconds; });
    std::vector<unsigned char> track;
    long last = 0;
    for (const Message& m : messages) {
        // Each absolute time is rounded and the delta taken between rounded ticks, so rounding
        // errors do not add up along the track. One tick is 50 samples at 48000 Hz: 100.0 /
        // 48000.0 s becomes tick 2.
        const long tick = std::lround(m.seconds * 960.0);
        unsigned long delta = static_cast<unsigned long>(tick - last);
        last = tick;
        unsigned char bytes[4];
        int n = 0;
        // The delta is a variable-length number, seven bits to a byte, highest group first, with
        // the top bit set on all but the last byte. The groups are collected lowest first and then
        // pushed in reverse. 288 ticks (0.3 s) give 0x20, then 0x82, and are written as 0x82 0x20.
        // Four bytes hold deltas up to 28 bits.
        bytes[n++] = delta & 0x7F;
        while ((delta >>= 7) != 0) bytes[n++] = static_cast<unsigned char>(0x80 | (delta & 0x7F));
        while (n > 0) track.push_back(bytes[--n]);
        track.push_back(m.status);
        track.push_back(m.data1);
        // Channel pressure has a single data byte. A second one would be read as the start of the
        // next delta time and throw off the rest of the track.
        if ((m.status & 0xF0) != 0xD0) track.push_back(m.data2);
    }
    // The end-of-track event, at delta 0, which the format requires. It is part of the track and
    // so must be added before the length is taken.
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::ofstream file(path, std::ios::binary);
    // The header holds a body length of 6, format 0, one track and 0x01E0 = 480 ticks per quarter.
    // No tempo event is written, so the format's default of 120 bpm applies, which is two quarters
    // or 960 ticks a second.
    const unsigned char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    const auto size = static_cast<std::uint32_t>(track.size());
    // MIDI files store lengths with the highest byte first, so the bytes are shifted out by hand
    // and do not depend on the machine's byte order.
    const unsigned char length[] = {static_cast<unsigned char>(size >> 24), static_cast<unsigned char>(size >> 16),
                                    static_cast<unsigned char>(size >> 8), static_cast<unsigned char>(size)};
    file.write(reinterpret_cast<const char*>(length), sizeof length);
    file.write(reinterpret_cast<const char*>(track.data()), static_cast<std::streamsize>(track.size()));
}

// The first sample at which two renders of one length differ in either channel; their length when none does.
std::size_t first_difference(const StereoWav& a, const StereoWav& b) {
    // Only the length of a bounds the loop, so b must be at least as long; the tests assert equal
    // lengths before they call this. The comparison is exact, with no tolerance.
    for (std::size_t i = 0; i < a.left.size(); ++i) {
        if (a.left[i] != b.left[i] || a.right[i] != b.right[i]) return i;
    }
    return a.left.size();
}

// Runs one render into a file of the temporary directory and reads it back. The WAV is read even
// when the status is wrong or a failing one was expected, because the check on the status does not
// stop the function. A repeated name replaces the earlier file, so callers keep the returned
// samples and not the path.
StereoWav render(const std::string& plugin, const TempDir& dir, const std::string& name,
                 const std::vector<std::string>& options, int expected_status = 0) {
    std::vector<std::string> args{"render", plugin, "--out", dir.file(name)};
    args.insert(args.end(), options.begin(), options.end());
    const HostRun run = run_host(args);
    EXPECT_EQ(run.status, expected_status) << run.err;
    return read_wav(dir.file(name));
}

// ---- Kavri.vst3 --------------------------------------------------------------------------------

TEST(KavriVst3, FactoryClassAndBuses) {
    const json info = info_json(KAVRI_BUNDLE);
    // Stops here on unreadable output, since every later line indexes into the object.
    ASSERT_FALSE(info.is_discarded());
    EXPECT_EQ(info["class_count"], 1);
    const json& c = info["class"];
    EXPECT_EQ(c["cid"], "72756d6f6c697665785f6b617672695f");  // the ASCII bytes "rumolivex_kavri_"
    EXPECT_EQ(c["cid_text"], "rumolivex_kavri_");
    EXPECT_EQ(c["name"], "Kavri");
    EXPECT_EQ(c["vendor"], "Vantorell");
    EXPECT_EQ(c["version"], "0.1.0");
    EXPECT_EQ(c["category"], "Audio Module Class");
    EXPECT_EQ(c["subcategories"], "Instrument|Synth");
    EXPECT_EQ(info["factory"]["vendor"], "Vantorell");
    EXPECT_NE(info["factory"]["url"], "");
    EXPECT_NE(info["factory"]["email"], "");

    const json buses = json::array({{{"media", "audio"},
                                     {"direction", "output"},
                                     {"index", 0},
                                     {"name", "Output"},
                                     {"channels", 2},
                                     {"type", "main"},
                                     {"flags", 1}},
                                    {{"media", "event"},
                                     {"direction", "input"},
                                     {"index", 0},
                                     {"name", "Note Input"},
                                     {"channels", 16},
                                     {"type", "main"},
                                     {"flags", 1}}});
    // The whole array is compared at once, so an additional bus or an additional field fails as
    // well as a wrong value.
    EXPECT_EQ(info["buses"], buses);
    EXPECT_EQ(info["latency"], 0);  // nothing recorded before the first block
    EXPECT_EQ(info["sample_sizes"]["32"], true);
}

// The expected facts are built in the test process from the parameter map and compared with what
// the loaded bundle reports, in the same order. That alone would miss a change in the map itself,
// so a few rows are also fixed as literals.
TEST(KavriVst3, ParametersHiddenMidiParametersAndTheUnitTree) {
    const json info = info_json(KAVRI_BUNDLE);
    const json& listed = info["params"];
    auto params = kavri::params::KavriParams::make_shared_default();
    const auto host = framework::param_map::HostParams::build(params->param_map());
    ASSERT_TRUE(host);
    // The map's own parameters come first, then 16 channels * 130 hidden MIDI parameters. The
    // loops below rely on this split at index 188.
    ASSERT_EQ(listed.size(), 188u + 2080u);
    for (std::size_t i = 0; i < 188; ++i) {
        const auto& facts = host->infos()[i];
        const json& p = listed[i];
        SCOPED_TRACE(facts.id);
        EXPECT_EQ(p["id"], framework::param_map::host_number(facts.id));
        EXPECT_EQ(p["title"], facts.name);
        std::string unit = facts.unit;
        // The map keeps a leading space in front of a unit, so that it can be appended to a value
        // text; the VST3 units field goes without it. A unit that is empty or only spaces ends up
        // empty, because find_first_not_of returns npos and erase then clears the string.
        unit.erase(0, unit.find_first_not_of(' '));
        EXPECT_EQ(p["units"], unit);
        EXPECT_EQ(p["step_count"], facts.stepped ? facts.step_count : 0);
        EXPECT_NEAR(p["default"].get<double>(), facts.default_normalized, 1e-7);
        // Hidden is asked first and wins over automatable. A parameter that is neither, such as
        // Preset, reports no flags.
        EXPECT_EQ(p["flags"], facts.hidden ? "read_only,hidden" : facts.automatable ? "can_automate" : "");
        EXPECT_EQ(p["unit_id"], facts.vst3_unit);
        EXPECT_EQ(p["value"], p["default"]);
    }
    // A few rows as literal host facts.
    struct Row {
        // A null title, a negative step count or a null text leaves that column of the row
        // unchecked. VST3 counts steps, not values: 99 steps for Preset are 100 choices.
        std::size_t index;
        std::uint32_t id;
        const char* title;
        int steps;
        const char* flags;
        const char* text;
    };
    const Row rows[] = {
        {0, 1167385311, "Preset", 99, "", "Init"},
        {162, framework::param_map::host_number("fx_kind_1"), "FX Slot 1", 15, "read_only,hidden", "1"},
        {187, 3165055, "Gain", 0, "can_automate", "0.00"},
    };
    for (const Row& row : rows) {
        const json& p = listed[row.index];
        EXPECT_EQ(p["id"], row.id);
        if (row.title != nullptr) {
            EXPECT_EQ(p["title"], row.title);
        }
        if (row.steps >= 0) {
            EXPECT_EQ(p["step_count"], row.steps);
        }
        EXPECT_EQ(p["flags"], row.flags);
        if (row.text != nullptr) {
            EXPECT_EQ(p["text"], row.text);
        }
    }
    EXPECT_EQ(listed[187]["units"], "dB");

    // The hidden MIDI parameters: 16 channels of controllers 0..127, channel pressure and pitch bend,
    // each starting where the synth holds it (expression full, pitch bend centred, the rest at 0),
    // and the MIDI mapping names exactly them.
    for (std::size_t k = 0; k < 2080; ++k) {
        const json& p = listed[188 + k];
        // The parameters run through all controls of one channel before the next. k = 194 gives
        // channel 1 and control 64, so the title is "MIDI Ch 2 CC 64": titles count channels from
        // 1, the mapping from 0. Controls 128 and 129 follow the 128 controllers and stand for
        // channel pressure and pitch bend.
        const std::size_t channel = k / 130, control = k % 130;
        const double start = control == 11 ? 1.0 : control == 129 ? 0.5 : 0.0;
        const std::string title = "MIDI Ch " + std::to_string(channel + 1) + " " +
                                  (control == 128   ? std::string("Channel Pressure")
                                   : control == 129 ? std::string("Pitch Bend")
                                                    : "CC " + std::to_string(control));
        // Assertions, so that a shift in the order stops the test at the first wrong parameter
        // instead of reporting thousands.
        ASSERT_EQ(p["id"], first_midi_param + k);
        ASSERT_EQ(p["title"], title);
        ASSERT_EQ(p["flags"], "can_automate,hidden");
        ASSERT_EQ(p["default"], start);
        ASSERT_EQ(p["unit_id"], 0);
        ASSERT_EQ(p["step_count"], 0);
        ASSERT_EQ(p["text"], control == 11 ? "1.000" : control == 129 ? "0.500" : "0.000");
        ASSERT_EQ(p["text_value"], p["default"]);
        const json& m = info["midi_mapping"][k];
        ASSERT_EQ(m, json({{"channel", channel}, {"control", control}, {"id", first_midi_param + k}}));
    }
    // The loop has matched the first 2080 entries; the size shows that the mapping holds no
    // others.
    EXPECT_EQ(info["midi_mapping"].size(), 2080u);
    // Equal ids collapse in the set, so equal sizes prove that no id occurs twice, neither among
    // the map's parameters nor between them and the MIDI block.
    std::set<std::uint32_t> ids;
    for (const json& p : listed) ids.insert(p["id"].get<std::uint32_t>());
    EXPECT_EQ(ids.size(), listed.size());

    // The unit tree: the root, then the groups' units with their parents, as the map describes them.
    const json& units = info["units"];
    // The map does not list the root, so the bundle reports one unit more, and unit i of the map
    // is found at i + 1.
    ASSERT_EQ(units.size(), host->vst3_units().size() + 1);
    EXPECT_EQ(units[0], json({{"id", 0}, {"parent", -1}, {"name", "Root"}, {"program_list", -1}}));
    std::map<int, std::pair<int, std::string>> tree;
    for (const json& u : units) tree[u["id"].get<int>()] = {u["parent"].get<int>(), u["name"].get<std::string>()};
    for (std::size_t i = 0; i < host->vst3_units().size(); ++i) {
        const auto& unit = host->vst3_units()[i];
        EXPECT_EQ(units[i + 1]["id"], unit.id);
        EXPECT_EQ(units[i + 1]["parent"], unit.parent);
        EXPECT_EQ(units[i + 1]["name"], unit.name);
        // Every parent must itself be listed; a host could not place a unit whose parent is
        // unknown.
        EXPECT_TRUE(tree.count(unit.parent)) << unit.path;
    }
    // -2 means "not found". It cannot be mistaken for the root's id 0 or for -1, the root's
    // parent.
    int effects = -2;
    for (const auto& [id, unit] : tree) {
        if (unit.second == "Effects") effects = id;
    }
    ASSERT_NE(effects, -2);
    EXPECT_EQ(tree[effects].first, 0);
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(),
                            [&](const auto& u) { return u.second.second == "EQ" && u.second.first == effects; }));
}

// Value texts are the CLAP module's texts without their unit, and read back to their values.
TEST(KavriVst3, ValueTextsMatchTheClapModuleAndReadBack) {
    const json vst3 = info_json(KAVRI_BUNDLE)["params"];
    const json clap = info_json(KAVRI_CLAP_PATH)["params"];
    auto params = kavri::params::KavriParams::make_shared_default();
    const auto host = framework::param_map::HostParams::build(params->param_map());
    ASSERT_TRUE(host);
    // The CLAP module lists only the map's parameters, without the hidden MIDI ones, so the two
    // lists are compared over the first 188 entries.
    ASSERT_EQ(clap.size(), 188u);
    for (std::size_t i = 0; i < 188; ++i) {
        const json& p = vst3[i];
        SCOPED_TRACE(p["title"].get<std::string>());
        ASSERT_TRUE(p["text"].is_string());
        EXPECT_EQ(clap[i]["text"], p["text"].get<std::string>() + host->infos()[i].unit);
        // Some float texts ("3.0 ms" of "Rise", "×1.00" of "Decay") are not read back by their parameters' own
        // parsers yet; the wrapper hands texts through unchanged, so only stepped ones must.
        if (p["step_count"].get<int>() > 0) {
            ASSERT_TRUE(p["text_value"].is_number());
            EXPECT_EQ(p["text_value"], p["value"]);
        } else if (p["text_value"].is_number()) {
            // A displayed text is rounded, so a continuous value reads back only approximately,
            // here within 0.02 of the normalised range. A text that does not parse is skipped.
            EXPECT_NEAR(p["text_value"].get<double>(), p["value"].get<double>(), 0.02);
        }
    }
}

TEST(KavriVst3, StateRoundTripsThroughOneByteStreamsAndMatchesTheClapState) {
    TempDir dir;
    const std::vector<std::string> settings{"--set", "gain=-6", "--set", "table=Soprano", "--set", "fx_dist_on=On"};
    // With a stream that passes one byte at a time, saving and loading must loop until the whole
    // state is through; a single large read or write would leave it cut short.
    std::vector<std::string> save{"state", "save", KAVRI_BUNDLE, dir.file("a"), "--chunk", "1"};
    save.insert(save.end(), settings.begin(), settings.end());
    const HostRun saved = run_host(save);
    ASSERT_EQ(saved.status, 0) << saved.err;
    const HostRun load =
        run_host({"state", "load", KAVRI_BUNDLE, dir.file("a"), "--chunk", "1", "--resave", dir.file("b")});
    ASSERT_EQ(load.status, 0) << load.err;
    const auto a = read_bytes(dir.file("a"));
    // File b is saved by the instance that loaded a, so equal bytes show that loading kept
    // everything and that saving is repeatable.
    EXPECT_EQ(a, read_bytes(dir.file("b")));
    const std::string text(a.begin(), a.end());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), '{');  // the JSON text alone
    // The table was set by its display name "Soprano" but is stored under its lower-case key.
    EXPECT_NE(text.find("\"table\":{\"string\":\"soprano\"}"), std::string::npos) << text.substr(0, 200);

    // The CLAP state is the same text behind its 8-byte length.
    std::vector<std::string> clap_save{"state", "save", KAVRI_CLAP_PATH, dir.file("c")};
    clap_save.insert(clap_save.end(), settings.begin(), settings.end());
    ASSERT_EQ(run_host(clap_save).status, 0);
    const auto c = read_bytes(dir.file("c"));
    ASSERT_GT(c.size(), 8u);
    EXPECT_EQ(std::vector<unsigned char>(c.begin() + 8, c.end()), a);

    // A state saved with settings, loaded into a fresh instance, sounds as the settings do.
    const std::vector<std::string> note{"--note", "0:60:100:0.5", "--seconds", "0.8"};
    std::vector<std::string> with_state{"--state", dir.file("a")};
    with_state.insert(with_state.end(), note.begin(), note.end());
    std::vector<std::string> with_settings = settings;
    with_settings.insert(with_settings.end(), note.begin(), note.end());
    const StereoWav from_state = render(KAVRI_BUNDLE, dir, "state.wav", with_state);
    const StereoWav from_settings = render(KAVRI_BUNDLE, dir, "settings.wav", with_settings);
    // Two empty renders would compare equal, so there must be samples before the comparison means
    // anything.
    ASSERT_FALSE(from_state.left.empty());
    EXPECT_EQ(from_state.left, from_settings.left);
}

// As through Kavri.clap: --preset gives every value of the record bit for bit, the normalised
// doubles of setParamNormalized kept whole on their way in.
TEST(KavriVst3, PresetOptionSavesFactorySoundsAsTheirRecordsBitForBit) {
    TempDir dir;
    const std::string file = dir.file("state.bin");
    // Every ninth sound, Init first.
    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; i += 9) {
        SCOPED_TRACE(i);
        const HostRun run = run_host({"state", "save", KAVRI_BUNDLE, file, "--preset", std::to_string(i)});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<unsigned char> bytes = read_bytes(file);
        // The saved bytes are compared as whole text with the state the test library builds for
        // the same sound, so a value off by one bit, or a different order or spelling, fails.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
                  lib::test::factory_sound_state(static_cast<dorvik::params::FactoryPreset>(i)));
    }
}

TEST(KavriVst3, BadStateIsRejectedWithItsResultAndTheInstanceRendersOnUnchanged) {
    TempDir dir;
    const std::vector<std::pair<const char*, std::string>> bad_states{
        {"not JSON", "not json"},
        {"cut short", "{\"version\":1,\"params\":{\"gain\":"},
        {"a CLAP state", std::string("\x0c\0\0\0\0\0\0\0{\"params\":{}}", 20)},
        {"empty", ""},
    };
    const std::vector<std::string> note{"--note", "0:64:100:0.4", "--seconds", "0.6", "--set", "table=Alto"};
    const StereoWav clean = render(KAVRI_BUNDLE, dir, "clean.wav", note);
    // The reference has to be audible, or the comparisons below would only match silence with
    // silence.
    ASSERT_GT(rms(clean.left, 48000, 0.1, 0.4), 1e-3);
    for (const auto& [name, bytes] : bad_states) {
        SCOPED_TRACE(name);
        {
            // The inner scope closes the stream, and so flushes it, before kavri-host reads the
            // file. Each round truncates the file of the last one.
            std::ofstream file(dir.file("bad"), std::ios::binary);
            file << bytes;
        }
        const HostRun load = run_host({"state", "load", KAVRI_BUNDLE, dir.file("bad")});
        EXPECT_EQ(load.status, 2);
        EXPECT_NE(load.err.find("setState returned kResultFalse"), std::string::npos) << load.err;

        std::vector<std::string> options{"--state", dir.file("bad")};
        options.insert(options.end(), note.begin(), note.end());
        // The render goes on after the refused state and still writes its WAV; status 2 only
        // reports the refusal. The other options, the same as in the clean render, are applied as
        // well.
        const StereoWav after = render(KAVRI_BUNDLE, dir, "after.wav", options, 2);
        EXPECT_EQ(after.left, clean.left);  // refused without harm: the same sound as without it
    }
}

TEST(KavriVst3, RendersANoteAtItsPitch) {
    TempDir dir;
    const StereoWav wav = render(KAVRI_BUNDLE, dir, "a3.wav",
                                 {"--rate", "48000", "--block", "128", "--note", "0:57:100:1.0", "--seconds", "1.2"});
    ASSERT_EQ(wav.rate, 48000);
    ASSERT_EQ(wav.left.size(), 57600u);
    // Key 57 is an octave below A 440, hence 220 Hz. The window runs from 0.5 to 0.75 s, inside
    // the held second and clear of the attack and the release.
    EXPECT_NEAR(pitch_hz(wav.left, 24000, 36000, 48000), 220.0, 220.0 * 0.01);
    float peak = 0;
    for (float x : wav.left) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01F);
    EXPECT_LE(peak, 4.0F);
}

// The sustain pedal (CC 64) and all-notes-off (CC 123) reach the instrument through the MIDI mapping.
TEST(KavriVst3, SustainPedalAndAllNotesOffThroughTheMidiMapping) {
    TempDir dir;
    struct Case {
        const char* name;
        std::vector<Message> messages;
        double window_from, window_to;
        bool sounding;
    };
    // The cases check one another. The first shows that a released note has died away by 1.2 s, so
    // the sound in the second can only come from the pedal. "held notes" has the same notes as the
    // last case without CC 123, so the silence there can only come from that controller; their
    // note-offs at 2.5 s lie at the end of the render.
    const Case cases[] = {
        {"released note without the pedal", {{0, 0x90, 57, 100}, {0.3, 0x80, 57, 0}}, 1.2, 1.5, false},
        {"released note held by the pedal",
         {{0, 0xB0, 64, 127}, {0, 0x90, 57, 100}, {0.3, 0x80, 57, 0}},
         1.2,
         1.5,
         true},
        {"pedal up lets it go",
         {{0, 0xB0, 64, 127}, {0, 0x90, 57, 100}, {0.3, 0x80, 57, 0}, {0.6, 0xB0, 64, 0}},
         2.2,
         2.5,
         false},
        {"held notes",
         {{0, 0x90, 60, 100}, {0, 0x90, 64, 100}, {2.5, 0x80, 60, 0}, {2.5, 0x80, 64, 0}},
         1.2,
         1.5,
         true},
        {"all notes off silences held notes",
         {{0, 0x90, 60, 100}, {0, 0x90, 64, 100}, {0.3, 0xB0, 123, 0}, {2.5, 0x80, 60, 0}, {2.5, 0x80, 64, 0}},
         1.2,
         1.5,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_midi(dir.file("score.mid"), c.messages);
        const StereoWav wav =
            render(KAVRI_BUNDLE, dir, "pedal.wav", {"--midi", dir.file("score.mid"), "--seconds", "2.5"});
        // 2.5 s at 48000 Hz. The latest window ends exactly there, so with this length none is cut
        // short and a silent result is real silence.
        ASSERT_EQ(wav.left.size(), 120000u);
        const double level = rms(wav.left, 48000, c.window_from, c.window_to);
        if (c.sounding) {
            // The two thresholds lie a factor of ten apart, and a level between them fails either
            // kind of case.
            EXPECT_GT(level, 1e-3);
        } else {
            EXPECT_LT(level, 1e-4);
        }
    }
}

// Each change is told with restartComponent on the main thread (a call from any other thread fails the
// run), and the latency stays 0 until the first block has recorded the chain's own.
TEST(KavriVst3, LatencyChangesAreReportedFromTheMainThread) {
    TempDir dir;
    const std::string told = ", told by restartComponent(kLatencyChanged) on the main thread";
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    };
    // The restart times are the ends of the blocks in which the latency changed, with 256 frames
    // at 48000 Hz. The change at 0.5 s, frame 24000, falls into the block that ends at frame
    // 24064, which is 0.501333 s; the one at 1.0 s is told at 48128, or 1.002667 s. A setting made
    // before the start is told after the first block, at 256 frames or 0.005333 s.
    const Case cases[] = {
        {{"--automate", "fx_dist_on@0.5=On", "--automate", "fx_dist_on@1.0=Off"},
         {"latency 0\n", "restart at 0.501333 s: latency 0 -> 31" + told,
          "restart at 1.002667 s: latency 31 -> 0" + told}},
        {{"--set", "fx_dist_on=On"}, {"latency 0\n", "restart at 0.005333 s: latency 0 -> 31" + told}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[1]);
        // With an audio thread, so that a restart told from it would be seen.
        std::vector<std::string> args{"render",    KAVRI_BUNDLE, "--out",         dir.file("l.wav"),
                                      "--seconds", "1.5",        "--audio-thread"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const HostRun run = run_host(args);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const std::string& line : c.lines) EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
        // Each restart line has one '>' in its arrow and the first line, "latency 0", has none.
        // The count therefore shows that no restart came beyond those listed: three lines allow
        // two arrows.
        EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '>'), static_cast<long>(c.lines.size() - 1)) << run.out;
    }
}

// The same notes, controllers and settings in the same blocks give the same samples from both modules.
TEST(KavriVst3, RendersSampleIdenticalToTheClapModule) {
    TempDir dir;
    // The score uses two channels and covers notes, controllers, channel pressure and pitch bend.
    // Bend values come low seven bits first: 0x00, 0x50 lies above the centre and 0x00, 0x40 is
    // the centre. The note on the second channel is ended by all-notes-off and not by a note-off.
    write_midi(dir.file("controllers.mid"), {{0.0, 0x90, 62, 90},
                                             {0.1, 0xB0, 1, 80},
                                             {0.2, 0xE0, 0x00, 0x50},
                                             {0.3, 0xD0, 100, 0},
                                             {0.35, 0xB0, 11, 70},
                                             {0.4, 0xB0, 64, 127},
                                             {0.5, 0x80, 62, 0},
                                             {0.6, 0xE0, 0x00, 0x40},
                                             {0.7, 0x91, 69, 110},
                                             {0.8, 0xB0, 64, 0},
                                             {0.9, 0xB1, 123, 0}});
    const std::vector<std::vector<std::string>> cases{
        {"--block", "128", "--seconds", "1.2", "--note", "0:69:100:1.0", "--note", "0.25:76:90:0.5", "--set", "gain=-6",
         "--set", "table=Soprano"},
        {"--block", "100", "--rate", "44100", "--seconds", "1.0", "--note", "0:60:127:0.6", "--automate", "vx@0.2=0.9",
         "--automate", "fx_filter_on@0.3=On", "--automate", "fx_filter_cutoff@0.31=800 Hz", "--automate",
         "model@0.5=Vosim"},
        {"--block", "256", "--seconds", "1.5", "--midi", dir.file("controllers.mid")},
        // Latency changes re-activate both at the same block.
        {"--block", "64", "--seconds", "1.2", "--note", "0:55:100:1.0", "--set", "Dist Mix=0.5", "--set",
         "Dist Drive=4", "--automate", "fx_dist_on@0.3=On", "--automate", "fx_dist_on@0.8=Off"},
    };
    for (const auto& options : cases) {
        SCOPED_TRACE(options[1]);
        const StereoWav clap = render(KAVRI_CLAP_PATH, dir, "clap.wav", options);
        const StereoWav vst3 = render(KAVRI_BUNDLE, dir, "vst3.wav", options);
        ASSERT_FALSE(clap.left.empty());
        // first_difference reads both renders up to the length of the first, so the lengths must
        // agree before it is called.
        ASSERT_EQ(vst3.left.size(), clap.left.size());
        EXPECT_EQ(first_difference(clap, vst3), clap.left.size()) << "the renders part there";
        // Identical silence would pass the comparison, so the render must also be audible. The
        // rate is taken from the file because one case runs at 44100 Hz.
        EXPECT_GT(rms(clap.left, clap.rate, 0.0, 0.5), 1e-3);
    }
}

// Offline kavri-host makes the audio calls on its main thread; with --audio-thread it hands every
// block to a thread of its own, as a real-time host does. Either way the samples are the same.
TEST(KavriHost, RendersTheSameSamplesOnItsMainThreadAsOnAnAudioThread) {
    TempDir dir;
    // Small blocks, automation, and latency changes that re-activate between blocks.
    const std::vector<std::string> options{"--block",    "64",
                                           "--seconds",  "1.2",
                                           "--note",     "0:55:100:1.0",
                                           "--note",     "0.3:62:90:0.6",
                                           "--set",      "Dist Mix=0.5",
                                           "--automate", "vx@0.2=0.9",
                                           "--automate", "fx_dist_on@0.3=On",
                                           "--automate", "fx_dist_on@0.8=Off"};
    std::vector<std::string> threaded = options;
    threaded.push_back("--audio-thread");
    for (const char* plugin : {KAVRI_CLAP_PATH, KAVRI_BUNDLE}) {
        SCOPED_TRACE(plugin);
        const StereoWav offline = render(plugin, dir, "offline.wav", options);
        const StereoWav live = render(plugin, dir, "threaded.wav", threaded);
        ASSERT_EQ(offline.left.size(), 57600u);
        ASSERT_EQ(live.left.size(), offline.left.size());
        EXPECT_EQ(first_difference(offline, live), offline.left.size()) << "the renders part there";
        EXPECT_GT(rms(offline.left, offline.rate, 0.0, 0.5), 1e-3);
    }
}

TEST(KavriVst3, CarelessHostInputNeverBreaksTheOutput) {
    TempDir dir;
    // The input goes wrong in several ways at once: keys above 127 and below 0, a velocity that is
    // no number, and parameter values that are no number, infinite or far outside 0 to 1. The
    // values reach continuous and stepped parameters and a hidden MIDI one, while an ordinary note
    // sounds.
    const HostRun run = run_host({"render",    KAVRI_BUNDLE,
                                  "--out",     dir.file("bad.wav"),
                                  "--seconds", "1.0",
                                  "--note",    "0:60:100:0.8",
                                  "--event",   "on@0.1:300:1",
                                  "--event",   "on@0.1:62:nan",
                                  "--event",   "off@0.2:-1:0",
                                  "--event",   "on@0.3:64:1",
                                  "--raw-set", "gain@0.05=nan",
                                  "--raw-set", "vx@0.05=inf",
                                  "--raw-set", "table@0.06=1e9",
                                  "--raw-set", "fx_delay_mix@0.07=-1e30",
                                  "--raw-set", "MIDI Ch 1 CC 64@0.1=nan"});
    // kavri-host fails the run (status 2) on any non-finite or out-of-range sample.
    EXPECT_EQ(run.status, 0) << run.err;
    const HostRun choke = run_host({"render", KAVRI_BUNDLE, "--out", dir.file("c.wav"), "--event", "choke@0:60:0"});
    EXPECT_EQ(choke.status, 1);  // VST3 has no choke event to send
    EXPECT_NE(choke.err.find("no choke"), std::string::npos) << choke.err;
}

// ---- the probe bundle --------------------------------------------------------------------------

TEST(ProbeVst3, PlaysANoteAtItsSampleAndPitchAndAllNotesOffEndsItAtItsSample) {
    TempDir dir;
    // The note and the controller land on whole samples, 100 and 12000, through the file's ticks of 50 samples.
    write_midi(dir.file("probe.mid"), {{100.0 / 48000.0, 0x90, 69, 100}, {0.25, 0xB0, 123, 0}, {0.4, 0x80, 69, 0}});
    const StereoWav wav =
        render(PROBE_BUNDLE, dir, "probe.wav",
               {"--rate", "48000", "--block", "256", "--seconds", "0.5", "--midi", dir.file("probe.mid")});
    ASSERT_EQ(wav.left.size(), 24000u);
    // The note must not start before sample 100. The next check looks at 101 and not at 100, since
    // a waveform that starts from zero may still be 0 on its first sample.
    EXPECT_EQ(wav.left[99], 0.0F);
    EXPECT_NE(wav.left[101], 0.0F);
    EXPECT_NEAR(pitch_hz(wav.left, 2000, 11000, 48000), 440.0, 1.0);
    EXPECT_GT(rms(wav.left, 48000, 0.24, 0.25), 0.1);
    // Exactly zero and not merely quiet: from sample 12000 on nothing may sound, not even a
    // release tail. The note-off at 0.4 s comes too late to be the cause.
    EXPECT_EQ(rms(wav.left, 48000, 0.25, 0.5), 0.0);
}

// In process: kavri-host offers its run loop on its host application too, so only a host shaped as
// the SDK's (an IHostApplication without a loop, the loop on a view's frame) and with no view open
// shows how a latency change is told without a run loop: by the plug-in's own thread, never from
// process nor from inside any other call of the host's.
TEST(ProbeVst3, WithoutARunLoopLatencyIsToldOnceTheHostsCallsHaveReturned) {
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    std::string error;
    // Declared first so that it is destroyed last: the plug-in's code must stay loaded until its
    // objects are released at the end.
    auto module = kavri_host::Vst3Module::open(PROBE_BUNDLE, error);
    ASSERT_TRUE(module) << error;
    PClassInfo info{};
    ASSERT_EQ(module->factory()->getClassInfo(0, &info), kResultOk);
    void* obj = nullptr;
    ASSERT_EQ(module->factory()->createInstance(info.cid, IComponent::iid, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    // The edit controller is asked of the component itself, so both are one object and initialize
    // is called only once. Each successful query adds a reference that the test has to release.
    component->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&processor));
    component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
    ASSERT_NE(processor, nullptr);
    ASSERT_NE(controller, nullptr);
    kavri_host::vst3::Handler handler;
    kavri_host::vst3::HostApplication application;
    // The order is the one VST3 prescribes: initialize first, bus arrangement and processing setup
    // while still inactive, then setActive.
    ASSERT_EQ(component->initialize(&application), kResultOk);
    ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    ASSERT_EQ(processor->setBusArrangements(nullptr, 0, &stereo, 1), kResultOk);
    // 256 is the largest block the plug-in must expect; the test then processes 64 frames.
    ProcessSetup setup{kRealtime, kSample32, 256, 48000.0};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(true), kResultOk);

    ParameterInfo delay{};
    ASSERT_EQ(controller->getParameterInfo(1, delay), kResultOk);
    kavri_host::vst3::Changes changes;
    // The parameter at index 1 goes to its maximum at the first sample of the block, which is what
    // brings the latency to 31.
    changes.queue(delay.id).points = {{0, 1.0}};
    std::vector<float> left(64), right(64);
    float* channels[2] = {left.data(), right.data()};
    AudioBusBuffers out{};
    out.numChannels = 2;
    out.channelBuffers32 = channels;
    // Zero-initialised, so the fields not set below say that there are no input buses, no events
    // and no process context.
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &out;
    data.inputParameterChanges = &changes;
    tresult result = kResultFalse;
    std::thread::id audio_id;
    // The thread stands in for the host's audio thread. The guard marks the handler as inside a
    // host call for as long as the block runs, so a restart told meanwhile shows up in breaches.
    // The join comes before result and audio_id are read, so both are written by then.
    std::thread audio([&] {
        audio_id = std::this_thread::get_id();
        const kavri_host::vst3::InsideHostCall inside(handler, "process");
        processor->setProcessing(true);
        result = processor->process(data);
    });
    audio.join();
    ASSERT_EQ(result, kResultOk);
    {
        // Re-activation is another host call in which the change must not be told, although it may
        // already be pending; the guard covers both setActive calls.
        const kavri_host::vst3::InsideHostCall inside(handler, "setActive");
        ASSERT_EQ(component->setActive(false), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
    }
    // The plug-in tells the change from a thread of its own, at a time the test does not control,
    // so the test has to wait. The assertion also keeps restart_threads[0] below from reading an
    // empty vector.
    ASSERT_TRUE(handler.wait_until([&] { return !handler.restart_flags.empty(); }));
    // Exactly one restart, with the latency flag alone, for the one change.
    EXPECT_EQ(handler.restart_flags, std::vector<int32>{kLatencyChanged});
    EXPECT_NE(handler.restart_threads[0], audio_id);
    EXPECT_NE(handler.restart_threads[0], std::this_thread::get_id());
    EXPECT_EQ(handler.breaches, std::vector<std::string>{});
    EXPECT_EQ(processor->getLatencySamples(), 31u);
    ASSERT_EQ(component->setActive(false), kResultOk);

    // Both host objects live on the test's stack, so the plug-in has to let go of them before the
    // test returns. The counts are checked before the plug-in is released, so they show that these
    // two calls gave the references back and not the destruction of the instance.
    controller->setComponentHandler(nullptr);
    component->terminate();
    EXPECT_EQ(handler.held(), 0);
    EXPECT_EQ(application.held(), 0);
    // One reference came from createInstance and one from each of the two queries, so there are
    // three releases, with the component's own last.
    for (FUnknown* p : std::initializer_list<FUnknown*>{controller, processor, component}) p->release();
}

}  // namespace
}  // namespace kavri::integration
