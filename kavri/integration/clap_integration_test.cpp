// Kavri.clap as a host sees it: kavri-host loads the built module through its entry point only.
#include "framework/src/param_map/host_number.h"
#include "framework/src/param_map/host_params.h"
#include "kavri/integration/host_runner.h"
#include "kavri/src/params/kavri_params.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <numeric>

namespace kavri::integration {
namespace {

using nlohmann::json;

// Checks the built CLAP module from outside: run_host starts the host program, and the tests judge
// its exit status, its printed text and the files it writes. info_json supplies the parsed report
// for the first two tests; text that does not parse gives a discarded value instead of an
// exception. The parameter test also builds the parameter tree in this process to compare with
// that report. fundamental measures the pitch of a rendered note, and the last test hands the
// module to a separately installed scanner.
json info_json() {
    const HostRun run = run_host({"info", KAVRI_CLAP_PATH, "--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out, nullptr, false);
}

// The fundamental of a steady stretch, from the autocorrelation's strongest peak in 60..2000 Hz.
double fundamental(const std::vector<float>& x, int rate, std::size_t from, std::size_t length) {
    const auto min_lag = static_cast<std::size_t>(rate / 2000);
    const auto max_lag = static_cast<std::size_t>(rate / 60);
    // One entry more than max_lag needs, because the interpolation reads the neighbour on each
    // side of the peak. At 48000 Hz the lags run from 24 to 800, with 801 as that neighbour.
    std::vector<double> r(max_lag + 2, 0.0);
    for (std::size_t lag = min_lag; lag <= max_lag + 1; ++lag) {
        // Reads up to max_lag + 1 samples past the stretch, so the caller must leave that much
        // behind it. The pitch test's stretch ends at 33600 and the last index read is 34400,
        // inside its 57600 samples.
        for (std::size_t i = from; i < from + length; ++i) r[lag] += static_cast<double>(x[i]) * x[i + lag];
    }
    // Starts one above min_lag so that r[best - 1] has been computed.
    std::size_t best = min_lag + 1;
    for (std::size_t lag = min_lag + 1; lag <= max_lag; ++lag) {
        // The strict comparison keeps the shortest lag among equal peaks; a periodic sound also
        // peaks at multiples of its period.
        if (r[lag] > r[best]) best = lag;
    }
    // Parabolic interpolation around the peak for a sub-sample lag.
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    // With a = 8, b = 10 and c = 9 the shift is 0.5 * -1 / -3, about 0.17 towards the higher
    // neighbour. It matters at 440 Hz, whose period is 109.09 samples: the whole lag 109 alone
    // would read 440.37.
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return rate / (static_cast<double>(best) + shift);
}

TEST(KavriClap, DescriptorAndPorts) {
    const json info = info_json();
    // Stops the test here, since the lookups below need a parsed object.
    ASSERT_FALSE(info.is_discarded());
    EXPECT_EQ(info["id"], "com.vantorell.kavri");
    EXPECT_EQ(info["name"], "Kavri");
    EXPECT_EQ(info["vendor"], "Vantorell");
    EXPECT_EQ(info["version"], "0.1.0");
    EXPECT_EQ(info["description"], "Kavri \u2014 Polyphonic FOF & VOSIM formant synthesis");
    // The size is in bytes: 48 characters, of which the dash takes three bytes in UTF-8.
    EXPECT_EQ(info["description"].get<std::string>().size(), 50u);
    EXPECT_EQ(info["features"], json::array({"instrument", "synthesizer", "stereo"}));
    EXPECT_EQ(info["url"], info["manual_url"]);

    ASSERT_EQ(info["audio_ports"].size(), 1u);
    const json& out = info["audio_ports"][0];
    EXPECT_FALSE(out["input"].get<bool>());
    EXPECT_EQ(out["channels"], 2);
    EXPECT_EQ(out["type"], "stereo");
    ASSERT_EQ(info["note_ports"].size(), 1u);
    const json& notes = info["note_ports"][0];
    EXPECT_TRUE(notes["input"].get<bool>());
    EXPECT_EQ(notes["name"], "Note Input");
    // CLAP's dialect bits: 1 for its own note events, 2 for MIDI.
    EXPECT_EQ(notes["dialects"], 1 | 2);
    EXPECT_EQ(info["latency"], 0);
}

TEST(KavriClap, ParametersAreTheMapAsTheHostSeesIt) {
    const json info = info_json();
    const json& listed = info["params"];
    auto params = kavri::params::KavriParams::make_shared_default();
    const auto host = framework::param_map::HostParams::build(params->param_map());
    ASSERT_TRUE(host);
    // Has to stop the test on a mismatch, because the loop uses the same index in both lists.
    ASSERT_EQ(listed.size(), 188u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& facts = host->infos()[i];
        const json& p = listed[i];
        SCOPED_TRACE(facts.id);
        EXPECT_EQ(p["id"], framework::param_map::host_number(facts.id));
        EXPECT_EQ(p["name"], facts.name);
        EXPECT_EQ(p["module"], facts.group);
        // Rebuilds the host's flag text in its order, with a comma only between words. A stepped,
        // automatable parameter gives "stepped,automatable,modulatable"; one that is stepped but
        // neither hidden nor automatable gives just "stepped", as row 0 below shows.
        std::string flags;
        if (facts.stepped) flags = "stepped";
        const auto add = [&flags](const char* f) { flags += flags.empty() ? f : std::string(",") + f; };
        if (facts.hidden) {
            add("hidden");
            add("readonly");
        } else if (facts.automatable) {
            add("automatable");
            add("modulatable");
        }
        EXPECT_EQ(p["flags"], flags);
        EXPECT_EQ(p["min"], 0.0);
        // Stepped parameters are listed by step number and the others from 0 to 1. A stepped
        // default is therefore scaled up and rounded: 1/3 with 3 steps gives 1.
        EXPECT_EQ(p["max"], facts.stepped ? facts.step_count : 1.0);
        EXPECT_NEAR(p["default"].get<double>(),
                    facts.stepped ? std::round(facts.default_normalized * facts.step_count) : facts.default_normalized,
                    1e-7);
        EXPECT_EQ(p["value"], p["default"]);
    }

    // A few rows as literal host facts.
    struct Row {
        std::size_t index;
        std::uint32_t number;
        const char* flags;
        double max;
        const char* text;
    };
    // The loop above takes its expected numbers from host_number, so a change in that numbering
    // could pass there. These literals pin the first and last of the 188 parameters.
    const Row rows[] = {
        {0, 1167385311, "stepped", 99, "Init"},
        {187, 3165055, "automatable,modulatable", 1, "0.00 dB"},
    };
    for (const Row& row : rows) {
        const json& p = listed[row.index];
        EXPECT_EQ(p["id"], row.number);
        EXPECT_EQ(p["flags"], row.flags);
        EXPECT_EQ(p["max"], row.max);
        EXPECT_EQ(p["text"], row.text);
    }
    std::size_t hidden = 0;
    for (const json& p : listed) hidden += p["flags"].get<std::string>().find("hidden") != std::string::npos;
    EXPECT_EQ(hidden, 24u);  // the eight effect-order slots and the sixteen pad axes
}

TEST(KavriClap, StateRoundTripsByteForByteThroughOneByteStreams) {
    TempDir dir;
    // The table is set by its display text, Soprano, while the saved state is expected to hold the
    // id soprano, as the last check shows.
    const HostRun save = run_host({"state", "save", KAVRI_CLAP_PATH, dir.file("a"), "--chunk", "1", "--set", "gain=-6",
                                   "--set", "table=Soprano", "--set", "fx_dist_on=On"});
    ASSERT_EQ(save.status, 0) << save.err;
    const HostRun load =
        run_host({"state", "load", KAVRI_CLAP_PATH, dir.file("a"), "--chunk", "1", "--resave", dir.file("b")});
    ASSERT_EQ(load.status, 0) << load.err;
    const auto a = read_bytes(dir.file("a"));
    EXPECT_EQ(a, read_bytes(dir.file("b")));
    // The JSON starts after eight bytes, so a shorter file must stop the test before the iterator
    // below moves past its end.
    ASSERT_GT(a.size(), 8u);
    const std::string text(a.begin() + 8, a.end());
    EXPECT_NE(text.find("\"table\":{\"string\":\"soprano\"}"), std::string::npos) << text.substr(0, 200);
}

TEST(KavriClap, GarbageStateIsRejectedAndTheInstanceKeepsWorking) {
    TempDir dir;
    {
        // The enclosing block closes the file, so its bytes are written out before the host opens
        // it.
        std::ofstream garbage(dir.file("garbage"), std::ios::binary);
        // The leading 12 matches the twelve bytes that follow the first eight, so the length is
        // right and the refusal has to come from the text itself.
        const unsigned char bytes[] = {12,  0,   0,   0,   0,   0,   0,    0,    '{', '"',
                                       'p', 'a', 'r', 'a', 'm', 's', 0xff, 0x00, ']', '}'};
        garbage.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    const HostRun load = run_host({"state", "load", KAVRI_CLAP_PATH, dir.file("garbage")});
    EXPECT_EQ(load.status, 2);
    EXPECT_NE(load.err.find("rejected"), std::string::npos);
    const HostRun render = run_host(
        {"render", KAVRI_CLAP_PATH, "--state", dir.file("garbage"), "--out", dir.file("x.wav"), "--seconds", "0.1"});
    EXPECT_EQ(render.status, 2);  // the host reports the refused state

    // An empty file is refused as cleanly: no length, so nothing to read.
    { std::ofstream empty(dir.file("empty"), std::ios::binary); }
    const HostRun empty = run_host({"state", "load", KAVRI_CLAP_PATH, dir.file("empty")});
    EXPECT_EQ(empty.status, 2) << empty.err;
    EXPECT_NE(empty.err.find("rejected"), std::string::npos) << empty.err;
}

TEST(KavriClap, RendersANoteAtItsPitch) {
    TempDir dir;
    const HostRun run = run_host({"render", KAVRI_CLAP_PATH, "--out", dir.file("a4.wav"), "--rate", "48000", "--block",
                                  "128", "--note", "0:69:100:1.0", "--seconds", "1.2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const StereoWav wav = read_wav(dir.file("a4.wav"));
    ASSERT_EQ(wav.rate, 48000);
    // 1.2 seconds at 48000 Hz.
    ASSERT_EQ(wav.left.size(), 57600u);
    // The stretch runs from 0.5 to 0.7 seconds, well after the note starts. Key 69 is A4, 440 Hz,
    // and the 1% allowed is 4.4 Hz, far less than a semitone.
    const double f0 = fundamental(wav.left, wav.rate, 24000, 9600);
    EXPECT_NEAR(f0, 440.0, 440.0 * 0.01);
    float peak = 0;
    for (float x : wav.left) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01F);
    EXPECT_LE(peak, 4.0F);
}

TEST(KavriClap, LatencyFollowsTheDistortionThroughRestarts) {
    TempDir dir;
    // With an audio thread: the restart is asked for there and taken on the main thread.
    const HostRun run =
        run_host({"render", KAVRI_CLAP_PATH, "--out", dir.file("l.wav"), "--seconds", "1.5", "--automate",
                  "fx_dist_on@0.5=On", "--automate", "fx_dist_on@1.0=Off", "--audio-thread"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The newline keeps this from matching "latency 0 -> 31", so the starting latency has to be
    // reported on its own.
    EXPECT_NE(run.out.find("latency 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("latency 0 -> 31"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("latency 31 -> 0"), std::string::npos) << run.out;
}

TEST(KavriClap, CarelessHostInputNeverBreaksTheOutput) {
    TempDir dir;
    // Mixes a key above MIDI's 127, a NaN velocity and wildcard keys with raw parameter values
    // that are NaN, infinite or far out of range.
    const HostRun run = run_host(
        {"render",    KAVRI_CLAP_PATH,          "--out",     dir.file("bad.wav"), "--seconds", "1.0",
         "--note",    "0:60:100:0.8",           "--event",   "on@0.1:300:1",      "--event",   "on@0.1:62:nan",
         "--event",   "off@0.2:-1:0",           "--event",   "on@0.3:64:1",       "--event",   "choke@0.4:-1:0",
         "--raw-set", "gain@0.05=nan",          "--raw-set", "vx@0.05=inf",       "--raw-set", "table@0.06=1e9",
         "--raw-set", "fx_delay_mix@0.07=-1e30"});
    // kavri-host fails the run (status 2) on any non-finite or out-of-range sample.
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(KavriClap, QtractorScannerReadsTheModule) {
    if (!KAVRI_REAL_HOST_SCANS) GTEST_SKIP() << "a ThreadSanitizer module cannot be loaded by an unsanitized host";
    const char* scanner = "/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan";
    // A machine without the program skips the test instead of failing it.
    if (std::ifstream(scanner).fail()) GTEST_SKIP() << "qtractor is not installed";
    TempDir dir;
    const std::string preload = KAVRI_SANITIZER_PRELOAD;
    // The offscreen platform lets Qt run without a display, and HOME points into the temporary
    // folder so that the scanner does not use the account's own settings.
    const std::string environment = (preload.empty() ? "" : "LD_PRELOAD=" + preload + " ASAN_OPTIONS=detect_leaks=0 ") +
                                    "QT_QPA_PLATFORM=offscreen HOME=" + dir.file("");
    // The scanner gets the module's path as one line on its standard input. A scan that hangs is
    // ended after 60 seconds with a non-zero status, and its error output goes to the same file,
    // so a failure below prints it.
    const std::string script = "printf 'CLAP:%s\\n' '" + std::string(KAVRI_CLAP_PATH) + "' | " + environment +
                               " timeout 60 " + scanner + " > " + dir.file("out") + " 2>&1";
    const int status = std::system(script.c_str());
    const auto out = read_bytes(dir.file("out"));
    const std::string text(out.begin(), out.end());
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("CLAP|Kavri|"), std::string::npos) << text;
}

}  // namespace
}  // namespace kavri::integration
